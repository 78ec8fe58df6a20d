/*
 * Turns the stored bytes of diary and points month files into entries, and entries back into
 * stored bytes. A file is found by its name, read whole, decoded in one go and then cut up, a
 * diary along its blocks and points by a fixed record size. Each stored pair yields a plain byte
 * and a tag: the plain bytes give day and content, the tags give the restarts. Storing an entry
 * needs those restarts again, so an entry built elsewhere must have them filled in first.
 */
#include "MonthFileEntries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/SafeRewrite.h"
#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

namespace lorimak_export {

namespace {

// Counted in plain bytes: a block takes 200 bytes in the file, and an entry fills whole blocks.
constexpr int BlockPlain = 100;
// The mark "*;*", the day and a zero byte stand before the text.
constexpr int HeaderSize = 5;

// Index i means the same stored pair in both members, so a position found in the text also finds
// its tag.
struct DecodedFile {
    std::string plain;
    std::vector<uint8_t> tags;
};

// Callers pass the pairs of whole blocks or records, which keeps a cut-off tail out. decodeRecord
// works in place and leaves the plain bytes in the front half, so the tags are taken from `stored`
// and not from the decoded copy.
DecodedFile decode(const std::string& stored, size_t pairs) {
    DecodedFile file;
    file.plain = stored.substr(0, 2 * pairs);
    decodeRecord(file.plain.data(), int(file.plain.size()));
    file.plain.resize(pairs);
    file.tags.resize(pairs);
    for (size_t i = 0; i < pairs; ++i) file.tags[i] = uint8_t(stored[2 * i]);
    return file;
}

// The positions where the tags of pairs [begin, end) start again at 0, relative to begin; false when
// the tags cannot come from pieces encoded from tag 0 on (an unshifted pair, a jump).
bool tagRestarts(const std::vector<uint8_t>& tags, size_t begin, size_t end, std::vector<int>& restarts) {
    restarts.clear();
    for (size_t i = begin; i < end; ++i) {
        // The wrap from TagCycle - 1 to 0 counts as going on, not as a restart. Tags 0, 1, 2, 0, 1
        // give the restarts 0 and 3 if TagCycle is larger than 3.
        const bool continues = i > begin && tags[i] == (tags[i - 1] + 1) % TagCycle;
        if (continues) continue;
        if (tags[i] != 0) return false;
        restarts.push_back(int(i - begin));
    }
    return true;
}

std::string encodeWithRestarts(std::string plain, const std::vector<int>& restarts) {
    // The pieces must cover the entry from its first byte without gap or overlap, so the restarts
    // begin with 0, rise strictly and stay inside `plain`. An empty result tells the caller that
    // they do not.
    if (restarts.empty() || restarts.front() != 0) return {};
    for (size_t i = 1; i < restarts.size(); ++i)
        if (restarts[i] <= restarts[i - 1]) return {};
    if (restarts.back() >= int(plain.size())) return {};
    std::string stored;
    stored.reserve(2 * plain.size());
    for (size_t i = 0; i < restarts.size(); ++i) {
        const size_t begin = size_t(restarts[i]);
        const size_t end = i + 1 < restarts.size() ? size_t(restarts[i + 1]) : plain.size();
        std::string piece = plain.substr(begin, end - begin);
        // The plain length is taken before the buffer doubles, since encodeRecord writes two bytes
        // for each plain one into the same buffer. With restarts 0 and 200, an entry of 300 bytes
        // becomes pieces of 400 and 200 stored bytes.
        const int n = int(piece.size());
        piece.resize(2 * piece.size());
        encodeRecord(piece.data(), n);
        stored += piece;
    }
    return stored;
}

std::string where(const MonthOfFile& file, size_t pairPosition) {
    return std::filesystem::path(file.path).filename().string() + " at byte " + std::to_string(2 * pairPosition);
}

} // namespace

bool readWhole(const std::string& path, std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::openRegularFileForReading(path), std::fclose);
    if (!file) return false;
    bytes.clear();
    char chunk[64 * 1024];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) {
        if (bytes.size() + n > MonthFileSizeLimit) return false;
        bytes.append(chunk, n);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so a
    // half-read file does not pass as a whole one.
    return std::ferror(file.get()) == 0;
}

