/*
 * Carries the setup record as initialised data and turns it into the global settings that drive
 * the installation. A load finds each field in the record's bytes by its length byte, marker and
 * key, copies it out without the length byte, then trims, caps and splits the values into the
 * globals. The search functions take any byte image, so a program file can be examined by the same
 * rules as the running program's own record. ProgramList is filled in a second step:
 * parseProgramList reads ProgramText, so it has to run after loadSetupConfig.
 */
#include "SetupConfig.h"

#include <algorithm>
#include <cstring>

namespace setup {

bool FlatCopy = false;
int DiskCount = 1;
std::string SetupTitle;
std::string EndText;
std::string DirectoryText;
std::string GroupName;
std::string GroupFileName;
std::string ProgramText;
std::vector<ProgramEntry> ProgramList;
std::string DirectoryProposal;
std::string DiskPromptText;
std::string CopyProgressText;
std::string DiskLabel;
std::string FollowUpProgram;
std::string FollowUpParameters;
std::string PreRunProgram;

namespace {

// Builds one field at compile time. For key '1' with capacity 2 and value "01" the bytes are 6,
// the three marker bytes, '1', '0', '1': seven in all, the length byte not counting itself. The
// capacity must stay at or below 251 for 4 + Capacity to fit that byte.
template <std::size_t Capacity, std::size_t N>
constexpr std::array<unsigned char, 5 + Capacity> storedField(char key, const char (&value)[N]) {
    // N counts the literal's terminating zero, which is not stored; a value may therefore fill the
    // field completely.
    static_assert(N - 1 <= Capacity, "default longer than the field");
    std::array<unsigned char, 5 + Capacity> field{};
    field[0] = static_cast<unsigned char>(4 + Capacity);
    field[1] = FieldMarker[0];
    field[2] = FieldMarker[1];
    field[3] = FieldMarker[2];
    field[4] = static_cast<unsigned char>(key);
    for (std::size_t i = 0; i < Capacity; ++i) field[5 + i] = i < N - 1 ? static_cast<unsigned char>(value[i]) : ' ';
    return field;
}

// The record as initialised data of the program, in a section of its own so that it stays whole
// and in this order. It is never written by the program; a configurator rewrites it in the file.
struct StoredSetupConfig {
    // Each capacity here must equal the one SetupFields gives for the same key. fieldStartingAt
    // compares the length byte with that table, and a single field that fails the comparison makes
    // builtInSetupRecord fall back to the defaults for the whole record.
    std::array<unsigned char, 5 + 1> copyMode;
    std::array<unsigned char, 5 + 2> diskCount;
    std::array<unsigned char, 5 + 50> title;
    std::array<unsigned char, 5 + 100> endText;
    std::array<unsigned char, 5 + 100> directoryText;
    std::array<unsigned char, 5 + 50> groupName;
    std::array<unsigned char, 5 + 150> programNames;
    std::array<unsigned char, 5 + 50> directoryProposal;
    std::array<unsigned char, 5 + 100> diskPrompt;
    std::array<unsigned char, 5 + 100> copyProgress;
    std::array<unsigned char, 5 + 11> diskLabel;
    std::array<unsigned char, 5 + 50> followUpProgram;
    std::array<unsigned char, 5 + 50> preRunProgram;
};

} // namespace

// Not const and not static: the values must be read from memory at run time, never folded into
// the code, because the configurator changes them in the program file.
[[gnu::used, gnu::section(".lorimak_setup")]] StoredSetupConfig SetupConfig = {
    storedField<1>('2', "f"),
    storedField<2>('1', "01"),
    storedField<50>('3', "Lorimak V3.0 - Setup"),
    storedField<100>('4', "Installation ist beendet."),
    storedField<100>('5', "Bitte geben Sie das Installations-Directory ein."),
    storedField<50>('6', "Lorimak"),
    storedField<150>('7', "kolibant.exe(Lorimak)"),
    storedField<50>('8', "KOLIBANT"),
    storedField<100>('9', "Bitte legen Sie die Diskette Nummer &n ein ..."),
    storedField<100>('A', "Setup kopiert \\nvon: &q \\nnach: &z"),
    storedField<11>('B', ""),
    storedField<50>('C', ""),
    storedField<50>('D', ""),
};
// Each of the 13 fields takes its capacity plus five prefix bytes. A capacity changed in the
// struct has to be changed in this sum and in SetupFields as well.
static_assert(sizeof(StoredSetupConfig) == 13 * 5 + 1 + 2 + 50 + 100 + 100 + 50 + 150 + 50 + 100 + 100 + 11 + 50 + 50,
              "the record has no padding");

namespace {

// An unknown key gives SetupFields.size(), one past the last index, which callers have to test
// before indexing. The comparison is case-sensitive.
std::size_t fieldIndex(char key) {
    for (std::size_t i = 0; i < SetupFields.size(); ++i)
        if (SetupFields[i].key == key) return i;
    return SetupFields.size();
}

std::string capped(std::string text, std::size_t capacity) {
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

// Works on ASCII letters alone and ignores the locale, so bytes above 127, such as umlauts, pass
// unchanged.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upperAscii);
    return text;
}

// Leading blanks are removed while the text is longer than one character and begins with one.
std::string withoutLeadingBlanks(std::string text) {
    // The last character stays even if it is a blank, and an empty text is returned as it is,
    // since 0 - 0 > 1 is false.
    std::size_t start = 0;
    while (text.size() - start > 1 && text[start] == ' ') ++start;
    return text.substr(start);
}

// The disk count as a decimal number; leading blanks are allowed, anything else that is not a
// digit makes the text unreadable. Unreadable texts and counts below 1 give 1.
int parseDiskCount(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // A sign is accepted directly before the digits: "+5" gives 5, while "-5" is read to its end
    // and then gives 1.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Nothing but blanks, or a sign with no digit after it, counts as unreadable.
    if (i == text.size()) return 1;
    int value = 0;
    for (; i < text.size(); ++i) {
        // Blanks are skipped only in front, so a one-digit count has to be stored as "05" or " 5";
        // "5 " gives 1.
        if (text[i] < '0' || text[i] > '9') return 1;
        value = value * 10 + (text[i] - '0');
    }
    if (negative || value < 1) return 1;
    return value;
}

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

// Folds the key to upper case first, so 'a' finds field 'A'. The pointer refers into the constant
// table and needs no release.
const SetupFieldInfo* findSetupField(char key) {
    std::size_t index = fieldIndex(upperAscii(key));
    return index < SetupFields.size() ? &SetupFields[index] : nullptr;
}

// The key must be one of SetupFields in its exact case; there is no "not found" result here.
const std::string& fieldText(const SetupRecord& record, char key) { return record[fieldIndex(key)]; }

// Has the same shape as an entry made by readSetupRecord, 4 + capacity characters, so either can
// stand in a SetupRecord.
std::string defaultFieldText(const SetupFieldInfo& field) {
    std::string text(reinterpret_cast<const char*>(FieldMarker), 3);
    text += field.key;
    std::string value = field.defaultValue;
    value.resize(field.capacity, ' ');
    return text + value;
}

std::optional<std::size_t> fieldStartingAt(std::span<const unsigned char> image, std::size_t offset) {
    // The size test comes first because the next five bytes are read without further checks.
    if (offset + 5 > image.size() || image[offset + 1] != FieldMarker[0] || image[offset + 2] != FieldMarker[1] ||
        image[offset + 3] != FieldMarker[2])
        return std::nullopt;
    // The length byte and the room for the value are checked only once the key has told the
    // capacity. For key '3' the length byte must be 54 and 55 bytes must remain from offset on.
    const std::size_t index = fieldIndex(static_cast<char>(image[offset + 4]));
    if (index == SetupFields.size() || image[offset] != 4 + SetupFields[index].capacity ||
        offset + 5 + SetupFields[index].capacity > image.size())
        return std::nullopt;
    return index;
}

// Succeeds only if each field occurs exactly once. Otherwise locations stays empty, and failedKey
// names the first field, in the order of SetupFields, that is missing or repeated.
LocateResult locateSetupFields(std::span<const unsigned char> image) {
    // One pass over the image for the marker; each field start is the marker with its length byte
    // before and its key after.
    std::array<std::size_t, SetupFields.size()> found{};
    FieldLocations locations;
    const auto* begin = image.data();
    const auto* end = begin + image.size();
    for (const auto* at = begin; at < end;) {
        at = static_cast<const unsigned char*>(std::memchr(at, FieldMarker[0], std::size_t(end - at)));
        if (!at) break;
        // A marker at the very first byte has no length byte before it and cannot belong to a
        // field.
        if (at > begin)
            if (auto index = fieldStartingAt(image, std::size_t(at - begin) - 1)) {
                ++found[*index];
                // A repeated field overwrites the earlier offset, which does no harm because the
                // count above 1 rejects the result below.
                locations.offsets[*index] = std::size_t(at - begin) - 1;
            }
        // Moves on by one byte, not by the field's length, so that a field start lying inside
        // another field's value is counted too.
        ++at;
    }
    LocateResult result;
    for (std::size_t i = 0; i < SetupFields.size(); ++i) {
        if (found[i] == 1) continue;
        result.error = found[i] == 0 ? LocateError::Missing : LocateError::Ambiguous;
        result.failedKey = SetupFields[i].key;
        return result;
    }
    result.locations = locations;
    return result;
}

// The offsets in `changedRanges` and `locations` refer to the same image, so this holds only for
// changes that move no bytes. For the range [100, 102) the starts 96 to 101 are tested; a start at
// 95 ends at byte 99 and cannot have been altered.
bool keepsFieldLocations(std::span<const unsigned char> changed, const FieldLocations& locations,
                         std::span<const std::pair<std::size_t, std::size_t>> changedRanges) {
    // An empty optional compares unequal to every index, so a destroyed field start fails here as
    // well as one that now carries another key.
    for (std::size_t i = 0; i < SetupFields.size(); ++i)
        if (fieldStartingAt(changed, locations.offsets[i]) != i) return false;
    // A field start that was not there before overlaps a changed byte: its five bytes end after the
    // range's first byte and begin before its end.
    for (const auto& [from, to] : changedRanges)
        for (std::size_t offset = from >= 4 ? from - 4 : 0; offset < to; ++offset)
            if (auto index = fieldStartingAt(changed, offset); index && locations.offsets[*index] != offset)
                return false;
    return true;
}

// `locations` must come from this same image, as the offsets are used without a check. The + 1
// skips the length byte.
SetupRecord readSetupRecord(std::span<const unsigned char> image, const FieldLocations& locations) {
    SetupRecord record;
    for (std::size_t i = 0; i < SetupFields.size(); ++i) {
        const auto* start = image.data() + locations.offsets[i] + 1;
        record[i].assign(reinterpret_cast<const char*>(start), 4 + SetupFields[i].capacity);
    }
    return record;
}

// Takes all fields from the program's record or none: if the search fails for one field, the
// defaults replace the whole record.
SetupRecord builtInSetupRecord() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&SetupConfig);
    // Keeps the compiler from assuming the initial values: the file may have been configured.
    asm volatile("" : : "r"(bytes) : "memory");
    // The span covers the record alone, so marker bytes elsewhere in the program cannot make a
    // field ambiguous.
    std::span<const unsigned char> image(bytes, sizeof SetupConfig);
    auto located = locateSetupFields(image);
    if (located.locations) return readSetupRecord(image, *located.locations);
    SetupRecord defaults;
    for (std::size_t i = 0; i < SetupFields.size(); ++i) defaults[i] = defaultFieldText(SetupFields[i]);
    return defaults;
}

