// The setup program's configuration record and the working settings derived from it.
//
// Every field is a counted string stored in the program's own initialised data: a length byte
// (4 + capacity), the marker bytes 0xE1 0xE2 0xE3, the field's key character and its value padded
// with blanks to the capacity. The configurator finds a field by that prefix and overwrites its
// value in place, so nothing else in the program file moves.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setup {

inline constexpr unsigned char FieldMarker[3] = {0xE1, 0xE2, 0xE3};

struct SetupFieldInfo {
    char key;
    std::size_t capacity;
    const char* label;        // caption of the field (UTF-8); the two fields without one name their setting
    const char* defaultValue; // before the padding blanks (ASCII)
};

// The fields in their stored order.
inline constexpr std::array<SetupFieldInfo, 13> SetupFields = {{
    {'2', 1, "Kopier-Modus", "f"},
    {'1', 2, "Disketten-Anzahl", "01"},
    {'3', 50, "Titel", "Lorimak V3.0 - Setup"},
    {'4', 100, "Ende-Text", "Installation ist beendet."},
    {'5', 100, "Directory-Text", "Bitte geben Sie das Installations-Directory ein."},
    {'6', 50, "Gruppe-Name", "Lorimak"},
    {'7', 150, "Programm-Name(n)", "kolibant.exe(Lorimak)"},
    {'8', 50, "Directory-Vorschlag", "KOLIBANT"},
    {'9', 100, "DiskPromptText", "Bitte legen Sie die Diskette Nummer &n ein ..."},
    {'A', 100, "CopyProgressText", "Setup kopiert \\nvon: &q \\nnach: &z"},
    {'B', 11, "Disketten-Label", ""},
    {'C', 50, "Folgeprogramm", ""},
    {'D', 50, "Vorlaufprogramm", ""},
}};

// The field of a key (upper or lower case letter), or nothing.
const SetupFieldInfo* findSetupField(char key);

// The contents of every field as stored, without the length byte (marker, key, padded value),
// in the order of SetupFields.
using SetupRecord = std::array<std::string, SetupFields.size()>;

const std::string& fieldText(const SetupRecord& record, char key);

// Where each field's length byte lies in a byte image (a program file), in the order of SetupFields.
// Nothing unless every field occurs exactly once.
struct FieldLocations {
    std::array<std::size_t, SetupFields.size()> offsets{};
};
enum class LocateError { None, Missing, Ambiguous };
struct LocateResult {
    std::optional<FieldLocations> locations;
    LocateError error = LocateError::None;
    char failedKey = 0;
};
LocateResult locateSetupFields(std::span<const unsigned char> image);
// The field whose start (length byte, marker, key, with room for its value) lies at `offset`, as an
// index into SetupFields.
std::optional<std::size_t> fieldStartingAt(std::span<const unsigned char> image, std::size_t offset);
// Whether `changed`, an image whose fields were at `locations` and in which only the bytes of
// `changedRanges` ([from, to) offsets) were changed, still has each field exactly there and nowhere
// else: what locateSetupFields would find, looked at only where something changed.
bool keepsFieldLocations(std::span<const unsigned char> changed, const FieldLocations& locations,
                         std::span<const std::pair<std::size_t, std::size_t>> changedRanges);
SetupRecord readSetupRecord(std::span<const unsigned char> image, const FieldLocations& locations);

// The record this program carries in its own program file.
SetupRecord builtInSetupRecord();
// The field of `key` with its default value, as stored (no length byte).
std::string defaultFieldText(const SetupFieldInfo& field);

// ---- Working settings (read only by the rest of the program, except where noted) ----

struct ProgramEntry {
    std::string File; // the file name of the item; after copying its full destination path
    std::string Title;
    bool Copied = false;
};

extern bool FlatCopy;
extern int DiskCount;
extern std::string SetupTitle;
extern std::string EndText;
extern std::string DirectoryText;
extern std::string GroupName;
extern std::string GroupFileName;
extern std::string ProgramText; // field 7 after trimming; parseProgramList builds ProgramList from it
extern std::vector<ProgramEntry> ProgramList;
extern std::string DirectoryProposal;
extern std::string DiskPromptText;
extern std::string CopyProgressText;
extern std::string DiskLabel;
extern std::string FollowUpProgram; // replaced by the copied file's destination path
extern std::string FollowUpParameters;
extern std::string PreRunProgram;

// Counted strings of the setup program hold at most 255 characters.
inline constexpr std::size_t CountedStringCapacity = 255;

// Reads every field of the program's own record into the working settings.
void loadSetupConfig();
void loadSetupConfig(const SetupRecord& record);
// The value of a stored field: marker and key removed, trailing blanks removed, each "\n" pair
// turned into CR LF.
std::string trimField(std::string_view field);
// Builds ProgramList from ProgramText.
void parseProgramList();

} // namespace setup
