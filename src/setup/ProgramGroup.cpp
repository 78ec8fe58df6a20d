#include "ProgramGroup.h"

#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/ProgramManager.h"
#include "platform/SafeRewrite.h"

#include <cstdio>
#include <vector>

namespace setup {

bool groupHasItem(const std::string& path) {
    if (path.empty()) return false;
    // Only a regular file is read (a FIFO of that name never stops the run), and only its start.
    std::FILE* in = platform::openRegularFileForReading(platform::windowsDirectory() + "/" + GroupFileName + ".GRP");
    if (!in) return false;
    std::string content(GroupFileReadLimit, '\0');
    content.resize(std::fread(content.data(), 1, content.size(), in));
    std::fclose(in);
    return content.find(path) != std::string::npos;
}

void createProgramGroup(InstallationEvents& events) {
    int conversation = platform::DdeInitiate("PROGMAN", "PROGMAN");
    // Without an answer the commands reach nobody, as without a Program Manager; the run goes on.
    auto send = [&](const std::string& command) {
        return conversation != 0 && platform::DdeExecute(conversation, command.substr(0, CountedStringCapacity));
    };
    bool created = send("[CreateGroup(" + GroupName + ")]");
    if (conversation != 0 && !created) {
        events.showError("Die Gruppe " + GroupName + " kann nicht angelegt werden.");
        platform::DdeTerminate(conversation);
        return;
    }
    send("[ShowGroup(" + GroupName + ",1)]");
    for (auto& entry : ProgramList) {
        if (!entry.Copied && FollowUpProgram.empty()) {
            events.showError("Das Programm " + entry.File +
                             " kann nicht eingerichtet werden, weil es nicht auf den Installations-Disketten ist.");
            continue;
        }
        if (!entry.Copied) {
            // The follow-up program may bring it, but only into the installation directory.
            if (!staysBelow(entry.File)) {
                events.showError("Das Programm " + entry.File +
                                 platform::ansi(" kann nicht eingerichtet werden, weil sein Name aus dem "
                                                "Installations-Directory hinausführt."));
                continue;
            }
            entry.File = (InstallDir + "\\" + entry.File).substr(0, CountedStringCapacity);
        }
        if (entry.Title.size() == 2) entry.Title += ' ';
        // Also for a path the group holds already: the Program Manager keeps one item per path and
        // writes its desktop entry again, so a reinstallation repairs an entry that was deleted.
        if (conversation != 0 && !send("[AddItem(" + entry.File + "," + entry.Title + ")]"))
            events.showError("Das Programm " + entry.File + " kann nicht in die Gruppe " + GroupName +
                             " eingetragen werden.");
    }
    if (conversation != 0) platform::DdeTerminate(conversation);
}

} // namespace setup
