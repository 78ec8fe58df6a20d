// setup-config: shows and changes the configuration record inside a setup program file.
//
//   setup-config show FILE
//   setup-config set FILE OUT KEY=VALUE...
#include "platform/Ansi.h"
#include "platform/SafeRewrite.h"
#include "setup/SetupConfig.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const Usage =
    "Usage: setup-config show FILE\n"
    "       setup-config set FILE OUT KEY=VALUE...\n"
    "\n"
    "show  prints every field of the configuration record in the setup program FILE:\n"
    "      key, label and value.\n"
    "set   writes a copy of FILE to OUT with the given fields changed (OUT may be FILE).\n"
    "      KEY is the field's key, 1 to 9 or A to D; VALUE is UTF-8 text that Windows-1252\n"
    "      can hold, at most as long as the field. The two characters \\n stand for a line\n"
    "      break. Key 1 (number of disks) takes a number from 1 to 99.\n"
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

bool readImage(const std::string& path, std::vector<unsigned char>& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The record's fields in the file, or a message on stderr.
std::optional<setup::FieldLocations> locate(const std::string& path,
                                            const std::vector<unsigned char>& image) {
    auto located = setup::locateSetupFields(image);
    if (located.locations) return located.locations;
    if (located.error == setup::LocateError::Missing)
        std::fprintf(stderr, "setup-config: %s has no field %c: it is not a setup program file\n",
                     path.c_str(), located.failedKey);
    else
        std::fprintf(stderr, "setup-config: %s holds field %c more than once; it cannot tell which to use\n",
                     path.c_str(), located.failedKey);
    return std::nullopt;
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
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        std::printf("%c  %-22s \"%s\"\n", setup::SetupFields[i].key, setup::SetupFields[i].label,
                    platform::ansiToUtf8(value).c_str());
    }
    return 0;
}

// The stored value of one assignment, or a message.
std::optional<std::string> storedValue(const setup::SetupFieldInfo& field, const std::string& utf8,
                                       std::string& error) {
    auto value = platform::utf8ToAnsi(utf8);
    if (!value) {
        error = std::string("the value of field ") + field.key +
                " holds a character that Windows-1252 cannot hold";
        return std::nullopt;
    }
    if (field.key == '1') {
        // The setup program reads the whole field as a number, so a single digit gets a leading zero.
        bool digits = !value->empty() && value->size() <= 2 &&
                      value->find_first_not_of("0123456789") == std::string::npos;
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
    for (std::size_t i = 0; i < setup::SetupFields.size(); ++i) {
        auto value = values.find(setup::SetupFields[i].key);
        if (value == values.end()) continue;
        std::copy(value->second.begin(), value->second.end(),
                  image.begin() + std::ptrdiff_t(locations->offsets[i] + 5));
    }

    std::string temporary = outPath + ".setup-config.tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    out.close();
    if (!out || ::chmod(temporary.c_str(), info.st_mode & 0777) != 0 ||
        !platform::commitReplacement(temporary, outPath)) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "setup-config: cannot write %s\n", outPath.c_str());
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
        return set(arguments[1], arguments[2],
                   std::vector<std::string>(arguments.begin() + 3, arguments.end()));
    if (!arguments.empty() && arguments[0] == "set")
        return usageError("set needs FILE, OUT and at least one KEY=VALUE");
    if (!arguments.empty() && arguments[0] == "show") return usageError("show needs exactly one FILE");
    return usageError(arguments.empty() ? "no command given" : "unknown command \"" + arguments[0] + "\"");
}
