// Times the export of 30 years of daily diary entries (360 month files, about 600 characters a day) in
// each format, and the import of the JSON export into an empty directory.
//   export_bench [directory]   (default: a fresh directory under the system's temporary directory)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Export.h"
#include "GeneratedMonthFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work> double milliseconds(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string freshDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorimak-export-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    const std::string directory = argc > 1 ? argv[1] : freshDirectory();
    std::filesystem::current_path(directory);
    generated::writeYears(1990, 30);
    using namespace lorimak_export;
    std::string json;
    const double text = milliseconds([&] { exportDiary(directory, {}, DiaryFormat::Text); });
    const double markdown = milliseconds([&] { exportDiary(directory, {}, DiaryFormat::Markdown); });
    const double asJson = milliseconds([&] { json = exportDiary(directory, {}, DiaryFormat::Json).output; });
    const std::string target = directory + "/import";
    std::filesystem::create_directory(target);
    const double import = milliseconds([&] { importJson(json, target, {}); });
    std::printf("export of 30 years of diary as text      %8.1f ms   (target < 1000 ms)\n", text);
    std::printf("export of 30 years of diary as Markdown  %8.1f ms   (target < 1000 ms)\n", markdown);
    std::printf("export of 30 years of diary as JSON      %8.1f ms   (target < 1000 ms)\n", asJson);
    std::printf("import of that JSON into an empty diary  %8.1f ms\n", import);
    if (argc <= 1) std::filesystem::remove_all(directory);
    return 0;
}
