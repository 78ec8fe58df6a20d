// Expansion throughput of the setup program against gzip -dc, on the same 20 MB mixed corpus,
// measured side by side in one run.
//
//   bench_expand [DIR]   (DIR: where the corpus is written, default a temporary directory)
#include "Compressor.h"
#include "setup/FileCopy.h"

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
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class SilentEvents : public setup::InstallationEvents {
  public:
    void showStatus(const std::string&) override {}
    void showProgress(const std::string&) override {}
    bool pumpMessages() override { return true; }
    void showError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void abortInstallation() override {}
};

Bytes germanText(std::mt19937& random, std::size_t size) {
    static const char* const words[] = {
        "Tagebuch", "heute",    "war",    "ein",    "schöner",    "Tag",     "und",        "die",
        "Sonne",    "schien",   "über",   "dem",    "Garten",     "Familie", "Beruf",      "Finanzen",
        "Liebe",    "Hobby",    "Kultur", "Sport",  "Essen",      "Trinken", "Gesundheit", "wir",
        "haben",    "gegessen", "Abend",  "Morgen", "Geburtstag", "Adresse", "Straße",     "der",
        "mit",      "nicht",    "ich",    "sie",    "es",         "zu",      "Termin",     "Brief",
        "Januar",   "Februar",  "März",   "1994"};
    std::geometric_distribution<int> pick(0.08);
    Bytes out;
    while (out.size() < size) {
        std::string word = words[pick(random) % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
        int gap = int(random() % 12);
        const char* sep = gap == 0 ? ".\r\n" : gap == 1 ? ", " : " ";
        out.insert(out.end(), sep, sep + std::strlen(sep));
    }
    out.resize(size);
    return out;
}

Bytes programBytes(std::size_t size) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Bytes self((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out;
    while (out.size() < size && !self.empty())
        out.insert(out.end(), self.begin(), self.end());
    out.resize(size);
    return out;
}

Bytes skewedBytes(std::mt19937& random, std::size_t size) {
    std::geometric_distribution<int> pick(0.05);
    Bytes out(size);
    for (auto& b : out)
        b = std::uint8_t(pick(random));
    return out;
}

Bytes runs(std::mt19937& random, std::size_t size) {
    Bytes out;
    while (out.size() < size)
        out.insert(out.end(), 1 + random() % 300, std::uint8_t(random() % 4 * 60));
    out.resize(size);
    return out;
}

void save(const fs::path& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = argc > 1 ? fs::path(argv[1])
                            : fs::temp_directory_path() / ("lorimak-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    std::mt19937 random(42);
    constexpr std::size_t MB = 1 << 20;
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
        save(dir / "in" / stored->name, packed);
        save(dir / "in" / name, data);
        std::string gz = (dir / "in" / (name + ".gz")).string();
        if (std::system(("gzip -6 -c '" + (dir / "in" / name).string() + "' > '" + gz + "'").c_str()) != 0) {
            std::fprintf(stderr, "gzip failed\n");
            return 1;
        }
        gzipFiles += " '" + gz + "'";
    }
    std::printf(
        "corpus: %.1f MB, pressling: %.1f MB, gzip -6: %.1f MB\n", total / double(MB),
        packedTotal / double(MB), (double)[&] {
            std::size_t size = 0;
            for (const auto& [name, data] : corpus)
                size += fs::file_size(dir / "in" / (name + ".gz"));
            return size;
        }() / MB);

    SilentEvents events;
    setup::CopyContext context{events,
                               [](const std::string& path) -> std::optional<std::string> { return path; }};
    double bestExpand = 1e9, bestGzip = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [name, data] : corpus) {
            auto stored = pressling::storedNameFor(name);
            std::string source = (dir / "in" / stored->name).string();
            setup::OpenFile sourceFile(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
            setup::OpenFile destinationFile;
            int error = 0;
            auto create = [&](const std::string& expandedName) {
                destinationFile = setup::OpenFile(::open((dir / "out" / expandedName).c_str(),
                                                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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
        if (std::system(
                ("gzip -dc" + gzipFiles + " > '" + (dir / "out" / "gzip.out").string() + "'").c_str()) != 0) {
            std::fprintf(stderr, "gzip -dc failed\n");
            return 1;
        }
        bestGzip = std::min(bestGzip, seconds(std::chrono::steady_clock::now() - start));
    }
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
    std::printf("expandFile runs at %.2f of gzip's speed (best of 5 rounds each)\n", bestGzip / bestExpand);
    if (argc <= 1) fs::remove_all(dir);
    return 0;
}
