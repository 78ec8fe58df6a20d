// Times the overviews on a year with an entry every day: the yearly points collecting over its twelve
// month files (limit 10 ms), the yearly horoscope series (limit 1 ms), and opening the overview window of each kind and
// painting it (limit 50 ms). Prints the median of several runs of each; the exit code is 1 when a median is past its
// limit.
//   overview_bench [directory]   (default: a fresh directory under the system's temporary directory)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "GeneratedMonthFiles.h"
#include "charts/ChartDrawing.h"
#include "charts/OverviewSeries.h"
#include "charts/OverviewWindow.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "horoscope/HoroscopeArithmetic.h"
#include "platform/App.h"
#include "platform/Testing.h"
#include "resources/DiaryResources.h"
#include "storage/Calendar.h"

namespace {

constexpr int FullYear = 2026;
constexpr int Runs = 15;

using Clock = std::chrono::steady_clock;

// Every day of the year with a diary entry and a points record.
void writeYear() { generated::writeYears(FullYear, 1); }

double medianMilliseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::filesystem::path directory =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / ("overview-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    platform::InitApplication(argc, argv);
    platform::testing::SetScriptedMode(true);
    resources::RegisterDiaryResources();
    CreateSharedObjects();
    writeYear();
    CurrentDay = {16, 12, int16_t(FullYear - 1900)};
    BuildMonthFileNames();

    bool withinLimits = true;
    DayTable table;
    int16_t entryCount = 0;
    double collect =
        medianMilliseconds([&] { collectPointsYear(yearMonthFiles(CurrentDay.year, "PS"), table, entryCount); });
    std::printf("yearly points collecting over 12 files (%d records): %.2f ms (limit 10)\n", entryCount, collect);
    withinLimits &= collect < 10;

    int16_t horoscopeYear[12][31] = {};
    const double series = medianMilliseconds([&] {
        horoscopeYearTotals(MakeHoroscopeInput(1, 1, CurrentDay.year, 3, "kein Name vergeben", "geheim"),
                            horoscopeYear);
    });
    std::printf("yearly horoscope series (3650 scores): %.3f ms (limit 1)\n", series);
    withinLimits &= series < 1;

    struct Kind {
        const char* name;
        int16_t code;
    };
    const Kind kinds[] = {
        {"diary month", PrintKind::DiaryMonthChart},      {"diary year", PrintKind::DiaryYearChart},
        {"points month", PrintKind::PointsMonthTotal},    {"points year", PrintKind::PointsYear},
        {"horoscope month", PrintKind::MonthlyHoroscope}, {"horoscope year", PrintKind::YearlyHoroscope}};
    for (const auto& kind : kinds) {
        CurrentPrintKind = kind.code;
        double open = medianMilliseconds([] {
            platform::testing::OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
            auto client = dialog->GetClientRect();
            auto dc = platform::CreateImageDc(client.right, client.bottom);
            platform::Message paint{platform::MessageKind::Paint};
            paint.dc = dc.get();
            TBMONJMSGPROC(dialog.window(), paint);
        });
        std::printf("opening and painting the %s overview: %.2f ms (limit 50)\n", kind.name, open);
        withinLimits &= open < 50;
    }
    if (argc <= 1) std::filesystem::remove_all(directory);
    return withinLimits ? 0 : 1;
}
