// Upgrades keep what the user has: the diary keeps its settings inside its program file, so a new
// program file copied over an installed one would reset the password, the name and every option.
// The settings block of each installed program item is read before copying and written into the
// new program file afterwards. The block's layout version is recorded beside the program in
// EINSTELL.VER, so that a later program with another layout can see which one it finds.
#pragma once
#include "InstallationRun.h"

#include <string>
#include <vector>

namespace setup {

inline constexpr int SettingsLayoutVersion = 1;
inline constexpr const char* SettingsVersionFileName = "EINSTELL.VER";

struct InstalledSettings {
    std::string hostPath; // of the installed program file
    std::vector<unsigned char> block;
    int version = SettingsLayoutVersion; // from EINSTELL.VER; 1 when it is missing
};

// The settings blocks of the program items already installed in InstallDir.
std::vector<InstalledSettings> rememberInstalledSettings(const HostPathMapper& toHost);

// The layout version recorded in the directory `hostDirectory`; 1 when nothing is recorded.
int recordedSettingsVersion(const std::string& hostDirectory);

// Writes EINSTELL.VER with this layout's version into `hostDirectory`.
bool recordSettingsVersion(const std::string& hostDirectory);

// Records the layout version beside every copied program item that carries a settings block.
void recordSettingsVersions(const HostPathMapper& toHost);

// Writes each remembered block into the program file now at its place and records the version.
// A block of another layout version is not carried (the new program starts from its defaults) and
// said so; so is a failed write. False when any block was not carried.
bool carrySettings(const std::vector<InstalledSettings>& settings, InstallationEvents& events);

} // namespace setup
