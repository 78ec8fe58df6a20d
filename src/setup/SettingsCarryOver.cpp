#include "SettingsCarryOver.h"

#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "platform/ProgramFile.h"
#include "platform/SafeRewrite.h"
#include "storage/SettingsFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace setup {
namespace {

std::string directoryOf(const std::string& hostPath) { return std::filesystem::path(hostPath).parent_path().string(); }

} // namespace

bool recordSettingsVersion(const std::string& hostDirectory) {
    std::string target = hostDirectory + "/" + SettingsVersionFileName;
    std::string text = "Einstellungen-Version=" + std::to_string(SettingsLayoutVersion) +
                       "\r\nBlockgroesse=" + std::to_string(SettingsBlockSize) + "\r\n";
    return platform::replaceFileContent(target, text);
}

int recordedSettingsVersion(const std::string& hostDirectory) {
    std::ifstream in(hostDirectory + "/" + SettingsVersionFileName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Einstellungen-Version=", 0) == 0) return std::atoi(line.c_str() + 22);
    }
    return 1;
}

std::vector<InstalledSettings> rememberInstalledSettings(const HostPathMapper& toHost) {
    std::vector<InstalledSettings> found;
    for (const auto& entry : ProgramList) {
        auto host = toHost(InstallDir + "\\" + entry.File);
        if (!host) continue;
        auto content = platform::readFileBytes(*host);
        if (!content) continue;
        auto position = settingsfile::findBlockPosition(*content);
        if (!position) continue;
        InstalledSettings settings;
        settings.hostPath = *host;
        settings.block.assign(content->begin() + std::ptrdiff_t(*position),
                              content->begin() + std::ptrdiff_t(*position + SettingsBlockSize));
        settings.version = recordedSettingsVersion(directoryOf(*host));
        found.push_back(std::move(settings));
    }
    return found;
}

void recordSettingsVersions(const HostPathMapper& toHost) {
    for (const auto& entry : ProgramList) {
        if (!entry.Copied) continue;
        auto host = toHost(entry.File);
        if (!host) continue;
        auto content = platform::readFileBytes(*host);
        if (content && settingsfile::findBlockPosition(*content)) recordSettingsVersion(directoryOf(*host));
    }
}

bool carrySettings(const std::vector<InstalledSettings>& settings, InstallationEvents& events) {
    bool all = true;
    for (const auto& installed : settings) {
        std::string shown = platform::utf8ToAnsiShown(installed.hostPath);
        if (installed.version != SettingsLayoutVersion) {
            events.showError(platform::ansi("Die Einstellungen von ") + shown +
                             platform::ansi(" haben ein anderes Format und werden nicht übernommen."));
            all = false;
            continue;
        }
        if (!settingsfile::writeBlockFields(installed.hostPath, {{0, installed.block}})) {
            events.showError(platform::ansi("Die Einstellungen von ") + shown +
                             platform::ansi(" können nicht übernommen werden."));
            all = false;
            continue;
        }
    }
    return all;
}

} // namespace setup
