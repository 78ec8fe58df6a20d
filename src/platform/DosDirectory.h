// The current DOS drive and directory over the host's current directory, and directory listings
// into list and combo boxes in the forms a DOS file dialog shows: "NAME.EXT" for a file, "[NAME]"
// for a directory ("[..]" for the parent), "[-a-]" for a drive.
//
// The current drive is the drive that holds the host's current directory (Drives.h); changing the
// DOS directory changes the host's current directory.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Window;

// What a listing shows besides the files of the directory.
enum DirectoryListFlags : unsigned {
    DDL_READWRITE = 0x0000, // plain files (always, unless DDL_EXCLUSIVE)
    DDL_READONLY = 0x0001,
    DDL_HIDDEN = 0x0002,    // also hidden entries (host names beginning with ".")
    DDL_DIRECTORY = 0x0010, // subdirectories as "[NAME]"
    DDL_DRIVES = 0x4000,    // every drive of the drive table as "[-x-]"
    DDL_EXCLUSIVE = 0x8000, // only the kinds named, no plain files
};

// The letter of the current drive, 0 when no drive holds the host's current directory.
char currentDosDrive();
// The current directory as a DOS path in upper case ("C:\TEXTE", "A:\"); nothing when no drive
// holds it.
std::optional<std::string> currentDosDirectory();
// A DOS path completed against the current drive and directory: "\SUB\F.TXT" becomes
// "C:\SUB\F.TXT", "F.TXT" becomes "C:\CURRENT\F.TXT", "A:F.TXT" is taken from the root of A:.
std::optional<std::string> fullDosPath(std::string_view path);
// The host path of a DOS path completed as above.
std::optional<std::string> hostPathOfDosPath(std::string_view path);

// Makes the directory of `pathSpec` (everything up to its last "\" or the drive's colon) current,
// fills the list or combo box `id` (0: none) with the entries that match the pattern after it
// ("*.*" when there is none), shows the current directory in static `staticId` (0: none) and leaves
// only the pattern in `pathSpec`. Returns false, changing nothing, when the directory does not exist.
bool DlgDirList(Window& dialog, std::string& pathSpec, int listId, int staticId, unsigned flags);
bool DlgDirListComboBox(Window& dialog, std::string& pathSpec, int comboId, int staticId, unsigned flags);

// The selected entry as a path takes it: "NAME.EXT" for a file, "NAME\" for a directory, "A:" for
// a drive. Returns true for a directory or drive; `selected` is empty when nothing is selected.
bool DlgDirSelect(Window& dialog, std::string& selected, int listId);
bool DlgDirSelectComboBox(Window& dialog, std::string& selected, int comboId);

// The entry text turned into its path form, as the two selects do.
bool directoryEntryPathForm(std::string_view entry, std::string& selected);

} // namespace platform
