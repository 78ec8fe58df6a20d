// The setup program's copying, measured side by side with standard tools in one run:
// - expansion throughput against gzip -dc, on the same 20 MB mixed corpus;
// - the copy walk (both passes) against cp -a, on one directory of 10 000 files and on a tree
//   500 levels deep.
//
//   bench_expand [--expansion | --walk] [DIR]   (DIR: where the data is written, default a
//                                               temporary directory; without an option both run)
#include "Compressor.h"
#include "setup/FileCopy.h"
#include "setup/SetupConfig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Stands in for the installer's user interface during the measurements. Every call to pumpMessages
// is counted and answered with true, and abortInstallation does nothing, so a failure shows only
// as error text on stderr and in the results of copyTree and expandFile.
class SilentEvents : public setup::InstallationEvents {
public:
    void showStatus(const std::string&) override {}
    void showProgress(const std::string&) override {}
    bool pumpMessages() override {
        ++pumps;
        return true;
    }
    long pumps = 0;
    void showError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void abortInstallation() override {}
};

// The geometric draw favours the words at the front of the table, much as common words dominate
// real text. A draw past the 44 words wraps round: 50 gives index 6, "und". One gap in twelve ends
// a sentence with a line break and one in twelve is a comma.
Bytes germanText(std::mt19937& random, std::size_t size) {
    static const char* const words[] = {
        "Tagebuch", "heute",      "war",     "ein",     "schöner",    "Tag",     "und",      "die",      "Sonne",
        "schien",   "über",       "dem",     "Garten",  "Familie",    "Beruf",   "Finanzen", "Liebe",    "Hobby",
        "Kultur",   "Sport",      "Essen",   "Trinken", "Gesundheit", "wir",     "haben",    "gegessen", "Abend",
        "Morgen",   "Geburtstag", "Adresse", "Straße",  "der",        "mit",     "nicht",    "ich",      "sie",
        "es",       "zu",         "Termin",  "Brief",   "Januar",     "Februar", "März",     "1994"};
    std::geometric_distribution<int> pick(0.08);
    Bytes out;
    while (out.size() < size) {
        std::string word = words[pick(random) % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
        int gap = int(random() % 12);
        const char* sep = gap == 0 ? ".\r\n" : gap == 1 ? ", " : " ";
        out.insert(out.end(), sep, sep + std::strlen(sep));
    }
    // The loop stops at or just past the size, so the last word or separator may be cut.
    out.resize(size);
    return out;
}

// Takes the running benchmark's own executable as a sample of machine code, repeated until it is
// long enough. The data therefore changes with each build. If the file can't be read, the result
// is all zero bytes.
Bytes programBytes(std::size_t size) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Bytes self((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out;
    while (out.size() < size && !self.empty()) out.insert(out.end(), self.begin(), self.end());
    out.resize(size);
    return out;
}

// Independent draws with a mean of 19 make low byte values frequent but repeated sequences short,
// so the data tests the coding of single bytes more than that of matches. A rare draw above 255
// wraps: 256 becomes 0.
Bytes skewedBytes(std::mt19937& random, std::size_t size) {
    std::geometric_distribution<int> pick(0.05);
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t(pick(random));
    return out;
}

// Runs of 1 to 300 equal bytes, each of the value 0, 60, 120 or 180, like the flat areas of a
// picture.
Bytes runs(std::mt19937& random, std::size_t size) {
    Bytes out;
    while (out.size() < size) out.insert(out.end(), 1 + random() % 300, std::uint8_t(random() % 4 * 60));
    out.resize(size);
    return out;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, and gzip
// can read it straight after.
void save(const fs::path& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs a program without a shell; true when it ended with status 0.
bool runProgram(const std::vector<std::string>& arguments) {
    // The child leaves this branch only through execvp or _exit. _exit keeps it from flushing its
    // copy of the parent's output buffers a second time, and 127 marks a program that couldn't be
    // started.
    pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // The test for a positive child comes first, because after a failed fork waitpid(-1) would
    // wait for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::size_t countFiles(const fs::path& root) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) count += entry.is_regular_file();
    return count;
}

// Both passes of the copy walk from `source` (drive A:) into `target` (C:\INST), as the
// installation runs them.
double timeWalk(const fs::path& source, const fs::path& target, long& pumps) {
    SilentEvents events;
    // The walk works with DOS paths, and this function maps the two roots to real directories. Any
    // other path gets no answer.
    setup::CopyContext context{events, [&](const std::string& path) -> std::optional<std::string> {
                                   if (path == "A:") return source.string();
                                   if (path == "C:\\INST") return target.string();
                                   return std::nullopt;
                               }};
    // The installer keeps its state in globals, so every round must set it afresh, or the figures
    // of the last round would carry over into this one.
    setup::resetInstallationState();
    setup::FlatCopy = false;
    setup::ProgramList.clear();
    setup::FollowUpProgram.clear();
    setup::CopyProgressText = "Setup kopiert \r\nvon: &q \r\nnach: &z";
    setup::SourceDir = "A:";
    setup::OwnFileName = "SETUP";
    setup::InstallDir = "C:\\INST";
    fs::create_directories(target);
    auto start = std::chrono::steady_clock::now();
    bool done = setup::copyTree(context, "A:", 1);
    // Whole-number division, held at 1 or more: 10 240 000 becomes 102 400, while 50 would become
    // 0 and is raised to 1. It belongs between the passes and is timed with them.
    setup::BytesNeeded = std::max<std::int64_t>(setup::BytesNeeded / 100, 1);
    done = done && setup::copyTree(context, "A:", 2);
    double elapsed = seconds(std::chrono::steady_clock::now() - start);
    pumps = events.pumps;
    if (!done) {
        std::fprintf(stderr, "the copy walk failed\n");
        std::exit(1);
    }
    return elapsed;
}

// The time includes starting the cp process. The target must not exist yet, as cp would then put
// the copy inside it, one level lower.
double timeCopy(const fs::path& source, const fs::path& target) {
    auto start = std::chrono::steady_clock::now();
    bool done = runProgram({"cp", "-a", source.string(), target.string()});
    double elapsed = seconds(std::chrono::steady_clock::now() - start);
    if (!done) {
        std::fprintf(stderr, "cp -a failed\n");
        std::exit(1);
    }
    return elapsed;
}

// Best of three rounds of each, alternating, on the same tree.
void compareWalk(const char* title, const fs::path& source, const fs::path& scratch) {
    double bestWalk = 1e9, bestCopy = 1e9;
    long pumps = 0;
    std::size_t files = countFiles(source);
    for (int round = 0; round < 3; ++round) {
        runProgram({"rm", "-rf", scratch.string()});
        // The walk has to run before cp, because timeWalk creates the scratch directory that cp
        // needs as the parent of its target.
        bestWalk = std::min(bestWalk, timeWalk(source, scratch / "walk", pumps));
        if (countFiles(scratch / "walk") != files) {
            std::fprintf(stderr, "the copy walk did not copy every file\n");
            std::exit(1);
        }
        bestCopy = std::min(bestCopy, timeCopy(source, scratch / "cp"));
    }
    runProgram({"rm", "-rf", scratch.string()});
    std::printf("%-34s copy walk %.3f s (%ld pumps), cp -a %.3f s: %.2f x cp -a\n", title, bestWalk, pumps, bestCopy,
                bestWalk / bestCopy);
}

void benchmarkWalk(const fs::path& dir) {
    const std::string kilobyte(1024, 'k');
    fs::path wide = dir / "wide";
    fs::create_directories(wide);
    for (int i = 0; i < 10000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        std::ofstream(wide / name, std::ios::binary) << kilobyte;
    }
    compareWalk("one directory of 10000 files:", wide, dir / "wide-copies");
    runProgram({"rm", "-rf", wide.string()});

    fs::path deep = dir / "deep";
    fs::path level = deep;
    // Each level adds the six characters of "/EBENE", so the deepest directory adds about 3000 to
    // the path. Linux limits a path to 4096 bytes, so a greater depth or a long DIR could go past
    // it.
    for (int i = 0; i < 500; ++i) {
        level /= "EBENE";
        fs::create_directories(level);
        std::ofstream(level / "DATEI.TXT", std::ios::binary) << kilobyte;
    }
    compareWalk("a tree 500 levels deep:", deep, dir / "deep-copies");
    runProgram({"rm", "-rf", deep.string()});
}

// Declared ahead for main. The unnamed namespace opened again below is the same one, so the
// definition matches.
int benchmarkExpansion(const fs::path& dir);

} // namespace

int main(int argc, char** argv) {
    bool expansion = true, walk = true;
    int next = 1;
    if (next < argc && std::string(argv[next]) == "--expansion") {
        walk = false;
        ++next;
    } else if (next < argc && std::string(argv[next]) == "--walk") {
        expansion = false;
        ++next;
    }
    // Whatever follows the option is the directory, so this has to be decided after the option is
    // consumed. Only a directory of the benchmark's own is removed at the end.
    bool ownDirectory = next >= argc;
    fs::path dir = !ownDirectory ? fs::path(argv[next])
                                 : fs::temp_directory_path() / ("lorimak-bench-" + std::to_string(::getpid()));
    int status = expansion ? benchmarkExpansion(dir) : 0;
    if (status == 0 && walk) benchmarkWalk(dir);
    if (ownDirectory) fs::remove_all(dir);
    return status;
}

namespace {

int benchmarkExpansion(const fs::path& dir) {
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    std::mt19937 random(42);
    constexpr std::size_t MB = 1 << 20;
    // The entries are evaluated from left to right and share one generator with a fixed seed, so
    // changing their order or sizes changes the data of those after them. The sizes add up to 20
    // MB.
    const std::vector<std::pair<std::string, Bytes>> corpus = {
        {"TEXT1.TXT", germanText(random, 5 * MB)}, {"TEXT2.TXT", germanText(random, 3 * MB)},
        {"PROGRAM.EXE", programBytes(6 * MB)},     {"SKEWED.DAT", skewedBytes(random, 4 * MB)},
        {"RUNS.BMP", runs(random, 2 * MB)},
    };
    std::size_t total = 0, packedTotal = 0;
    std::string gzipFiles;
    for (const auto& [name, data] : corpus) {
        total += data.size();
        auto stored = pressling::storedNameFor(name);
        auto packed = pressling::compress(data, stored->replacement);
        packedTotal += packed.size();
        // The packed, plain and gzip files share one directory, so the stored name must differ
        // from the plain one.
        save(dir / "in" / stored->name, packed);
        save(dir / "in" / name, data);
        std::string gz = (dir / "in" / (name + ".gz")).string();
        if (std::system(("gzip -6 -c '" + (dir / "in" / name).string() + "' > '" + gz + "'").c_str()) != 0) {
            std::fprintf(stderr, "gzip failed\n");
            return 1;
        }
        gzipFiles += " '" + gz + "'";
    }
    // The last argument is a lambda called on the spot. Its sum is cast to double before the
    // division, which keeps the decimals.
    std::printf(
        "corpus: %.1f MB, pressling: %.1f MB, gzip -6: %.1f MB\n", total / double(MB),
        packedTotal / double(MB), (double)[&] {
            std::size_t size = 0;
            for (const auto& [name, data] : corpus) size += fs::file_size(dir / "in" / (name + ".gz"));
            return size;
        }() / MB);

    SilentEvents events;
    setup::CopyContext context{events, [](const std::string& path) -> std::optional<std::string> { return path; }};
    double bestExpand = 1e9, bestGzip = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [name, data] : corpus) {
            auto stored = pressling::storedNameFor(name);
            std::string source = (dir / "in" / stored->name).string();
            setup::OpenFile sourceFile(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
            setup::OpenFile destinationFile;
            int error = 0;
            // expandFile supplies the output name through this callback. The file is kept in
            // destinationFile outside the lambda, so that the descriptor handed back stays open
            // after the call.
            auto create = [&](const std::string& expandedName) {
                destinationFile = setup::OpenFile(
                    ::open((dir / "out" / expandedName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
                return destinationFile.descriptor();
            };
            if (setup::expandFile(context, sourceFile.descriptor(), stored->name, create, error) !=
                setup::Expansion::Expanded) {
                std::fprintf(stderr, "expansion of %s failed\n", source.c_str());
                return 1;
            }
        }
        bestExpand = std::min(bestExpand, seconds(std::chrono::steady_clock::now() - start));

        start = std::chrono::steady_clock::now();
        // One gzip process expands all five files into a single output, and its time includes
        // starting the shell and gzip.
        if (std::system(("gzip -dc" + gzipFiles + " > '" + (dir / "out" / "gzip.out").string() + "'").c_str()) != 0) {
            std::fprintf(stderr, "gzip -dc failed\n");
            return 1;
        }
        bestGzip = std::min(bestGzip, seconds(std::chrono::steady_clock::now() - start));
    }
    // Checks the files left by the last round, outside the timing. They are looked up by their
    // original names, so a wrong expanded name fails here too.
    for (const auto& [name, data] : corpus) {
        std::ifstream in(dir / "out" / name, std::ios::binary);
        Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (back != data) {
            std::fprintf(stderr, "%s did not expand to its original\n", name.c_str());
            return 1;
        }
    }
    std::printf("expandFile: %.3f s  %.0f MB/s (output)\n", bestExpand, total / double(MB) / bestExpand);
    std::printf("gzip -dc:   %.3f s  %.0f MB/s (output)\n", bestGzip, total / double(MB) / bestGzip);
    // Gzip's time divided by ours, so higher is better, unlike the ratio of the copy walk: 0.30 s
    // against 0.12 s gives 2.5. A missed limit is only printed and leaves the exit status at 0.
    const double ratio = bestGzip / bestExpand;
    std::printf("expandFile runs at %.2f x gzip's speed (best of 5 rounds each; limit at least 2.0 x): %s\n", ratio,
                ratio >= 2.0 ? "met" : "MISSED");
    fs::remove_all(dir / "in");
    fs::remove_all(dir / "out");
    return 0;
}

} // namespace
