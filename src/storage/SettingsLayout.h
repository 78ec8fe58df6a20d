// The layout of the settings block, written once: every field with its name, offset, size, kind,
// default and the number of its entry in the program file's offset table. The block's offsets,
// the default block, the settings tool and the FontRecord's value offsets all come from here.
// All numbers little-endian, 16-bit fields signed, texts ANSI, zero-terminated and zero-filled.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

constexpr int SettingsBlockSize = 406;

// The persisted fields in the order of the program file's offset table, which is also the order
// of the fields in the block.
enum SettingEntry : int {
    EntryUserName = 0,
    EntryStoredPassword = 1,
    EntryBackgroundIndex = 2,
    EntryLinesPerPage = 3, // 3 to 8: the six print layout values
    EntryLabelCount = 4,
    EntryLabelLength = 5,
    EntryLeftMargin = 6,
    EntryTopMargin = 7,
    EntryLetterFormat = 8,
    EntryZodiacSign = 9,
    EntryShowConfirmations = 10,
    EntryEndQuery = 11,
    EntryShowTitle = 12,
    EntryColourBackground = 13,
    EntryGridLines = 14,
    EntryChartStyle = 15,
    EntryShowName = 16,
    EntryShowCurrentDay = 17,
    EntryMergeFields = 18, // 18 to 28: the eleven merge flags
    EntryDiaryFont = 29,
    EntryPrintFonts = 30,
    SettingEntryCount = 31,
};

// A FontRecord: a face name of 40 bytes, then five signed 16-bit values.
namespace FontRecord {
constexpr int FaceSize = 40;
constexpr int Height = FaceSize;
constexpr int Width = Height + 2;
constexpr int Weight = Width + 2;     // 400 normal, 700 bold
constexpr int Italic = Weight + 2;    // 0 or 1
constexpr int Underline = Italic + 2; // 0 or 1
constexpr int Size = Underline + 2;

struct Value {
    std::string_view name;
    int offset;
};
// The values after the face, in record order.
constexpr Value Values[] = {
    {"height", Height}, {"width", Width}, {"weight", Weight}, {"italic", Italic}, {"underline", Underline},
};
} // namespace FontRecord

