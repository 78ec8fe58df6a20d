// setup-config: shows and changes the configuration record inside a setup program file.
//
//   setup-config show FILE
//   setup-config set FILE OUT KEY=VALUE...
#include "platform/Ansi.h"
#include "platform/ProgramFile.h"
#include "platform/SafeRewrite.h"
#include "setup/SettingsCarryOver.h"
#include "setup/SetupConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Usage = "Usage: setup-config show FILE\n"
                          "       setup-config set FILE OUT KEY=VALUE...\n"
                          "\n"
                          "show  prints every field of the configuration record in the setup program FILE:\n"
                          "      key, label and value.\n"
                          "set   writes a copy of FILE to OUT with the given fields changed (OUT may be FILE).\n"
                          "      KEY is the field's key, 1 to 9 or A to D; VALUE is UTF-8 text that Windows-1252\n"
                          "      can hold, at most as long as the field. The two characters \\n stand for a line\n"
                          "      break. Key 1 (number of disks) takes a number from 1 to 99; key 2 takes f (or F)\n"
                          "      for a flat copy, any other character rebuilds the disk's directories. A key may\n"
                          "      be given once.\n"
                          "\n"
                          "Fields:\n";

constexpr int ExitFileError = 1;
constexpr int ExitUsage = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "setup-config: %s\nTry 'setup-config --help'.\n", message.c_str());
    return ExitUsage;
}

void printUsage(std::FILE* out) {
    std::fputs(Usage, out);
    for (const auto& field : setup::SetupFields)
        std::fprintf(out, "  %c  %-22s at most %3zu characters\n", field.key, field.label, field.capacity);
    std::fputs("\nExit status: 0 on success, 1 when a file cannot be read, written or has no record,\n"
               "2 on wrong usage or a value that does not fit.\n",
               out);
}

// Only a regular file of at most the size of a program file is read: a FIFO never blocks the tool
// and a device never fills its memory.
bool readImage(const std::string& path, std::vector<unsigned char>& image) {
    auto bytes = setup::readRegularFile(AT_FDCWD, path, setup::ProgramFileReadLimit);
    if (!bytes) return false;
    image = std::move(*bytes);
    return true;
}

// The record's fields in the file, or a message on stderr.
std::optional<setup::FieldLocations> locate(const std::string& path, const std::vector<unsigned char>& image) {
    auto located = setup::locateSetupFields(image);
    if (located.locations) return located.locations;
    if (located.error == setup::LocateError::Missing)
        std::fprintf(stderr, "setup-config: %s has no field %c: it is not a setup program file\n", path.c_str(),
                     located.failedKey);
    else
        std::fprintf(stderr, "setup-config: %s holds field %c more than once; it cannot tell which to use\n",
                     path.c_str(), located.failedKey);
    return std::nullopt;
}

// A stored value as UTF-8 for the terminal: control characters (C0, DEL and the C1 range that
// Windows-1252 leaves undefined) are written as \xHH, so a file cannot send the terminal commands.
std::string shownValue(const std::string& value) {
    std::string shown;
    for (char c : value) {
        auto byte = static_cast<unsigned char>(c);
        char32_t codePoint = platform::ansiToCodePoint(byte);
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += platform::ansiToUtf8(std::string(1, c));
        }
    }
    return shown;
}

int show(const std::string& path) {
    std::vector<unsigned char> image;
    if (!readImage(path, image)) {
        std::fprintf(stderr, "setup-config: cannot read %s\n", path.c_str());
        return ExitFileError;
    }
    auto locations = locate(path, image);
    if (!locations) return ExitFileError;
    auto record = setup::readSetupRecord(image, *locations);
    for (std::size_t i = 0; i < setup::SetupFields.size(); ++i) {
        std::string value = record[i].substr(4);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        std::printf("%c  %-22s \"%s\"\n", setup::SetupFields[i].key, setup::SetupFields[i].label,
                    shownValue(value).c_str());
    }
    return 0;
}

// The stored value of one assignment, or a message.
std::optional<std::string> storedValue(const setup::SetupFieldInfo& field, const std::string& utf8,
                                       std::string& error) {
    auto value = platform::utf8ToAnsi(utf8);
    if (!value) {
        error = std::string("the value of field ") + field.key + " holds a character that Windows-1252 cannot hold";
        return std::nullopt;
    }
    // The setup program copies flat only for a lower-case "f"; an upper-case one means the same.
    if (field.key == '2' && *value == "F") *value = "f";
    if (field.key == '1') {
        // The setup program reads the whole field as a number, so a single digit gets a leading zero.
        bool digits =
            !value->empty() && value->size() <= 2 && value->find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(*value) < 1) {
            error = "field 1 (Disketten-Anzahl) takes a number from 1 to 99, not \"" + utf8 + "\"";
            return std::nullopt;
        }
        if (value->size() == 1) value->insert(0, "0");
    }
    if (value->size() > field.capacity) {
        error = std::string("the value of field ") + field.key + " (" + field.label + ") has " +
                std::to_string(value->size()) + " characters; the field holds at most " +
                std::to_string(field.capacity);
        return std::nullopt;
    }
    value->resize(field.capacity, ' ');
    return value;
}