// Expects the stored form and drops its first four characters, the marker and key; a text of four
// characters or fewer gives an empty value.
std::string trimField(std::string_view field) {
    std::string text(field.size() > 4 ? field.substr(4) : std::string_view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Two characters replace two, so the length stays the same. The new pair contains no
    // backslash, so searching from the beginning again comes to an end.
    for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n")) text.replace(at, 2, "\r\n");
    return text;
}

void loadSetupConfig() { loadSetupConfig(builtInSetupRecord()); }

void loadSetupConfig(const SetupRecord& record) {
    auto field = [&](char key) -> const std::string& { return fieldText(record, key); };

    const std::string& copyMode = field('2');
    // Index 4 is the first character after marker and key. Only a lower-case 'f' selects the flat
    // copy; anything else turns it off.
    FlatCopy = copyMode.size() > 4 && copyMode[4] == 'f';

    DiskCount = parseDiskCount(field('1').size() > 4 ? std::string_view(field('1')).substr(4) : "");

    SetupTitle = capped(trimField(field('3')), 50);
    EndText = capped(trimField(field('4')), 100);
    DirectoryText = capped(trimField(field('5')), 100);

    GroupName = capped(trimField(field('6')), 50);
    // The added blank does not reach GroupFileName, which takes letters and digits only.
    if (GroupName.size() == 17) GroupName += ' ';
    std::string fileName;
    // "My Tools 2.0" is reduced to "MyTools20" and then cut to "MyTools2". A name without ASCII
    // letters or digits leaves the file name empty.
    for (char c : GroupName)
        if (isLetterOrDigit(c)) fileName += c;
    GroupFileName = capped(fileName, 8);

    ProgramText = capped(trimField(field('7')), 150);
    // Entries from an earlier load must go, because parseProgramList appends to the list.
    ProgramList.clear();

    DirectoryProposal = capped(withoutLeadingBlanks(trimField(field('8'))), 50);
    DiskPromptText = capped(trimField(field('9')), 100);
    CopyProgressText = capped(trimField(field('A')), 100);
    DiskLabel = capped(trimField(field('B')), 11);

    // Leading blanks have to go before the split, or the first blank would be found at position 0
    // and the program name would be empty.
    std::string followUp = withoutLeadingBlanks(trimField(field('C')));
    FollowUpParameters.clear();
    // "view.exe /p Log" gives the program "VIEW.EXE" and the parameters "/p Log", whose case is
    // kept.
    if (auto blank = followUp.find(' '); blank != std::string::npos) {
        FollowUpParameters = capped(followUp.substr(blank + 1), 50);
        followUp.resize(blank);
    }
    FollowUpProgram = capped(upperCased(followUp), 50);

    PreRunProgram = capped(withoutLeadingBlanks(trimField(field('D'))), 50);
}

// Splits "file(title);file(title)" into entries and appends them to ProgramList.
// "kolibant.exe(Lorimak)" becomes the file KOLIBANT.EXE with the title Lorimak. ProgramText itself
// is left unchanged.
void parseProgramList() {
    std::string text = ProgramText;
    if (text.empty() || text.back() != ';') text += ';';
    // Every round removes at least the first ";" and the text keeps ending with one, so the
    // loop ends after at most as many rounds as the text has characters.
    while (!text.empty()) {
        ProgramEntry entry;
        std::size_t separator = text.find(';');
        std::size_t open = text.find('(');
        // An item without a title gets an empty pair of parentheses, so the steps below see one
        // form only: "a;b(B);" becomes "a();b(B);". Comparing with the separator keeps a later
        // item's parenthesis from being taken for this one's.
        if (open == std::string::npos || separator < open) {
            text.insert(separator, "()");
            open = separator;
        }
        entry.File = text.substr(0, open);
        text.erase(0, open + 1);

        entry.File = upperCased(entry.File);
        if (entry.File.find('.') == std::string::npos) entry.File += ".EXE";
        entry.File = capped(entry.File, CountedStringCapacity);

        if (auto close = text.find(')'); close != std::string::npos) entry.Title = text.substr(0, close);
        // The title falls back to the file name before its first dot, in upper case: "a" becomes
        // the file A.EXE with the title A.
        if (entry.Title.empty()) entry.Title = entry.File.substr(0, entry.File.find('.'));
        entry.Title = capped(entry.Title, CountedStringCapacity);

        auto next = text.find(';');
        text.erase(0, next == std::string::npos ? text.size() : next + 1);
        ProgramList.push_back(std::move(entry));
    }
}

} // namespace setup
