// lorimak-export: the diary, the points and the addresses of a program directory in formats that other
// programs read, and the JSON export read back into month files.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AddressExport.h"
#include "CalendarExport.h"
#include "Export.h"
#include "platform/Paths.h"

namespace {

const char* const Usage =
    "Usage: lorimak-export diary [--from YYYY-MM] [--to YYYY-MM] [--format text|markdown|json] [-o FILE] DIR\n"
    "       lorimak-export points [--from YYYY-MM] [--to YYYY-MM] [--format csv|json] [-o FILE] DIR\n"
    "       lorimak-export addresses [--format vcard|csv|ics] [-o FILE] DIR\n"
    "       lorimak-export import --format json [--replace] FILE DIR\n"
    "DIR is the diary's program directory. The export goes to standard output or to FILE.\n"
    "An import never replaces a day's entry that DIR has already, unless --replace is given.\n"
    "An import with any problem (a malformed entry, a day twice, a text longer than the diary editor\n"
    "holds or with a line longer than it keeps) changes nothing; import --skip-long-texts skips and\n"
    "names the days whose text the editor cannot hold instead.\n"
    "Exit status: 0 done, 1 something was left out or failed (named on standard error), 2 wrong usage.\n";

// Returns the exit status for wrong usage, so main can report and leave in one statement.
int usage(const std::string& problem) {
    std::fprintf(stderr, "lorimak-export: %s\n%s", problem.c_str(), Usage);
    return 2;
}

// What the command line says, collected before it is judged: options may stand before or after the
// operands. `format` stays text because its valid values depend on the command; empty means that
// none was given.
struct Arguments {
    std::string command;
    std::string format;
    std::string outputFile;
    bool replace = false;
    bool skipLongTexts = false;
    lorimak_export::MonthRange range;
    std::vector<std::string> operands;
};

bool writeOutput(const std::string& text, const std::string& file) {
    // An empty name means standard output. The flush belongs to the test, since buffered bytes may
    // fail to be written only then, for instance on a full disk.
    if (file.empty())
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing writes out what is still buffered and sets the stream's fail state on an error, so
    // the result is taken after it.
    out.close();
    return bool(out);
}

// An export of many decades is some tens of MB; what is larger is no export.
constexpr size_t InputSizeLimit = size_t(512) << 20;

// The document of an import: a regular file, or a pipe (standard input, a process substitution); a
// directory or a device is not read.
bool readInput(const std::string& path, std::string& text) {
    // Opening a pipe by name can wait until a writer opens it. The kind is then checked on the
    // open file and not on the path, so the file that was checked is the one that is read.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)))
        return false;
    char chunk[64 * 1024];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) {
        // Tested before the chunk is appended, so `text` never grows past the limit even when a
        // pipe keeps on delivering. `text` is appended to, not cleared, so the caller passes an
        // empty string.
        if (text.size() + n > InputSizeLimit) return false;
        text.append(chunk, n);
    }
    return std::ferror(file.get()) == 0;
}