// Puts the values into their fields of `image`; returns the byte ranges written.
std::vector<std::pair<std::size_t, std::size_t>> putValues(std::vector<unsigned char>& image,
                                                           const setup::FieldLocations& locations,
                                                           const std::map<char, std::string>& values) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < setup::SetupFields.size(); ++i) {
        auto value = values.find(setup::SetupFields[i].key);
        if (value == values.end()) continue;
        const std::size_t at = locations.offsets[i] + 5;
        std::copy(value->second.begin(), value->second.end(), image.begin() + std::ptrdiff_t(at));
        ranges.emplace_back(at, at + value->second.size());
    }
    return ranges;
}

bool sameLocations(const std::vector<unsigned char>& image, const setup::FieldLocations& locations) {
    auto located = setup::locateSetupFields(image);
    return located.locations && located.locations->offsets == locations.offsets;
}

// Writes `image` beside `outPath` under a name of its own and renames it over `outPath`.
bool writeCopy(const std::vector<unsigned char>& image, mode_t mode, const std::string& outPath) {
    std::string temporary = outPath + ".setup-config-XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    bool written = ::fchmod(descriptor, mode) == 0;
    for (std::size_t done = 0; written && done < image.size();) {
        ssize_t count = ::write(descriptor, image.data() + done, image.size() - done);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += std::size_t(count);
    }
    written = (::close(descriptor) == 0) && written;
    if (!written || !platform::commitReplacement(temporary, outPath)) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

int set(const std::string& path, const std::string& outPath, const std::vector<std::string>& assignments) {
    std::map<char, std::string> values;
    for (const auto& assignment : assignments) {
        auto equals = assignment.find('=');
        if (equals == std::string::npos) return usageError("expected KEY=VALUE, not \"" + assignment + "\"");
        std::string key = assignment.substr(0, equals);
        const setup::SetupFieldInfo* field = key.size() == 1 ? setup::findSetupField(key[0]) : nullptr;
        if (!field) return usageError("unknown key \"" + key + "\"; the keys are 1 to 9 and A to D");
        std::string error;
        auto value = storedValue(*field, assignment.substr(equals + 1), error);
        if (!value) return usageError(error);
        if (values.count(field->key))
            return usageError(std::string("field ") + field->key + " is given more than once");
        values[field->key] = *value;
    }

    std::vector<unsigned char> image;
    struct stat info {};
    if (!readImage(path, image) || ::stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "setup-config: cannot read %s\n", path.c_str());
        return ExitFileError;
    }
    auto locations = locate(path, image);
    if (!locations) return ExitFileError;
    // Each value alone, then all together: a value that holds the start of a field (its length
    // byte, the marker and a key) would give the record a second copy of that field, and the setup
    // program would not find its record and use its defaults.
    // Only the bytes around a changed value can start a field or stop being one, so each check looks
    // there alone and the image is scanned once however large it is.
    for (const auto& [key, value] : values) {
        const auto at =
            image.begin() + std::ptrdiff_t(locations->offsets[setup::findSetupField(key) - &setup::SetupFields[0]] + 5);
        const std::vector<unsigned char> before(at, at + std::ptrdiff_t(value.size()));
        const bool kept = setup::keepsFieldLocations(image, *locations, putValues(image, *locations, {{key, value}}));
        std::copy(before.begin(), before.end(), at);
        if (!kept)
            return usageError(std::string("the value of field ") + key +
                              " holds the start of a stored field (length byte, E1 E2 E3, key); "
                              "the setup program could not find its record");
    }
    auto& changed = image;
    if (!setup::keepsFieldLocations(changed, *locations, putValues(changed, *locations, values)))
        return usageError("the values together hold the start of a stored field; "
                          "the setup program could not find its record");

    if (!writeCopy(changed, info.st_mode & 0777, outPath)) {
        std::fprintf(stderr, "setup-config: cannot write %s\n", outPath.c_str());
        return ExitFileError;
    }
    // What was written is read back as the setup program will read it.
    std::vector<unsigned char> written;
    if (!readImage(outPath, written) || written != changed || !sameLocations(written, *locations)) {
        std::fprintf(stderr, "setup-config: %s does not read back as written\n", outPath.c_str());
        return ExitFileError;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        printUsage(stdout);
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == "show") return show(arguments[1]);
    if (arguments.size() >= 4 && arguments[0] == "set")
        return set(arguments[1], arguments[2], std::vector<std::string>(arguments.begin() + 3, arguments.end()));
    if (!arguments.empty() && arguments[0] == "set")
        return usageError("set needs FILE, OUT and at least one KEY=VALUE");
    if (!arguments.empty() && arguments[0] == "show") return usageError("show needs exactly one FILE");
    return usageError(arguments.empty() ? "no command given" : "unknown command \"" + arguments[0] + "\"");
}
