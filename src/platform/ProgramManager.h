// The Program Manager of the layer. No such server runs on the host, so the layer answers the
// "PROGMAN" conversation itself, in the calling process, and carries out its commands:
//
//   [CreateGroup(name)]      the group file <file name>.GRP in the Windows directory, made when missing
//   [ShowGroup(name,n)]      acknowledged when the group exists; nothing is shown
//   [AddItem(path,title)]    the item in the group file and an XDG desktop entry for it
//
// An item's path is a DOS path (Windows-1252) that the drive table maps to the host. Its desktop
// entry lies in $XDG_DATA_HOME/applications (default ~/.local/share/applications), starts the
// program in its own directory and shows the program's own icon: an SVG file of the program's name
// beside it (KOLIBANT.SVG beside KOLIBANT.EXE) is installed into the hicolor icon theme. A path
// already in the group is not added a second time; its entry is written again.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Opens a conversation; 0 when no server answers the application and topic (only "PROGMAN" and
// "PROGMAN", in any case, are answered).
int DdeInitiate(std::string_view application, std::string_view topic);
// Carries out one or more bracketed commands; true when every one was done (the server's
// positive acknowledgement).
bool DdeExecute(int conversation, std::string_view commands);
void DdeTerminate(int conversation);

// The group file's name (without ".GRP") of a group name: its letters A-Z, a-z and digits, at most 8.
std::string groupFileBaseName(std::string_view groupName);
// Host path of the group file of a group name.
std::string groupFilePath(std::string_view groupName);
// $XDG_DATA_HOME, else ~/.local/share.
std::string xdgDataHome();
// Host path of the desktop entry of an item (its host path and the group's name).
std::string desktopEntryPath(std::string_view groupName, const std::string& itemHostPath);

// A value for the Exec key that starts `hostPath` with `arguments` (each quoted and escaped).
std::string desktopExecValue(const std::string& hostPath, const std::string& arguments = std::string());

} // namespace platform