namespace settings {

enum class FieldKind { Text, Int16, Font, Fonts };

struct FontDefault {
    std::string_view face;
    int height, width, weight, italic, underline;
};

struct Field {
    std::string_view name;
    SettingEntry entry;
    int offset; // in the block
    int size;   // in bytes
    FieldKind kind;
    // The default: `number` for Int16, `text` for Text, one FontDefault per record for Font and Fonts.
    int number = 0;
    std::string_view text = {};
    std::span<const FontDefault> fonts = {};
};

// Rows of the table by kind.
constexpr Field textField(std::string_view name, SettingEntry entry, int offset, int size, std::string_view text) {
    return {name, entry, offset, size, FieldKind::Text, 0, text};
}
constexpr Field numberField(std::string_view name, SettingEntry entry, int offset, int number) {
    return {name, entry, offset, 2, FieldKind::Int16, number};
}
constexpr Field fontField(std::string_view name, SettingEntry entry, int offset, std::span<const FontDefault> fonts) {
    FieldKind kind = fonts.size() == 1 ? FieldKind::Font : FieldKind::Fonts;
    return {name, entry, offset, int(fonts.size()) * FontRecord::Size, kind, 0, {}, fonts};
}

inline constexpr FontDefault DiaryFontDefault[] = {{"System,16,7", 16, 7, 400, 0, 0}};
// One per TextKind, in TextKind order; also what "Standard-F&onts" puts back.
inline constexpr FontDefault DefaultPrintFonts[] = {
    {"Roman (TrueType)", 16, 0, 400, 0, 0}, {"Roman (TrueType)", 25, 0, 700, 0, 0},
    {"Roman (TrueType)", 16, 0, 700, 0, 0}, {"Roman (TrueType)", 14, 0, 400, 0, 0},
    {"Roman (TrueType)", 17, 0, 700, 0, 0},
};

// Every field of the block, in block order.
inline constexpr Field Fields[] = {
    textField("UserName", EntryUserName, 0, 26, "kein Name vergeben"),
    textField("StoredPassword", EntryStoredPassword, 26, 26, ""), // all zero: no password yet
    numberField("BackgroundIndex", EntryBackgroundIndex, 52, 1),
    numberField("LinesPerPage", EntryLinesPerPage, 54, 50),
    numberField("LabelCount", EntryLabelCount, 56, 5),
    numberField("LabelLength", EntryLabelLength, 58, 40),
    numberField("LeftMargin", EntryLeftMargin, 60, 15),
    numberField("TopMargin", EntryTopMargin, 62, 15),
    numberField("LetterFormat", EntryLetterFormat, 64, 0),
    numberField("ZodiacSign", EntryZodiacSign, 66, 0),
    numberField("ShowConfirmations", EntryShowConfirmations, 68, 1),
    numberField("EndQuery", EntryEndQuery, 70, 1),
    numberField("ShowTitle", EntryShowTitle, 72, 1),
    numberField("ColourBackground", EntryColourBackground, 74, 1),
    numberField("GridLines", EntryGridLines, 76, 1),
    numberField("ChartStyle", EntryChartStyle, 78, 1),
    numberField("ShowName", EntryShowName, 80, 1),
    numberField("ShowCurrentDay", EntryShowCurrentDay, 82, 1),
    numberField("MergeAnrede", SettingEntry(EntryMergeFields + 0), 84, 1),
    numberField("MergeName", SettingEntry(EntryMergeFields + 1), 86, 1),
    numberField("MergeZusatz1", SettingEntry(EntryMergeFields + 2), 88, 0),
    numberField("MergeZusatz2", SettingEntry(EntryMergeFields + 3), 90, 0),
    numberField("MergePLZ", SettingEntry(EntryMergeFields + 4), 92, 1),
    numberField("MergeOrt", SettingEntry(EntryMergeFields + 5), 94, 1),
    numberField("MergeStrasse", SettingEntry(EntryMergeFields + 6), 96, 1),
    numberField("MergeTelefon", SettingEntry(EntryMergeFields + 7), 98, 0),
    numberField("MergeTelefax", SettingEntry(EntryMergeFields + 8), 100, 0),
    numberField("MergeBTX", SettingEntry(EntryMergeFields + 9), 102, 0),
    numberField("MergeLand", SettingEntry(EntryMergeFields + 10), 104, 0),
    fontField("DiaryFont", EntryDiaryFont, 106, DiaryFontDefault),
    fontField("PrintFonts", EntryPrintFonts, 156, DefaultPrintFonts),
};

constexpr const Field& field(SettingEntry entry) { return Fields[entry]; }

// Offsets of the fields that the program reads by name.
constexpr int UserName = field(EntryUserName).offset;
constexpr int StoredPassword = field(EntryStoredPassword).offset;
constexpr int TextFieldSize = field(EntryUserName).size; // UserName and StoredPassword
constexpr int BackgroundIndex = field(EntryBackgroundIndex).offset;
constexpr int LinesPerPage = field(EntryLinesPerPage).offset;
constexpr int LabelCount = field(EntryLabelCount).offset;
constexpr int LabelLength = field(EntryLabelLength).offset;
constexpr int LeftMargin = field(EntryLeftMargin).offset;
constexpr int TopMargin = field(EntryTopMargin).offset;
constexpr int LetterFormat = field(EntryLetterFormat).offset;
constexpr int ZodiacSign = field(EntryZodiacSign).offset;
constexpr int ShowConfirmations = field(EntryShowConfirmations).offset;
constexpr int EndQuery = field(EntryEndQuery).offset;
constexpr int ShowTitle = field(EntryShowTitle).offset;
constexpr int ColourBackground = field(EntryColourBackground).offset;
constexpr int GridLines = field(EntryGridLines).offset;
constexpr int ChartStyle = field(EntryChartStyle).offset;
constexpr int ShowName = field(EntryShowName).offset;
constexpr int ShowCurrentDay = field(EntryShowCurrentDay).offset;
constexpr int MergeFields = field(EntryMergeFields).offset; // eleven 16-bit flags
constexpr int DiaryFont = field(EntryDiaryFont).offset;     // one FontRecord
constexpr int PrintFonts = field(EntryPrintFonts).offset;   // five FontRecords

// ---- What a change of the table must keep ----------------------------------------------------------

// One row per entry, each at its entry's place.
constexpr bool rowsFollowTheEntries() {
    if (std::size(Fields) != SettingEntryCount) return false;
    for (int i = 0; i < SettingEntryCount; ++i)
        if (Fields[i].entry != i) return false;
    return true;
}
// The fields cover the block from its first to its last byte, each starting where the one before ends.
constexpr bool fieldsTileTheBlock() {
    int end = 0;
    for (const Field& f : Fields) {
        if (f.offset != end || f.size <= 0) return false;
        end = f.offset + f.size;
    }
    return end == SettingsBlockSize;
}
// Each default fits its field and suits its kind.
constexpr bool defaultsFitTheirFields() {
    for (const Field& f : Fields) {
        switch (f.kind) {
        case FieldKind::Text:
            if (f.text.size() >= size_t(f.size) || !f.fonts.empty()) return false;
            break;
        case FieldKind::Int16:
            if (f.size != 2 || f.number < -32768 || f.number > 32767 || !f.fonts.empty()) return false;
            break;
        case FieldKind::Font:
        case FieldKind::Fonts:
            if (f.fonts.empty() || f.size != int(f.fonts.size()) * FontRecord::Size) return false;
            for (const FontDefault& font : f.fonts)
                if (font.face.size() >= size_t(FontRecord::FaceSize)) return false;
            break;
        }
    }
    return true;
}
static_assert(rowsFollowTheEntries(), "the settings fields must be listed in entry order, one per entry");
static_assert(fieldsTileTheBlock(), "the settings fields must cover the block without gaps or overlaps");
static_assert(defaultsFitTheirFields(), "a settings default does not fit its field");
static_assert(FontRecord::Size == 50);

// ---- The default block -----------------------------------------------------------------------------

using Block = std::array<unsigned char, SettingsBlockSize>;

constexpr void putNumber(Block& block, int offset, int value) {
    block[size_t(offset)] = static_cast<unsigned char>(value & 0xFF);
    block[size_t(offset) + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

constexpr void putText(Block& block, int offset, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) block[size_t(offset) + i] = static_cast<unsigned char>(text[i]);
}

constexpr void putFont(Block& block, int offset, const FontDefault& font) {
    putText(block, offset, font.face);
    putNumber(block, offset + FontRecord::Height, font.height);
    putNumber(block, offset + FontRecord::Width, font.width);
    putNumber(block, offset + FontRecord::Weight, font.weight);
    putNumber(block, offset + FontRecord::Italic, font.italic);
    putNumber(block, offset + FontRecord::Underline, font.underline);
}

// The block as a new program file carries it.
constexpr Block defaultBlock() {
    Block block{};
    for (const Field& f : Fields) {
        switch (f.kind) {
        case FieldKind::Text:
            putText(block, f.offset, f.text);
            break;
        case FieldKind::Int16:
            putNumber(block, f.offset, f.number);
            break;
        case FieldKind::Font:
        case FieldKind::Fonts:
            for (size_t k = 0; k < f.fonts.size(); ++k)
                putFont(block, f.offset + int(k) * FontRecord::Size, f.fonts[k]);
            break;
        }
    }
    return block;
}

} // namespace settings
