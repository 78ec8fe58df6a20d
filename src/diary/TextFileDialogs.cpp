/*
 * Runs two dialogs that leave their result in global strings and end with 1 for an accepted
 * choice, 0 otherwise. In the file dialog, double clicks in the combo box or the directory list
 * move to another directory, and pathPrefix follows only after the new listing succeeded. The
 * choose button joins pathPrefix and the selected name into ImportPath. Listing can change the
 * current drive, so both ways out of that dialog return to the program's drive. The search dialog
 * stores its text in SearchText.
 */
#include "TextFileDialogs.h"

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "platform/DosDirectory.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "resources/controls/FileDialogControls.h"
#include "resources/controls/SearchTextControls.h"

std::string SearchText;
std::string ImportPath;

namespace {

using platform::MessageKind;
using platform::RGB;

constexpr unsigned FileListFlags = platform::DDL_DIRECTORY;
constexpr unsigned DirectoryListFlags = platform::DDL_DRIVES | platform::DDL_DIRECTORY | platform::DDL_EXCLUSIVE;

// The directory whose files the combo box shows, as the start of the chosen file's path, and the
// drive last chosen in the directory list (0 for none).
std::string pathPrefix;
std::string lastListedPath;
char chosenDrive = 0;

bool endsWithBackslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

// Fills the combo box and selects its first entry. The listing call gets a copy, so the caller's
// path stays as it was. On failure the selection is not touched, and the callers that change
// directory beep and keep their old pathPrefix.
bool fillFileCombo(platform::Window& dialog, const std::string& pathToList) {
    std::string spec = pathToList;
    if (!platform::DlgDirListComboBox(dialog, spec, FileDialogControl::FileCombo,
                                      FileDialogControl::CurrentDirectoryText, FileListFlags))
        return false;
    lastListedPath = pathToList;
    dialog.ComboSetCurSel(FileDialogControl::FileCombo, 0);
    return true;
}

void initialiseFileDialog(platform::Window& dialog) {
    chosenDrive = 0;
    fillFileCombo(dialog, "\\*.*");
    std::string spec = "*.*";
    platform::DlgDirList(dialog, spec, FileDialogControl::DirectoryList, 0, DirectoryListFlags);
    // Must match the "\*.*" given to the combo box above, since chooseFile puts this prefix before
    // the selected name.
    pathPrefix.assign(1, '\\');
    dialog.SetFocus(FileDialogControl::FileCombo);
    dialog.ComboSetCurSel(FileDialogControl::FileCombo, 0);
    DrawCaptionBar(dialog, FileDialogControl::DirectoryLabel, " Aktuelles Verzeichnis...", RGB(255, 255, 0),
                   SharedBrushes[BrushBand], FontArial15);
}

void enterComboDirectory(platform::Window& dialog) {
    std::string entry;
    // Read before the selection goes back to 0; the other way round, the first entry would be read
    // instead of the clicked one.
    bool directory = platform::DlgDirSelectComboBox(dialog, entry, FileDialogControl::FileCombo);
    dialog.ComboSetCurSel(FileDialogControl::FileCombo, 0);
    if (!directory || entry.empty()) return;
    // A directory entry brings its own trailing backslash: "\" and "TEXTE\" give "\TEXTE\", which
    // is then listed as "\TEXTE\*.*".
    std::string prefix = pathPrefix + entry;
    if (!fillFileCombo(dialog, prefix + "*.*")) {
        platform::MessageBeep();
        return;
    }
    pathPrefix = prefix;
}

// A drive entry refills both the list and the combo box, a directory entry only the combo box. The
// list therefore stays where it was, and a directory is joined to the root of the drive, not to
// pathPrefix: "A:" gives "A:\", and "TEXTE\" after it gives "A:\TEXTE\".
void enterListEntry(platform::Window& dialog) {
    std::string entry;
    if (!platform::DlgDirSelect(dialog, entry, FileDialogControl::DirectoryList) || entry.empty()) return;
    std::string prefix;
    if (entry.size() == 2 && entry[1] == ':') {
        prefix = entry + "\\";
        std::string spec = prefix + "*.*";
        if (!platform::DlgDirList(dialog, spec, FileDialogControl::DirectoryList, 0, DirectoryListFlags)) {
            platform::MessageBeep();
            return;
        }
        // Set only once the drive could be listed, so an unreadable drive leaves later directory
        // entries on the former one.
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
    // Drive, colon and backslash are kept: "C:\TEXTE\X.EXE" gives "C:\*.*". With control ids of 0
    // no list is filled; the call is made for its change of the current directory.
    std::string spec = programPath->substr(0, 3) + "*.*";
    platform::DlgDirList(dialog, spec, 0, 0, 0);
}

void chooseFile(platform::Window& dialog) {
    std::string name;
    // A true result means that a directory is selected, which cannot be imported; the dialog then
    // stays open, as it does with no selection.
    if (platform::DlgDirSelectComboBox(dialog, name, FileDialogControl::FileCombo) || name.empty()) {
        ShowInfoBox(&dialog, LoadText(306));
        return;
    }
    ImportPath = pathPrefix + (endsWithBackslash(pathPrefix) ? "" : "\\") + name;
    dialog.EndDialog(1);
    restoreProgramDrive(dialog);
}

constexpr int SearchFieldLimit = 25;
// Smaller than SearchFieldLimit: more can be typed than is read, and the end of a longer text is
// dropped.
constexpr size_t SearchTextLimit = 19;

void initialiseSearchDialog(platform::Window& dialog) {
    dialog.LimitText(SearchTextControl::SearchField, SearchFieldLimit);
    dialog.SetDlgItemText(SearchTextControl::SearchField, SearchText);
    dialog.SetFocus(SearchTextControl::SearchField);
    DrawCaptionBar(dialog, SearchTextControl::SearchLabel, " Suchen nach ...", RGB(255, 255, 0),
                   SharedBrushes[BrushBand], FontArial15);
}

void acceptSearchText(platform::Window& dialog) {
    std::string text = dialog.GetDlgItemText(SearchTextControl::SearchField, SearchTextLimit);
    // Only A to Z are changed, so "ÄPFEL" becomes "Äpfel"; a comparison with SearchText has to
    // allow for capital umlauts.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    SearchText = text;
    // An empty text ends the dialog like the back button, but it has already replaced the former
    // SearchText, which the back button keeps.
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
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case FileDialogControl::FileCombo:
        if (message.notification == platform::CBN_DBLCLK) enterComboDirectory(dialog);
        break;
    case FileDialogControl::DirectoryList:
        if (message.notification == platform::LBN_DBLCLK) enterListEntry(dialog);
        break;
    case FileDialogControl::ChooseButton:
        chooseFile(dialog);
        break;
    case FileDialogControl::HelpButton:
        ShowHelpTopic(&dialog, 409);
        break;
    case FileDialogControl::BackButton:
    // Leaves ImportPath as it was, so the caller must go by the dialog's result and not by whether
    // a path is present.
    case platform::IDCANCEL:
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
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case SearchTextControl::SearchButton:
        acceptSearchText(dialog);
        break;
    case SearchTextControl::HelpButton:
        ShowHelpTopic(&dialog, 408);
        break;
    case SearchTextControl::BackButton:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}

void ResetTextFileDialogsState() {
    SearchText.clear();
    ImportPath.clear();
    // Stays empty only until the next Init message sets it to "\".
    pathPrefix.clear();
    lastListedPath.clear();
    chosenDrive = 0;
}
