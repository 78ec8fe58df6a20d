#include "ProgramGroup.h"

#include "SetupConfig.h"
#include "platform/Paths.h"
#include "platform/ProgramManager.h"

#include <fstream>
#include <vector>

namespace setup {

bool groupHasItem(const std::string& path) {
    std::ifstream in(platform::windowsDirectory() + "/" + GroupFileName + ".GRP", std::ios::binary);
    if (!in || path.empty()) return false;
    std::string content(GroupFileReadLimit, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content.find(path) != std::string::npos;
}

void createProgramGroup(InstallationEvents& events) {
    int conversation = platform::DdeInitiate("PROGMAN", "PROGMAN");
    // Without an answer the commands reach nobody, as without a Program Manager; the run goes on.
    auto send = [&](const std::string& command) {
        if (conversation != 0) platform::DdeExecute(conversation, command.substr(0, CountedStringCapacity));
    };
    send("[CreateGroup(" + GroupName + ")]");
    send("[ShowGroup(" + GroupName + ",1)]");
    for (auto& entry : ProgramList) {
        if (!entry.Copied && FollowUpProgram.empty()) {
            events.showError("Das Programm " + entry.File +
                             " kann nicht eingerichtet werden, weil es nicht auf den Installations-Disketten ist.");
            continue;
        }
        if (!entry.Copied) entry.File = (InstallDir + "\\" + entry.File).substr(0, CountedStringCapacity);
        if (groupHasItem(entry.File)) continue;
        if (entry.Title.size() == 2) entry.Title += ' ';
        send("[AddItem(" + entry.File + "," + entry.Title + ")]");
    }
    if (conversation != 0) platform::DdeTerminate(conversation);
}

} // namespace setup
