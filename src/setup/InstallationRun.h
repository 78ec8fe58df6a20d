// Run state of one installation that the copy walk shares with the installation window, and the
// interface through which the walk reports to that window.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

extern std::string SourceDir;   // directory copied from, DOS form without trailing backslash ("A:")
extern std::string OwnFileName; // file name of the setup program; files of that name are not copied
extern std::string InstallDir;  // installation directory, DOS form ("C:\KOLIBANT")
// Space needed in bytes; during copying the divisor that turns BytesDone into a percentage.
// 64 bits wide: today's drives and files exceed what 32 bits can count.
extern std::int64_t BytesNeeded;
extern std::int64_t BytesDone;
extern int FilesCopied;
extern bool FollowUpFound;
extern std::string StatusText; // at most 100 characters

inline constexpr std::size_t StatusTextCapacity = 100;

// The disk being copied (1 to DiskCount) and BytesDone when its copying began. BytesNeeded is the
// percentage divisor of that disk's bytes.
extern int CurrentDisk;
extern std::int64_t DiskStartBytesDone;
// The percentage of the whole installation: each disk an equal share, filled by its bytes copied;
// never below 0 or above 100.
std::int64_t progressPercentage();

// Whether the diary runs in the directory `hostDirectory` (it holds its directory lock there).
bool diaryRunsIn(const std::string& hostDirectory);
// Says that the diary still runs in InstallDir.
std::string diaryRunningText();

// Whether a relative name from a disk or the configuration stays below the directory it is taken
// in: no drive, no leading backslash, no ".." part.
bool staysBelow(std::string_view name);

void resetInstallationState();

// `text` with the first occurrence of `placeholder` replaced by `value`, cut at 100 characters.
std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value);

// What the installation window does for the walk. The walk sets StatusText before it asks the
// window to show it.
using HostPathMapper = std::function<std::optional<std::string>(const std::string& dosPath)>;

class InstallationEvents {
public:
    virtual ~InstallationEvents() = default;
    // StatusText into the window's text field.
    virtual void showStatus(const std::string& text) = 0;
    // StatusText, a decimal percentage, as the progress bar.
    virtual void showProgress(const std::string& percentage) = 0;
    // Handles waiting window messages; false once the user has cancelled the installation.
    virtual bool pumpMessages() = 0;
    // A message box with the caption "Fehler".
    virtual void showError(const std::string& text) = 0;
    // The installation stops here; the walk returns without doing anything more.
    virtual void abortInstallation() = 0;
};

// ---- The run of one installation, free of windows: the window implements InstallationWindow ----

extern std::string WindowsDrive;  // "C:" once a pre-run program was started, else empty
extern std::string TempSourceDir; // WindowsDrive + "\\###SETUP.###", the directory a pre-run program may fill
extern bool SameDriveAllowed;     // the first command-line parameter is exactly "t"
// 1: the directory is being entered; 2: installation running; 4: waiting for the next disk;
// 3: waiting for the final "Ok".
extern int SetupState;
extern bool ProceedFlag; // cleared by "Abbrechen"
extern bool FollowUpRunning;
extern int TaskCountAtStart;

inline constexpr std::size_t InstallDirCapacity = 144;

// Host directory of the temporary source holds an entry.
bool tempSourceExists(const HostPathMapper& toHost);

// The checks of an entered installation directory, in their order. On acceptance `dir` is the
// directory as it is used (a third character "\" inserted, a trailing "\" removed) and exists.
struct DirectoryCheck {
    bool accepted = false;
    std::string message; // shown with the caption "Fehler" when not accepted
};
DirectoryCheck checkInstallDir(std::string& dir, bool temporarySourceExists, const HostPathMapper& toHost);

// The label disk `disk` must carry: DiskLabel with "&n" replaced, a "." as ninth character of a
// longer label (as a directory search shows an 11-character label). Empty: no test.
std::string expectedDiskLabel(int disk);

// What the window does for the run.
class InstallationWindow : public InstallationEvents {
public:
    virtual void showOkButton(bool show) = 0;
    virtual void showCancelButton(bool show) = 0;
    virtual void focusButton(int id) = 0; // 1 "Ok", 2 "Abbrechen"
    virtual void enableDirectoryEdit(bool enable) = 0;
    virtual void beep() = 0;
    // Volume label of the drive of SourceDir, read when asked (the user may have changed the disk).
    virtual std::optional<std::string> sourceLabel() = 0;
    // Free bytes on the drive of InstallDir.
    virtual std::optional<std::uint64_t> freeSpace() = 0;
    virtual HostPathMapper mapper() = 0;
    virtual void showProgressFrame() = 0;
};

// "Ok" and "Abbrechen" of the SETUP dialog; `entered` is the text of the directory field.
void pressOk(InstallationWindow& window, const std::string& entered);
void pressCancel();

// Pumps messages while SetupState equals `state`; false when the installation was cancelled
// (abortInstallation has been called then).
bool waitWhile(InstallationWindow& window, int state);

enum class RunResult {
    Aborted,         // abortInstallation was called
    FollowUpStarted, // the follow-up program runs; the window finishes when the task count changes
    Finished,        // ready for the closing text
};
// Everything from the space check to the start of the follow-up program.
RunResult runInstallation(InstallationWindow& window);

// The closing text, then the wait for the final "Ok" (false: cancelled, abortInstallation called).
bool finishInstallation(InstallationWindow& window);

// Starts the pre-run program with the Windows drive and the source directory as its parameters;
// false when it is missing or does not start (reported, abortInstallation called).
bool startPreRunProgram(InstallationWindow& window);
// Whether the program started last has ended (any change of the task count counts).
bool taskCountChanged();
// Removes the files of the temporary source and then the directory (failures are ignored).
void removeTemporarySource(const HostPathMapper& toHost);
// The parameters of the follow-up program as an argument vector: blanks separate them.
std::vector<std::string> followUpArguments(const std::string& hostProgram);

} // namespace setup
