#include "MergeFile.h"

namespace {

struct MergeColumn {
    int flag; // index of the field's flag
    const char* header;
    AddressField field;
};

// The columns in the order they are written, which is not the order of the flags.
constexpr MergeColumn Columns[MergeFieldCount] = {
    {0, "Anrede", AddressFields::Anrede},   {1, "Name", AddressFields::Name},  {2, "Zusatz1", AddressFields::Zusatz1},
    {3, "Zusatz2", AddressFields::Zusatz2}, {4, "PLZ", AddressFields::Plz},    {5, "Ort", AddressFields::Ort},
    {6, "Strasse", AddressFields::Strasse}, {10, "Land", AddressFields::Land}, {7, "Telefon", AddressFields::Telefon},
    {8, "Telefax", AddressFields::Telefax}, {9, "BTX", AddressFields::Btx},
};

// A value holding the separator, a quote or a line end is written in quotes, its quotes doubled, so
// that a word processor reads it as one field; every other value is written as stored.
std::string quoted(std::string value) {
    if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
    std::string text = "\"";
    for (char c : value) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

template <typename ValueOf> std::string line(const MergeFlags& flags, ValueOf valueOf) {
    std::string text;
    for (const auto& column : Columns)
        if (flags[size_t(column.flag)]) text += quoted(valueOf(column)) + ";";
    if (!text.empty()) text.replace(text.size() - 1, 1, "\r\n");
    return text;
}

} // namespace

std::string MergeFileContent(const MergeFlags& flags, const std::vector<AddressRecord>& records) {
    std::string content = line(flags, [](const MergeColumn& column) { return std::string(column.header); });
    for (const auto& record : records)
        content += line(flags, [&](const MergeColumn& column) { return record.text(column.field); });
    return content;
}