std::vector<MonthOfFile> monthFilesIn(const std::string& directory, const std::string& extension) {
    std::vector<MonthOfFile> files;
    std::error_code error;
    // A directory that cannot be opened sets `error` and gives an empty list.
    for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = item.path().filename().string();
        const auto parsed = ParseMonthFileName(name, extension);
        if (parsed) files.push_back({parsed->month, parsed->storedYear, item.path(), item.is_regular_file(error)});
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool readDiaryEntries(const MonthOfFile& file, std::vector<DiaryEntry>& entries, std::vector<std::string>& problems) {
    std::string stored;
    if (!readWhole(file.path, stored)) return false;
    const size_t blocks = stored.size() / (2 * BlockPlain);
    if (stored.size() % (2 * BlockPlain) != 0)
        problems.push_back(where(file, blocks * BlockPlain) + ": a block cut off, left out");
    const DecodedFile decoded = decode(stored, blocks * BlockPlain);
    const std::string& plain = decoded.plain;
    int position = 0;
    size_t block = 0;
    while (block < blocks) {
        const size_t begin = block * BlockPlain;
        const bool head = plain.compare(begin, 3, "*;*") == 0;
        // An entry runs up to and with the first block whose last byte is zero; the next head begins a
        // new one in any case.
        size_t end = begin + BlockPlain;
        // A last byte other than zero means that the text goes on in the next block. A text of 95
        // bytes fills its block exactly (5 + 95), so a block of zeros follows and belongs to the
        // same entry.
        for (size_t b = block + 1; plain[end - 1] != '\0' && b < blocks; ++b) {
            if (plain.compare(b * BlockPlain, 3, "*;*") == 0) break;
            end = (b + 1) * BlockPlain;
        }
        block = end / BlockPlain;
        // Counted before the checks, so what is left out keeps its place and the entries after it
        // keep theirs.
        const int thisPosition = position++;
        if (!head) {
            problems.push_back(where(file, begin) + ": blocks outside an entry, left out");
            continue;
        }
        DiaryEntry entry;
        entry.day = uint8_t(plain[begin + 3]);
        entry.month = file.month;
        entry.storedYear = file.storedYear;
        entry.position = thisPosition;
        const size_t textEnd = plain.find('\0', begin + HeaderSize);
        entry.text = plain.substr(begin + HeaderSize, textEnd - begin - HeaderSize);
        const bool soundHead = plain[begin + 4] == '\0' && entry.day >= 1 && entry.day <= 31;
        // The last byte is tested first: when it is zero, `textEnd` lies inside the entry and the
        // range for all_of is valid. Otherwise the search may have run into a later entry or found
        // nothing.
        const bool soundEnd =
            plain[end - 1] == '\0' &&
            std::all_of(plain.begin() + long(textEnd), plain.begin() + long(end), [](char c) { return c == '\0'; });
        if (!soundHead || !soundEnd) {
            problems.push_back(where(file, begin) + ": a damaged entry, left out");
            continue;
        }
        if (!tagRestarts(decoded.tags, begin, end, entry.restarts)) {
            problems.push_back(where(file, begin) + ": an entry stored in an unknown form, left out");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool readPointsEntries(const MonthOfFile& file, std::vector<PointsEntry>& entries, std::vector<std::string>& problems) {
    std::string stored;
    if (!readWhole(file.path, stored)) return false;
    const size_t records = stored.size() / (2 * PointsRecordSize);
    if (stored.size() % (2 * PointsRecordSize) != 0)
        problems.push_back(where(file, records * PointsRecordSize) + ": a record cut off, left out");
    const DecodedFile decoded = decode(stored, records * PointsRecordSize);
    for (size_t r = 0; r < records; ++r) {
        const size_t begin = r * PointsRecordSize;
        PointsEntry entry;
        // Byte 0 of a record is the day and the scores follow it. Records have one length, so a
        // bad one does not shift those after it.
        entry.day = uint8_t(decoded.plain[begin]);
        entry.month = file.month;
        entry.storedYear = file.storedYear;
        entry.position = int(r);
        std::memcpy(entry.values, decoded.plain.data() + begin + 1, CategoryCount);
        if (entry.day < 1 || entry.day > 31) {
            problems.push_back(where(file, begin) + ": a record with day " + std::to_string(entry.day) + ", left out");
            continue;
        }
        if (!tagRestarts(decoded.tags, begin, begin + PointsRecordSize, entry.restarts)) {
            problems.push_back(where(file, begin) + ": a record stored in an unknown form, left out");
            continue;
        }
        entries.push_back(entry);
    }
    return true;
}

std::string storedDiaryEntry(const DiaryEntry& entry) {
    // A zero byte in the text would end it early when read back, so such an entry is refused.
    if (entry.day < 1 || entry.day > 31 || entry.text.find('\0') != std::string::npos) return {};
    std::string plain = "*;*";
    plain += char(entry.day);
    plain += '\0';
    plain += entry.text;
    // Adds 1 to 100 zeros, never none, because the reader needs a zero as the last byte. A text of
    // 10 bytes gets 85 zeros, one of 95 bytes gets 100.
    plain.append(BlockPlain - plain.size() % BlockPlain, '\0');
    return encodeWithRestarts(std::move(plain), entry.restarts);
}

std::string storedPointsEntry(const PointsEntry& entry) {
    if (entry.day < 1 || entry.day > 31) return {};
    std::string plain(1, char(entry.day));
    plain.append(reinterpret_cast<const char*>(entry.values), CategoryCount);
    return encodeWithRestarts(std::move(plain), entry.restarts);
}

} // namespace lorimak_export
