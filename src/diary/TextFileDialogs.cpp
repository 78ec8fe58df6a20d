#include "TextFileDialogs.h"

#include "platform/Ansi.h"
#include "platform/DosDirectory.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"

std::string SearchText;
std::string ImportPath;

namespace {

using platform::MessageKind;
using platform::RGB;

// "DATWAHL"
enum FileDialogControl : int {
    FileCombo = 101,
    DirectoryList = 102,
    FileHelpButton = 103,
    DirectoryLabel = 104,
    ChooseButton = 106,
    FileBackButton = 107,
    CurrentDirectoryText = 108,
};

constexpr unsigned FileListFlags = platform::DDL_DIRECTORY;
constexpr unsigned DirectoryListFlags = platform::DDL_DRIVES | platform::DDL_DIRECTORY | platform::DDL_EXCLUSIVE;

// The directory whose files the combo box shows, as the start of the chosen file's path, and the
// drive last chosen in the directory list (0 for none).
std::string pathPrefix;
std::string lastListedPath;
char chosenDrive = 0;

bool endsWithBackslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

bool fillFileCombo(platform::Window& dialog, const std::string& pathToList) {
    std::string spec = pathToList;
    if (!platform::DlgDirListComboBox(dialog, spec, FileCombo, CurrentDirectoryText, FileListFlags)) return false;
    lastListedPath = pathToList;
    dialog.ComboSetCurSel(FileCombo, 0);
    return true;
}

void initialiseFileDialog(platform::Window& dialog) {
    chosenDrive = 0;
    fillFileCombo(dialog, "\\*.*");
    std::string spec = "*.*";
    platform::DlgDirList(dialog, spec, DirectoryList, 0, DirectoryListFlags);
    pathPrefix.assign(1, '\\');
    dialog.SetFocus(FileCombo);
    dialog.ComboSetCurSel(FileCombo, 0);
    DrawCaptionBar(dialog, DirectoryLabel, " Aktuelles Verzeichnis...", RGB(255, 255, 0), SharedBrushes[BrushBand],
                   FontArial15);
}

void enterComboDirectory(platform::Window& dialog) {
    std::string entry;
    bool directory = platform::DlgDirSelectComboBox(dialog, entry, FileCombo);
    dialog.ComboSetCurSel(FileCombo, 0);
    if (!directory || entry.empty()) return;
    std::string prefix = pathPrefix + entry;
    if (!fillFileCombo(dialog, prefix + "*.*")) {
        platform::MessageBeep();
        return;
    }
    pathPrefix = prefix;
}

void enterListEntry(platform::Window& dialog) {
    std::string entry;
    if (!platform::DlgDirSelect(dialog, entry, DirectoryList) || entry.empty()) return;
    std::string prefix;
    if (entry.size() == 2 && entry[1] == ':') {
        prefix = entry + "\\";
        std::string spec = prefix + "*.*";
        if (!platform::DlgDirList(dialog, spec, DirectoryList, 0, DirectoryListFlags)) {
            platform::MessageBeep();
            return;
        }
        chosenDrive = entry[0];
    } else {
        // The drive stays in the path: the caller reads the file after the program's drive is current again.
        prefix = (chosenDrive ? std::string{chosenDrive, ':'} : std::string()) + "\\" + entry;
    }
    if (!fillFileCombo(dialog, prefix + "*.*")) {
        platform::MessageBeep();
        return;
    }
    pathPrefix = prefix;
}

// Makes the root of the program's drive current, as the dialog leaves it.
void restoreProgramDrive(platform::Window& dialog) {
    auto programPath = platform::dosPath(ProgramFilePath);
    if (!programPath || programPath->size() < 3) return;
    std::string spec = programPath->substr(0, 3) + "*.*";
    platform::DlgDirList(dialog, spec, 0, 0, 0);
}

void chooseFile(platform::Window& dialog) {
    std::string name;
    if (platform::DlgDirSelectComboBox(dialog, name, FileCombo) || name.empty()) {
        ShowInfoBox(&dialog, LoadText(306));
        return;
    }
    ImportPath = pathPrefix + (endsWithBackslash(pathPrefix) ? "" : "\\") + name;
    dialog.EndDialog(1);
    restoreProgramDrive(dialog);
}

// "STRSUCH"
enum SearchDialogControl : int {
    SearchLabel = 101,
    SearchField = 103,
    SearchHelpButton = 109,
};

constexpr int SearchFieldLimit = 25;
constexpr size_t SearchTextLimit = 19;

void initialiseSearchDialog(platform::Window& dialog) {
    dialog.LimitText(SearchField, SearchFieldLimit);
    dialog.SetDlgItemText(SearchField, SearchText);
    dialog.SetFocus(SearchField);
    DrawCaptionBar(dialog, SearchLabel, " Suchen nach ...", RGB(255, 255, 0), SharedBrushes[BrushBand], FontArial15);
}

void acceptSearchText(platform::Window& dialog) {
    std::string text = dialog.GetDlgItemText(SearchField, SearchTextLimit);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    SearchText = text;
    dialog.EndDialog(text.empty() ? 0 : 1);
}

} // namespace

intptr_t DATWAHLMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialiseFileDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 10);
        return 1;
    case MessageKind::Close:
        dialog.PostCommand(2);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case FileCombo:
        if (message.notification == platform::CBN_DBLCLK) enterComboDirectory(dialog);
        break;
    case DirectoryList:
        if (message.notification == platform::LBN_DBLCLK) enterListEntry(dialog);
        break;
    case ChooseButton:
        chooseFile(dialog);
        break;
    case FileHelpButton:
        ShowHelpTopic(&dialog, 409);
        break;
    case FileBackButton:
    case 2:
        dialog.EndDialog(0);
        restoreProgramDrive(dialog);
        break;
    default:
        break;
    }
    return 1;
}

intptr_t STRSUCHMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialiseSearchDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 2);
        return 1;
    case MessageKind::Close:
        dialog.PostCommand(2);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case 1:
        acceptSearchText(dialog);
        break;
    case SearchHelpButton:
        ShowHelpTopic(&dialog, 408);
        break;
    case 2:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}
