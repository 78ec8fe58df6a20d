/*
 * Copies month files between the program directory and a drive, for archiving or for restoring.
 * CurrentPrintKind picks the direction through archiving(), and captions, enabled controls, copy
 * checks and the run itself follow it, so it must stay the same while a dialog is open. Archiving
 * asks for the drive through LAUFWERK when the run starts, whereas restoring lists the files of
 * ArchiveDrive on opening and so needs it set beforehand. Both runs hand one file at a time to
 * CopyArchiveFile, which writes a temporary beside the destination and renames it, and both stop
 * at the first failure.
 */
#include "Archive.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/DosDirectory.h"
#include "platform/Drives.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/controls/ArchiveControls.h"
#include "storage/Calendar.h"

// Holds the colon as well, so that putting a file name behind it gives a complete DOS name such as
// "a:NAME".
std::string ArchiveDrive;

namespace {

using platform::ansi;
using platform::MessageKind;
using platform::RGB;

DriveFreeSpaceSource freeSpaceSource;

// Any other print kind counts as restoring.
bool archiving() { return CurrentPrintKind == PrintKind::ArchiveLabel; }

// Changes A to Z alone and leaves other characters as they are, whatever the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool hasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

// The host path of a DOS name; a bare name that no drive holds stays relative to the current directory.
std::optional<std::string> hostPathOf(std::string_view name) {
    if (auto path = platform::hostPathOfDosPath(name)) return path;
    // A name with a drive that cannot be resolved must not fall through to the last line, where
    // "a:NAME" would become an ordinary relative file name in the program directory.
    if (hasDrive(name)) return std::nullopt;
    return std::string(name);
}

std::optional<std::uint64_t> freeSpaceOf(char letter) {
    if (freeSpaceSource) return freeSpaceSource(letter);
    return platform::driveFreeSpace(letter);
}

// Measures the opened file through its descriptor; a missing path, a failed open and a failed
// fstat all give no length, which waitForRoom takes as a reason to give up.
std::optional<std::uint64_t> lengthOf(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::FILE* file = platform::openRegularFileForReading(*path);
    if (!file) return std::nullopt;
    struct stat info {};
    const bool known = ::fstat(platform::descriptorOf(file), &info) == 0;
    std::fclose(file);
    if (!known) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// Asks for follow-on disks until the destination's drive has room for the source; false on Cancel
// or when the source cannot be opened. A drive whose space cannot be learned has no disk in it.
bool waitForRoom(const std::optional<std::string>& sourcePath, std::string_view destination, platform::Window* owner) {
    // A destination without a drive lies on the current one, so that drive's space is what counts.
    const char letter = hasDrive(destination) ? lowerAscii(destination[0]) : lowerAscii(platform::currentDosDrive());
    while (true) {
        // Measured again in each round, because the source may change or vanish while the message
        // box is open.
        auto length = lengthOf(sourcePath);
        if (!length) return false;
        // An unknown space counts as 0, so a file with any content leads to the prompt, while an
        // empty one passes even then. A file about to be replaced is not counted as room: the copy
        // is written beside it first, so both exist for a while.
        if (*length <= freeSpaceOf(letter).value_or(0)) return true;
        std::string text = LoadText(927);
        text += letter;
        text += ':';
        if (platform::MessageBox(owner, text, InfoCaption,
                                 platform::MB_OKCANCEL | platform::MB_ICONINFORMATION | platform::MB_SYSTEMMODAL) !=
            platform::IDOK)
            return false;
    }
}

// True when `path` names the file open as `source` (the same file system and inode, through any
// drive, directory or link).
bool isSameFile(std::FILE* source, const std::string& path) {
    struct stat opened {
    }, named{};
    // When the open file cannot be identified it is taken as the same one, so the caller refuses
    // the copy instead of risking the source.
    if (::fstat(platform::descriptorOf(source), &opened) != 0) return true;
    // Usually the destination does not exist yet, and then it cannot be the source.
    if (::stat(path.c_str(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The window keeps answering while a long copy runs: the events are handled every this many buffers.
constexpr int BuffersBetweenEvents = 32;

// Counting starts at 1, so events are first handled after the 32nd full buffer, that is after 32 *
// 16184 = 517888 bytes; a shorter file is copied without a pause.
bool copyStream(std::FILE* from, std::FILE* to, char* buffer) {
    for (int buffers = 1;; ++buffers) {
        const std::size_t read = std::fread(buffer, 1, ArchiveCopyBufferSize, from);
        // A read of 0 bytes means either the end or an error; only the stream's error flag tells a
        // complete copy from a broken one.
        if (read == 0) return !std::ferror(from);
        if (std::fwrite(buffer, 1, read, to) != read) return false;
        if (buffers % BuffersBetweenEvents == 0) platform::ProcessEvents();
    }
}

// Writes the copy under a name of its own beside the destination and renames it over the
// destination only when every byte arrived, so a full disk never leaves a half file.
bool copyIntoPlace(std::FILE* source, const std::string& destinationPath, char* buffer) {
    auto temporary = platform::createTemporaryBeside(destinationPath);
    if (!temporary) return false;
    // Kept apart from the temporary object, because the path is still needed for removal or
    // renaming after the object has been handed to the stream.
    const std::string temporaryPath = temporary->path;
    // A copy that cannot keep a replaced file's owner still is a whole copy.
    platform::adoptTargetAttributes(temporary->descriptor, destinationPath);
    std::FILE* destination = platform::openTemporaryForWriting(*temporary);
    if (!destination) {
        // The descriptor is closed here only if it is still a valid one; the file itself has to go
        // in either case.
        if (temporary->descriptor >= 0) ::close(temporary->descriptor);
        std::remove(temporaryPath.c_str());
        return false;
    }
    bool written = copyStream(source, destination, buffer);
    // fclose stands first so that it runs even after a failed copy. It also writes out what the
    // stream still buffers, so a disk that fills up at the very end is noticed here, before the
    // rename.
    written = std::fclose(destination) == 0 && written;
    if (!written) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    return platform::commitReplacement(temporaryPath, destinationPath);
}

// Whether the host directory holds `name` itself as a regular file, not a link or anything else.
bool isPlainFileIn(const std::string& directory, const std::string& name) {
    // lstat looks at the entry itself; stat would follow a link and report the file behind it.
    struct stat info {};
    return ::lstat((directory + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The month files of a host directory with names of an extension, by DOS name: only regular files
// (never a link) whose names are month file names (a month and a year of two or three digits).
std::vector<std::string> monthFilesIn(const std::string& directory, std::string_view extension) {
    std::vector<std::string> names;
    const auto patterns = AllMonthFilePatterns(extension);
    for (const auto& entry : platform::listDosDirectory(directory)) {
        if (entry.attributes & (platform::AttributeDirectory | platform::AttributeHidden)) continue;
        if (!ParseMonthFileName(entry.name, extension) || !isPlainFileIn(directory, entry.name)) continue;
        for (const auto& pattern : patterns)
            if (platform::matchesDosPattern(pattern, entry.name)) {
                names.push_back(entry.name);
                // A name that fits several patterns is listed once.
                break;
            }
    }
    return names;
}

// A name of the restore list: a month file name of either kind.
bool isMonthFileName(const std::string& name) {
    return ParseMonthFileName(name, "DI").has_value() || ParseMonthFileName(name, "PS").has_value();
}

// Opens a month file on the medium for a restore: a regular file reached without a link, no larger
// than a month file can be. Refusals are told, naming the file.
std::FILE* openMediumMonthFile(const std::string& path, const std::string& name, platform::Window* owner) {
    // O_NOFOLLOW refuses a link as the last part of the path. O_NONBLOCK keeps the open from
    // hanging on something like a pipe, before fstat can show that it is no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    // The order matters: fstat needs a valid descriptor, and the mode is read only once fstat has
    // filled it. The closing fcntl clears O_NONBLOCK again, so the copy reads in the normal way.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        if (fd >= 0) ::close(fd);
        ShowNoticeBox(owner,
                      ansi("Die Datei ") + name + ansi(" ist keine lesbare Monatsdatei und wird nicht zurückgeholt!"));
        return nullptr;
    }
    // A file of exactly the limit is still accepted.
    if (info.st_size > MonthFileSizeLimit) {
        ::close(fd);
        ShowNoticeBox(owner, ansi("Die Datei ") + name +
                                 ansi(" ist größer, als eine Monatsdatei sein kann, und wird nicht zurückgeholt!"));
        return nullptr;
    }
    // On success the stream belongs to the caller, which closes it with fclose.
    return platform::readingStreamOf(fd);
}

// ---- The drive dialog ----

const char* driveCaptionText() { return archiving() ? " Ziel-Laufwerk..." : " Quell-Laufwerk..."; }

const char* modeCaption() {
    return archiving() ? "Tagebucheinträge archivieren..." : "Tagebucheinträge zurückholen...";
}

void initialiseDriveDialog(platform::Window& dialog) {
    dialog.SetCaption(platform::ansi(modeCaption()));
    std::string spec = "?";
    platform::DlgDirList(dialog, spec, DriveControl::DriveList, 0, platform::DDL_DRIVES | platform::DDL_EXCLUSIVE);
    dialog.SetFocus(DriveControl::DriveList);
    dialog.ListSetCurSel(DriveControl::DriveList, 0);
    DrawCaptionBar(dialog, DriveControl::DriveCaption, driveCaptionText(), RGB(255, 255, 0), SharedBrushes[BrushBand],
                   FontArial15);
}

void acceptDrive(platform::Window& dialog) {
    const int index = dialog.ListGetCurSel(DriveControl::DriveList);
    // Without a selection the entry is empty and fails the length test below, so OK merely beeps
    // and the dialog stays open.
    const std::string entry = index >= 0 ? dialog.ListGetText(DriveControl::DriveList, index) : std::string();
    if (entry.size() < 3) {
        platform::MessageBeep();
        return;
    }
    // The drive list shows entries in the form "[-a-]", so the character at index 2 is the letter
    // and the result is "a:".
    ArchiveDrive = std::string{entry[2], ':'};
    for (int id : {DriveControl::OkButton, DriveControl::HelpButton, DriveControl::BackButton})
        dialog.ShowWindow(id, false);
    dialog.SetControlFont(DriveControl::WaitText, SharedFont(FontModern16Bold));
    dialog.ShowWindow(DriveControl::WaitText, true);
    dialog.ShowWindow(DriveControl::WaitFrame, true);
    std::string text = LoadText(926) + ArchiveDrive;
    const int answer = platform::MessageBox(
        &dialog, text, InfoCaption, platform::MB_OKCANCEL | platform::MB_ICONINFORMATION | platform::MB_SYSTEMMODAL);
    // runArchiving goes on only after a 1. ArchiveDrive has already been set at this point and
    // keeps the new drive on Cancel too.
    dialog.EndDialog(answer == platform::IDOK ? 1 : 0);
}

// ---- The archive dialog ----

void listMonthFiles(platform::Window& dialog, const std::string& directory) {
    for (auto [id, extension] :
         {std::pair{ArchiveControl::DiaryFileList, "DI"}, {ArchiveControl::PointsFileList, "PS"}}) {
        dialog.ListResetContent(id);
        for (const auto& name : monthFilesIn(directory, extension)) dialog.ListAddString(id, name);
    }
}

// Relies on the program directory being the current one, as do the bare names given to
// CopyArchiveFile.
void listProgramDirectory(platform::Window& dialog) { listMonthFiles(dialog, "."); }

void initialiseArchiveDialog(platform::Window& dialog) {
    dialog.SetCaption(platform::ansi(modeCaption()));
    if (archiving()) {
        dialog.CheckDlgButton(ArchiveControl::DeleteAfterArchiving, platform::BST_CHECKED);
        listProgramDirectory(dialog);
    } else {
        // Labels and deletion belong to archiving, so both are disabled here. If ArchiveDrive is
        // empty or leads to no host directory, the two lists stay empty.
        dialog.SetDlgItemText(ArchiveControl::RunButton, platform::ansi("Zurückholen"));
        dialog.EnableWindow(ArchiveControl::LabelButton, false);
        dialog.EnableWindow(ArchiveControl::DeleteAfterArchiving, false);
        // The disk is read where it lies; the program directory stays the current one.
        if (auto disk = hasDrive(ArchiveDrive) ? platform::hostPathOfDosPath(ArchiveDrive) : std::nullopt)
            listMonthFiles(dialog, *disk);
    }
    dialog.SetFocus(ArchiveControl::DiaryFileList);
    DrawCaptionBar(dialog, ArchiveControl::DiaryListCaption, " Tagebuch-Dateien...", RGB(255, 255, 0),
                   SharedBrushes[BrushBand], FontArial15);
    DrawCaptionBar(dialog, ArchiveControl::PointsListCaption, " Punkteskala-Dateien...", RGB(255, 255, 0),
                   SharedBrushes[BrushBand], FontArial15);
}

void selectAll(platform::Window& dialog, int listId) {
    const int count = dialog.ListGetCount(listId);
    // For an empty list the range would end at -1, so it is left alone.
    if (count > 0) dialog.ListSelItemRange(listId, true, 0, count - 1);
}

// The selected names of the diary list, then of the points list, each in list order.
std::vector<std::string> selectedNames(platform::Window& dialog) {
    std::vector<std::string> names;
    for (int id : {ArchiveControl::DiaryFileList, ArchiveControl::PointsFileList})
        for (int i = 0, count = dialog.ListGetCount(id); i < count; ++i)
            if (dialog.ListGetSel(id, i)) names.push_back(dialog.ListGetText(id, i));
    return names;
}

// While the copies run the window keeps answering, so its buttons rest until they are done.
void showProgress(platform::Window& dialog, bool show) {
    // Copying calls ProcessEvents, so without the disabling below a click could start a second run
    // or end the dialog in the middle of the first.
    if (show) dialog.SetControlFont(ArchiveControl::ProgressText, SharedFont(FontModern16Bold));
    dialog.ShowWindow(ArchiveControl::ProgressText, show);
    dialog.ShowWindow(ArchiveControl::ProgressFrame, show);
    for (int id : {ArchiveControl::RunButton, ArchiveControl::BackButton, ArchiveControl::ClearSelectionButton,
                   ArchiveControl::SelectAllDiaryButton, ArchiveControl::SelectAllPointsButton})
        dialog.EnableWindow(id, !show);
}

bool existsInProgramDirectory(const std::string& name) {
    auto path = hostPathOf(name);
    struct stat info {};
    return path && ::stat(path->c_str(), &info) == 0;
}

void runArchiving(platform::Window& dialog) {
    if (OpenDialogBox("LAUFWERK", &dialog) != 1) return;
    showProgress(dialog, true);
    // Taken once and used for both copying and deleting. The lists stay usable during the copy, so
    // asking for the selection again later could delete a file that was never copied.
    const auto names = selectedNames(dialog);
    int copied = 0;
    bool failed = false;
    for (const auto& name : names) {
        // A listed file that has gone in the meantime is passed over and not counted, instead of
        // ending the run as a failure.
        if (!existsInProgramDirectory(name)) continue;
        dialog.SetDlgItemText(ArchiveControl::ProgressText, "Datei " + name + " wird gesichert...");
        if (CopyArchiveFile(name, ArchiveDrive + name, &dialog) != 0) {
            failed = true;
            break;
        }
        ++copied;
    }
    showProgress(dialog, false);
    // Leaves before the deletion below, so after a failed run the originals all remain, including
    // those already copied.
    if (failed) {
        ShowInfoBox(&dialog, " FEHLER: bitte wiederholen Sie ggf. die Archivierung!");
        dialog.EndDialog(0);
        return;
    }
    ShowInfoBox(&dialog, std::to_string(copied) + " Datei(en) wurde(n) gesichert");
    if (dialog.IsDlgButtonChecked(ArchiveControl::DeleteAfterArchiving) != platform::BST_CHECKED) return;
    // Reached only when no copy failed, so each of these names was either copied or not found by
    // the check above.
    for (const auto& name : names)
        if (auto path = hostPathOf(name)) std::remove(path->c_str());
    listProgramDirectory(dialog);
}

void runRestoring(platform::Window& dialog) {
    dialog.ShowWindow(ArchiveControl::DeleteAfterArchiving, false);
    showProgress(dialog, true);
    int copied = 0;
    bool failed = false;
    for (const auto& name : selectedNames(dialog)) {
        dialog.SetDlgItemText(ArchiveControl::ProgressText,
                              platform::ansi("Datei ") + name + platform::ansi(" wird zurückgeholt..."));
        // The bare name as destination puts the file into the program directory, and
        // CopyArchiveFile tests that same name for being a month file name.
        if (CopyArchiveFile(ArchiveDrive + name, name, &dialog) != 0) {
            failed = true;
            break;
        }
        ++copied;
    }
    showProgress(dialog, false);
    if (failed) {
        ShowInfoBox(&dialog, " FEHLER: bitte wiederholen Sie ggf. den Restore-Lauf!");
        dialog.EndDialog(0);
        return;
    }
    ShowInfoBox(&dialog, platform::ansi(std::to_string(copied) + " Datei(en) wurde(n) zurückgeholt"));
    // Ends with 1 when no copy failed, even if nothing was selected; a failure above ends with 0.
    dialog.EndDialog(1);
}

} // namespace

// The checks run from the cheapest refusal to the actual writing: room on the drive, memory,
// source, destination. Until copyIntoPlace is called nothing has been written, so each early
// return leaves the destination untouched.
int CopyArchiveFile(std::string_view source, std::string_view destination, platform::Window* owner) {
    const auto sourcePath = hostPathOf(source);
    // Only archiving waits for another disk; a restore that runs out of space fails in
    // copyIntoPlace.
    if (archiving() && !waitForRoom(sourcePath, destination, owner)) return -1;
    // The nothrow form gives null when memory is short, which is told to the user instead of
    // ending in an exception.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[ArchiveCopyBufferSize]);
    if (!buffer) {
        ShowNoticeBox(owner, LoadText(928));
        return -1;
    }
    std::FILE* input = nullptr;
    if (archiving()) {
        input = sourcePath ? platform::openRegularFileForReading(*sourcePath) : nullptr;
    } else {
        // A restore takes only month files from the medium, never through a link, into their own names.
        const std::string name(destination);
        // This refusal is silent, while openMediumMonthFile tells the user its own reasons.
        if (!isMonthFileName(name) || !sourcePath) return -1;
        input = openMediumMonthFile(*sourcePath, name, owner);
    }
    if (!input) return -1;
    const auto destinationPath = hostPathOf(destination);
    // The order is needed: the path must exist before it is dereferenced, and the comparison with
    // the source must come before anything is written. With an empty ArchiveDrive a restore would
    // name the same file twice and is stopped here.
    bool copied =
        destinationPath && !isSameFile(input, *destinationPath) && copyIntoPlace(input, *destinationPath, buffer.get());
    std::fclose(input);
    return copied ? 0 : -1;
}

void SetDriveFreeSpaceSource(DriveFreeSpaceSource source) { freeSpaceSource = std::move(source); }

void ResetArchiveState() {
    // With the drive empty, hasDrive fails and a restore dialog lists nothing until a drive is set
    // again.
    ArchiveDrive.clear();
    freeSpaceSource = nullptr;
}

intptr_t LAUFWERKMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialiseDriveDialog(dialog);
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
    case DriveControl::OkButton:
        acceptDrive(dialog);
        break;
    case DriveControl::HelpButton:
        ShowHelpTopic(&dialog, 503);
        break;
    case DriveControl::BackButton:
    // IDCANCEL is treated like the back button, so the caller gets 0 and starts no copy.
    case platform::IDCANCEL:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}

intptr_t ARCHIVMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialiseArchiveDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case ArchiveControl::SelectAllDiaryButton:
        selectAll(dialog, ArchiveControl::DiaryFileList);
        break;
    case ArchiveControl::SelectAllPointsButton:
        selectAll(dialog, ArchiveControl::PointsFileList);
        break;
    case ArchiveControl::ClearSelectionButton:
        // An index of -1 addresses all entries of a multiple-selection list.
        dialog.ListSetSel(ArchiveControl::DiaryFileList, -1, false);
        dialog.ListSetSel(ArchiveControl::PointsFileList, -1, false);
        break;
    case ArchiveControl::RunButton:
        if (archiving()) runArchiving(dialog);
        else runRestoring(dialog);
        break;
    case ArchiveControl::LabelButton:
        RunPrintJob(&dialog);
        break;
    case ArchiveControl::HelpButton:
        ShowHelpTopic(&dialog, archiving() ? 501 : 502);
        break;
    case ArchiveControl::BackButton:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}
