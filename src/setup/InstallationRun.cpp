/*
 * Drives one installation from the check of the entered directory to the closing text, keeping its
 * state in globals. SetupState is the thread through it: pressOk and pressCancel change it, and
 * waitWhile pumps messages until it leaves the awaited value or ProceedFlag is cleared.
 * runInstallation takes the disks in turn, measuring, checking space and copying, then carries
 * settings over, commits the waiting replacements, records the settings version, sets up the
 * program group and starts the follow-up program. The settings step must precede the commit,
 * because it reads the old program files that the commit replaces.
 */
#include "InstallationRun.h"

#include "FileCopy.h"
#include "ProgramGroup.h"
#include "SettingsCarryOver.h"
#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setup {

std::string SourceDir;
std::string OwnFileName;
std::string InstallDir;
std::int64_t BytesNeeded = 0;
std::int64_t BytesDone = 0;
int FilesCopied = 0;
bool FollowUpFound = false;
std::string StatusText;
int CurrentDisk = 1;
std::int64_t DiskStartBytesDone = 0;

// With DiskCount 3, CurrentDisk 2, BytesNeeded 50000 and 2500000 bytes of this disk done, `within`
// is 50 and the result is (100 + 50) / 3 = 50. Counting at least one disk keeps the clamp's range
// valid and the divisor above zero.
std::int64_t progressPercentage() {
    std::int64_t disks = std::max(1, DiskCount);
    std::int64_t disk = std::clamp<std::int64_t>(CurrentDisk, 1, disks);
    std::int64_t divisor = BytesNeeded > 0 ? BytesNeeded : 1;
    std::int64_t within = std::clamp<std::int64_t>((BytesDone - DiskStartBytesDone) / divisor, 0, 100);
    return ((disk - 1) * 100 + within) / disks;
}

bool diaryRunsIn(const std::string& hostDirectory) {
    int directory = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    // A shared lock requested without waiting fails with EWOULDBLOCK while someone else holds an
    // exclusive one; other errors do not count as a running diary. A lock granted here ends with
    // the close below.
    bool held = ::flock(directory, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(directory);
    return held;
}

std::string diaryRunningText() {
    return platform::ansi("Lorimak läuft noch im Directory ") + InstallDir +
           platform::ansi(". Bitte beenden Sie Lorimak und starten Sie Setup noch einmal.");
}

// Only a whole part ".." is refused: "SUB\..\X.EXE" fails at its second part, while "A..B" passes.
// An empty name and a ':' at any position are refused too.
bool staysBelow(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos)
        return false;
    while (!name.empty()) {
        auto separator = name.find_first_of("\\/");
        std::string_view part = name.substr(0, separator);
        if (part == "..") return false;
        if (separator == std::string_view::npos) break;
        name.remove_prefix(separator + 1);
    }
    return true;
}

// Gives these variables the values of their definitions again. DiskCount is left as it is.
void resetInstallationState() {
    CurrentDisk = 1;
    DiskStartBytesDone = 0;
    SourceDir.clear();
    OwnFileName.clear();
    InstallDir.clear();
    BytesNeeded = 0;
    BytesDone = 0;
    FilesCopied = 0;
    FollowUpFound = false;
    StatusText.clear();
    WindowsDrive.clear();
    TempSourceDir = "\\###SETUP.###";
    SameDriveAllowed = false;
    SetupState = 0;
    ProceedFlag = true;
    FollowUpRunning = false;
    TaskCountAtStart = 0;
}

std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder would be found at position 0 and put the value in front of the text, so
    // it is excluded. The cut below applies even when nothing was replaced.
    if (auto at = text.find(placeholder); !placeholder.empty() && at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    if (text.size() > StatusTextCapacity) text.resize(StatusTextCapacity);
    return text;
}

} // namespace setup

// ---- The run ----

