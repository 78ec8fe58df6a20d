/*
 * Locates the settings section in a program file's bytes and turns block-relative fields into
 * changes at absolute file positions. The fields are all checked before the single replacement
 * call, so one bad field leaves the file as it was.
 */
#include "SettingsFile.h"

#include "platform/ProgramFile.h"

namespace settingsfile {

std::optional<uint64_t> findBlockPosition(const std::vector<unsigned char>& file) {
    auto section = platform::findSection(file, SectionName);
    if (!section || section->size != uint64_t(SettingsBlockSize)) return std::nullopt;
    return section->position;
}

std::optional<uint64_t> writeBlockFields(const std::string& path, const std::vector<FieldBytes>& fields) {
    auto content = platform::readFileBytes(path);
    if (!content) return std::nullopt;
    auto position = findBlockPosition(*content);
    if (!position) return std::nullopt;
    std::vector<platform::ByteChange> changes;
    for (const auto& field : fields) {
        // Offset 404 with two bytes ends exactly at 406 and passes; 405 with two is refused.
        if (field.offset < 0 || field.offset + int(field.bytes.size()) > SettingsBlockSize) return std::nullopt;
        changes.push_back({*position + uint64_t(field.offset), field.bytes});
    }
    if (!platform::replaceFileBytes(path, changes)) return std::nullopt;
    return position;
}

} // namespace settingsfile
