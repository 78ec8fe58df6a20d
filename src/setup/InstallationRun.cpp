#include "InstallationRun.h"

namespace setup {

std::string SourceDir;
std::string OwnFileName;
std::string InstallDir;
std::int64_t BytesNeeded = 0;
std::int64_t BytesDone = 0;
int FilesCopied = 0;
bool FollowUpFound = false;
std::string StatusText;

void resetInstallationState() {
    SourceDir.clear();
    OwnFileName.clear();
    InstallDir.clear();
    BytesNeeded = 0;
    BytesDone = 0;
    FilesCopied = 0;
    FollowUpFound = false;
    StatusText.clear();
}

std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value) {
    if (auto at = text.find(placeholder); !placeholder.empty() && at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    if (text.size() > StatusTextCapacity) text.resize(StatusTextCapacity);
    return text;
}

} // namespace setup