namespace setup {

std::string WindowsDrive;
// Has no drive until startPreRunProgram puts WindowsDrive in front.
std::string TempSourceDir = "\\###SETUP.###";
bool SameDriveAllowed = false;
int SetupState = 0;
bool ProceedFlag = true;
bool FollowUpRunning = false;
int TaskCountAtStart = 0;

namespace {

char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Returns false so that a caller can report, abort and pass on its own failure in one statement.
bool abortWith(InstallationWindow& window, const std::string& message) {
    window.showError(message);
    window.abortInstallation();
    return false;
}

// The size of every file of the disk now in the source drive (pass 1 of the walk).
std::optional<std::int64_t> measureDisk(InstallationWindow& window) {
    // Pass 1 adds to the global BytesNeeded, which otherwise serves as the percentage divisor. It
    // is therefore set aside, counted from zero and put back, also when the walk fails.
    std::int64_t kept = BytesNeeded;
    BytesNeeded = 0;
    CopyContext context{window, window.mapper()};
    bool measured = copyTree(context, SourceDir, 1);
    std::int64_t size = BytesNeeded;
    BytesNeeded = kept;
    if (!measured) return std::nullopt;
    return size;
}

bool enoughSpaceFor(InstallationWindow& window, std::int64_t bytes) {
    auto free = window.freeSpace();
    // A free space that cannot be determined counts as too little.
    if (free && *free >= static_cast<std::uint64_t>(bytes)) return true;
    std::string letter(1, InstallDir.empty() ? '?' : InstallDir[0]);
    return abortWith(window, "Platz im Laufwerk " + letter + platform::ansi(" reicht nicht für die Installation."));
}

bool waitForDisk(InstallationWindow& window, int disk) {
    std::string prompt = replacePlaceholder(DiskPromptText, "&n", std::to_string(disk));
    StatusText = prompt;
    window.showStatus(StatusText);
    window.showOkButton(true);
    window.focusButton(1);
    while (true) {
        // Set again in each round, because "Ok" has raised it to 5; without this, waitWhile would
        // return after a wrong disk without waiting for the next "Ok".
        SetupState = 4;
        if (!waitWhile(window, 4)) return false;
        std::string expected = expectedDiskLabel(disk);
        if (expected.empty()) break;
        // The label is read only after "Ok", when the disk has been changed. One that cannot be
        // read counts as wrong.
        auto label = window.sourceLabel();
        if (label && *label == expected) break;
        // Built from `prompt` and not from StatusText, so repeated wrong disks do not pile up the
        // first sentence.
        StatusText = "Sie haben eine falsche Diskette eingelegt. " + prompt;
        window.showStatus(StatusText);
        window.beep();
    }
    window.showOkButton(false);
    window.focusButton(2);
    // Back to "installation running", so that the "Ok" just given leaves no trace in the state.
    SetupState = 2;
    return true;
}

} // namespace

// An empty directory counts as absent, and so does one that cannot be read: the iterator then
// equals the end iterator instead of throwing.
bool tempSourceExists(const HostPathMapper& toHost) {
    auto host = toHost(TempSourceDir);
    if (!host) return false;
    std::error_code error;
    return std::filesystem::is_directory(*host, error) &&
           std::filesystem::directory_iterator(*host, error) != std::filesystem::directory_iterator();
}

// Works on `dir` itself, so the caller sees the changes even after a refusal. "C:KOLIBANT\"
// becomes "C:\KOLIBANT\" and then "C:\KOLIBANT"; a bare "C:" stays as it is.
DirectoryCheck checkInstallDir(std::string& dir, bool temporarySourceExists, const HostPathMapper& toHost) {
    if (dir.size() > InstallDirCapacity) dir.resize(InstallDirCapacity);
    if (dir.size() < 2 || dir[1] != ':') return {false, "Laufwerk-Angabe fehlt oder zu lang"};
    if (dir.size() > 2 && dir[2] != '\\') dir.insert(2, "\\");
    // The letters are compared without regard to case, so "a:\X" is on the same drive as the
    // source "A:".
    if (!SourceDir.empty() && upperLetter(dir[0]) == upperLetter(SourceDir[0]) && !temporarySourceExists &&
        !SameDriveAllowed)
        return {false, "Bitte anderes Laufwerk angeben!"};
    if (dir.back() == '\\') dir.pop_back();
    auto host = toHost(dir);
    std::error_code error;
    // A path that exists but is no directory also gets here; mkdir then fails and the directory is
    // refused.
    if (host && !std::filesystem::is_directory(*host, error)) {
        // One level, as the directory is entered or made; a missing parent is not made.
        if (::mkdir(host->c_str(), 0777) != 0) host.reset();
    }
    if (!host) return {false, "Fehler beim Anlegen " + dir};
    return {true, std::string()};
}

// "KOLIBANT&n" for disk 2 gives "KOLIBANT2" and, with the point inserted, "KOLIBANT.2". A label of
// exactly eight characters gets no point.
std::string expectedDiskLabel(int disk) {
    if (DiskLabel.empty()) return std::string();
    std::string expected = replacePlaceholder(DiskLabel, "&n", std::to_string(disk));
    if (expected.size() > 8) expected.insert(8, ".");
    return expected;
}

void pressOk(InstallationWindow& window, const std::string& entered) {
    // Outside the directory entry "Ok" only moves the state on, which ends the waitWhile of that
    // state: 4 to 5 for a disk, 3 to 4 for the closing text.
    if (SetupState != 1) {
        ++SetupState;
        return;
    }
    std::string dir = entered;
    auto check = checkInstallDir(dir, tempSourceExists(window.mapper()), window.mapper());
    // Stored before the verdict is looked at, so InstallDir also holds a refused entry. The state
    // then stays 1 and the next "Ok" checks again.
    InstallDir = dir;
    if (!check.accepted) {
        window.showError(check.message);
        return;
    }
    window.showProgressFrame();
    ++SetupState;
}

// Both changes count: the flag makes waitWhile report a cancellation, and the raised state keeps
// no wait for the old value going.
void pressCancel() {
    ProceedFlag = false;
    ++SetupState;
}

bool waitWhile(InstallationWindow& window, int state) {
    while (true) {
        // Tested before the state, because pressCancel changes both; the other way round a
        // cancellation would look like an "Ok".
        if (!window.pumpMessages() || !ProceedFlag) {
            window.abortInstallation();
            return false;
        }
        if (SetupState != state) return true;
    }
}

RunResult runInstallation(InstallationWindow& window) {
    SetupState = 2;
    window.enableDirectoryEdit(false);
    window.showOkButton(false);
    window.focusButton(2);
    // A filled temporary source is copied as a single disk, so the loop below never asks for
    // another one.
    if (!PreRunProgram.empty() && tempSourceExists(window.mapper())) DiskCount = 1;
    BytesDone = 0;
    BytesNeeded = 0;
    FilesCopied = 0;
    CurrentDisk = 1;
    DiskStartBytesDone = 0;
    resetReplacements();
    // Whatever way the run ends before its files are in place, the files that were to replace
    // earlier ones go, and the earlier ones stay.
    struct DiscardWaitingFiles {
        // After a successful commit no file waits any more, so this has an effect only on the
        // early returns.
        ~DiscardWaitingFiles() { discardPendingReplacements(); }
    } discardOnExit;

    // Free space: each disk's files, measured when the disk is in the drive and checked before
    // anything of it is copied. (The size of the whole source drive says nothing about a disk that
    // is a directory of a large host file system.) The progress bar gives each disk an equal share
    // and fills that share with the bytes of the disk copied, so it never passes 100.
    for (int disk = 1; disk <= DiskCount; ++disk) {
        // The first disk is expected in the drive already. For disk 2 of 3 the bar shows 100 / 3 =
        // 33.
        if (disk > 1) {
            StatusText = std::to_string(std::int64_t(disk - 1) * 100 / DiskCount);
            window.showProgress(StatusText);
            window.beep();
            if (!waitForDisk(window, disk)) return RunResult::Aborted;
        }
        auto size = measureDisk(window);
        if (!size || !enoughSpaceFor(window, *size)) return RunResult::Aborted;
        CurrentDisk = disk;
        // BytesDone runs on across the disks; the value at the start of this one lets its share
        // begin at 0.
        DiskStartBytesDone = BytesDone;
        // A hundredth of the disk's size turns bytes into percent by one division: 250000 bytes
        // give 2500, and 125000 copied bytes then give 50.
        BytesNeeded = *size / 100;
        // Less than 100 bytes would give the divisor 0. With 10000 such a disk adds nothing to the
        // bar while it is copied.
        if (BytesNeeded == 0) BytesNeeded = 10000;
        CopyContext context{window, window.mapper()};
        if (!copyTree(context, SourceDir, 2)) return RunResult::Aborted;
    }
    StatusText = "100";
    window.showProgress(StatusText);
    // This check and the next come before the commit, so a run that fails them leaves the replaced
    // files as they were.
    if (FilesCopied == 0) {
        abortWith(window, "Die Installations-Diskette ist leer.");
        return RunResult::Aborted;
    }
    if (!FollowUpProgram.empty() && !FollowUpFound) {
        abortWith(window, "Das Programm " + FollowUpProgram +
                              " kann nicht gestartet werden, weil es nicht auf den Installations-Disketten ist.");
        return RunResult::Aborted;
    }
    // Must run before the commit, while the old program file is still under its own name. A
    // failure has been shown already, so only the abort is left.
    if (!carrySettingsIntoReplacements(window, window.mapper())) {
        window.abortInstallation();
        return RunResult::Aborted;
    }
    // A diary still running in the directory is mentioned as a hint, but the commit is not held
    // back for it.
    if (auto failed = commitPendingReplacements()) {
        std::string message = "Die Datei " + *failed + " kann nicht erstellt werden.";
        auto host = window.mapper()(InstallDir);
        if (host && diaryRunsIn(*host)) message += " " + diaryRunningText();
        abortWith(window, message);
        return RunResult::Aborted;
    }
    // Only now are the new files under their final names, where they are read. Earlier, it would
    // also overwrite the record that the carry-over compares with.
    recordSettingsVersions(window.mapper());

    StatusText = "Aufruf einrichten";
    window.showStatus(StatusText);
    if (!GroupName.empty() || !ProgramText.empty()) createProgramGroup(window);
    window.showCancelButton(false);
    window.showOkButton(true);
    window.focusButton(1);

    if (!FollowUpProgram.empty()) {
        auto host = window.mapper()(FollowUpProgram);
        // A path that cannot be mapped gets 2, a value below 32 like the failures of WinExec, and
        // so takes the same way to the message.
        int started = host ? platform::WinExec(followUpArguments(*host)) : 2;
        if (started >= 32) {
            // Counted after the start, so that the number includes the program and changes when it
            // ends.
            TaskCountAtStart = platform::GetNumTasks();
            FollowUpRunning = true;
            return RunResult::FollowUpStarted;
        }
        window.showError("Das Programm " + FollowUpProgram + " kann nicht gestartet werden.");
    }
    // A follow-up program that does not start is only reported, since the files are already in
    // place.
    return RunResult::Finished;
}

bool finishInstallation(InstallationWindow& window) {
    StatusText = EndText.substr(0, StatusTextCapacity);
    window.showStatus(StatusText);
    // "Ok" raises this to 4 and ends the wait.
    SetupState = 3;
    return waitWhile(window, 3);
}

std::vector<std::string> followUpArguments(const std::string& hostProgram) {
    std::vector<std::string> arguments{hostProgram};
    std::string_view rest = FollowUpParameters;
    while (!rest.empty()) {
        auto blank = rest.find(' ');
        // A blank at the front means a run of blanks and yields no argument: "/a  /b" gives "/a"
        // and "/b". InstallDir follows as the last argument.
        if (blank != 0) arguments.emplace_back(platform::ansiToUtf8(rest.substr(0, blank)));
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    arguments.push_back(platform::ansiToUtf8(InstallDir));
    return arguments;
}

bool startPreRunProgram(InstallationWindow& window) {
    std::string path = SourceDir + "\\" + PreRunProgram;
    // A name that leads out of the disk's directory is not on the disks.
    auto host = staysBelow(PreRunProgram) ? window.mapper()(path) : std::nullopt;
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return abortWith(window,
                         "Das Programm " + path +
                             " kann nicht gestartet werden, weil es nicht auf den Installations-Disketten ist.");
    // The first two characters are the drive: "C:\WINDOWS" gives "C:". TempSourceDir is then on
    // that drive, where tempSourceExists will look.
    auto windows = platform::dosPath(platform::windowsDirectory());
    WindowsDrive = windows ? windows->substr(0, 2) : std::string();
    TempSourceDir = WindowsDrive + "\\###SETUP.###";
    if (platform::WinExec({*host, WindowsDrive, platform::ansiToUtf8(SourceDir)}) < 32)
        return abortWith(window, "Das Programm " + path + " kann nicht gestartet werden.");
    TaskCountAtStart = platform::GetNumTasks();
    FollowUpRunning = false;
    return true;
}

bool taskCountChanged() { return platform::GetNumTasks() != TaskCountAtStart; }

void removeTemporarySource(const HostPathMapper& toHost) {
    // Without a pre-run program a directory of this name does not belong to this installation and
    // is left alone.
    if (PreRunProgram.empty() || !tempSourceExists(toHost)) return;
    auto host = toHost(TempSourceDir);
    if (!host) return;
    // With O_NOFOLLOW a link in place of the directory makes the open fail, and nothing is
    // removed. The rmdir at the end succeeds only on an empty directory, so one with
    // subdirectories stays.
    int directory = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) return;
    // The files only, reached through the directory itself: a link is removed, never followed.
    for (const auto& entry : platform::listDosDirectoryAt(directory).entries)
        if (entry.attributes != platform::AttributeDirectory) ::unlinkat(directory, entry.hostName.c_str(), 0);
    ::close(directory);
    ::rmdir(host->c_str());
}

} // namespace setup
