// Run state of one installation that the copy walk shares with the installation window, and the
// interface through which the walk reports to that window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

void resetInstallationState();

// `text` with the first occurrence of `placeholder` replaced by `value`, cut at 100 characters.
std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value);

// What the installation window does for the walk. The walk sets StatusText before it asks the
// window to show it.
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

} // namespace setup