// Names the problems first and writes the output in any case, so an export with a damaged entry
// still delivers the rest. The status is then 1, as it is when the output cannot be written.
int finish(const lorimak_export::Result& result, const std::string& outputFile) {
    for (const auto& problem : result.problems) std::fprintf(stderr, "lorimak-export: %s\n", problem.c_str());
    if (!writeOutput(result.output, outputFile)) {
        std::fprintf(stderr, "lorimak-export: cannot write %s\n",
                     outputFile.empty() ? "the output" : outputFile.c_str());
        return 1;
    }
    return result.problems.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    Arguments args;
    args.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves the loop's `i` past it, so it is not read
        // again as an option or operand. Whatever follows is taken, even if it begins with a dash;
        // null means that the command line ended.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (arg == "--format" || arg == "-o" || arg == "--from" || arg == "--to") {
            const char* given = value(arg.c_str());
            if (!given) return usage(arg + " needs a value");
            if (arg == "--format") {
                args.format = given;
            } else if (arg == "-o") {
                args.outputFile = given;
            } else {
                // The month becomes a key that MonthRange compares: 2024-03 gives 2024 * 12 + 2 =
                // 24290, the same as month 3 with stored year 124 in a file.
                const auto month = lorimak_export::parseMonth(given);
                if (!month) return usage(arg + " takes a month as YYYY-MM, not " + given);
                (arg == "--from" ? args.range.from : args.range.to) = *month;
            }
        } else if (arg == "--replace") {
            args.replace = true;
        } else if (arg == "--skip-long-texts") {
            // Only noted here; whether it suits the command is checked after the loop.
            args.skipLongTexts = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is not caught here and counts as an operand.
            return usage("unknown option " + arg);
        } else {
            args.operands.push_back(arg);
        }
    }
    // Can be checked only now, as --to may come before --from. Equal months pass, because both
    // ends are inclusive, and select a single month.
    if (args.range.from > args.range.to) return usage("--from names a month after --to");
    if (args.skipLongTexts && args.command != "import") return usage("--skip-long-texts belongs to import");
    if (args.command == "diary" || args.command == "points") {
        if (args.operands.size() != 1) return usage("give one program directory");
        if (args.replace) return usage("--replace belongs to import");
        if (args.command == "diary") {
            // Set in each branch that goes on; an unknown name leaves through usage before
            // anything is read from the directory.
            lorimak_export::DiaryFormat format;
            if (args.format.empty() || args.format == "text") format = lorimak_export::DiaryFormat::Text;
            else if (args.format == "markdown") format = lorimak_export::DiaryFormat::Markdown;
            else if (args.format == "json") format = lorimak_export::DiaryFormat::Json;
            else return usage("the diary is exported as text, markdown or json");
            return finish(lorimak_export::exportDiary(args.operands[0], args.range, format), args.outputFile);
        }
        lorimak_export::PointsFormat format;
        if (args.format.empty() || args.format == "csv") format = lorimak_export::PointsFormat::Csv;
        else if (args.format == "json") format = lorimak_export::PointsFormat::Json;
        else return usage("the points are exported as csv or json");
        return finish(lorimak_export::exportPoints(args.operands[0], args.range, format), args.outputFile);
    }
    if (args.command == "addresses") {
        if (args.operands.size() != 1) return usage("give one program directory");
        // A range that differs from the default one shows that --from or --to was given, since no
        // separate flag records it.
        if (args.replace || args.range.from != lorimak_export::MonthRange{}.from ||
            args.range.to != lorimak_export::MonthRange{}.to)
            return usage("addresses take no --replace, --from or --to");
        // The calendar has its own export function and is no AddressFormat, so it is handled
        // before the formats are matched.
        if (args.format == "ics")
            return finish(lorimak_export::exportAddressCalendar(args.operands[0]), args.outputFile);
        lorimak_export::AddressFormat format;
        if (args.format.empty() || args.format == "vcard") format = lorimak_export::AddressFormat::VCard;
        else if (args.format == "csv") format = lorimak_export::AddressFormat::Csv;
        else return usage("the addresses are exported as vcard, csv or ics");
        return finish(lorimak_export::exportAddresses(args.operands[0], format), args.outputFile);
    }
    if (args.command == "import") {
        // Unlike the exports, an import has no default format: leaving out --format is wrong usage
        // too.
        if (args.format != "json") return usage("import reads --format json");
        if (args.operands.size() != 2) return usage("give the JSON file and the program directory");
        std::string json;
        // The document is read to its end before the directory is locked, so a slow pipe does not
        // hold the lock while it delivers.
        if (!readInput(args.operands[0], json)) {
            std::fprintf(stderr,
                         "lorimak-export: cannot read %s as an export (a regular file or a pipe of at most %zu MiB)\n",
                         args.operands[0].c_str(), InputSizeLimit >> 20);
            // Status 1, not 2: the command line was right, but the work could not be done.
            return 1;
        }
        // The diary's own lock: no import while the diary writes in the same directory.
        if (!platform::LockProgramDirectory(args.operands[1])) {
            std::fprintf(stderr,
                         "lorimak-export: the diary is open in %s (or the directory cannot be opened); close it "
                         "and import again\n",
                         args.operands[1].c_str());
            return 1;
        }
        lorimak_export::ImportOptions options;
        options.replace = args.replace;
        options.skipTextsTheEditorCannotHold = args.skipLongTexts;
        // The list of what was written and skipped goes the way of an export, to standard output
        // or to the file named by -o.
        return finish(lorimak_export::importJson(json, args.operands[1], options), args.outputFile);
    }
    return usage("unknown command " + args.command);
}
