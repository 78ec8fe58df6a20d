// Times the address dialogs headless on 32 000 records (the most the address book holds in use):
// filling the overview and sorting it by another column (limit 100 ms each), a text search that
// looks through every record (50 ms), and the special days of a month (50 ms). Exits with 1 when a
// figure is past its limit.
//   address_bench [directory]   (default: a fresh directory under the system's temporary directory)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "addresses/AddressFile.h"
#include "addresses/AddressOverview.h"
#include "addresses/AddressSearch.h"
#include "addresses/SpecialDays.h"
#include "core/ProgramState.h"
#include "diary/TextFileDialogs.h"
#include "platform/App.h"
#include "platform/Testing.h"
#include "resources/controls/AddressOverviewControls.h"
#include "resources/controls/AddressSearchControls.h"
#include "resources/controls/SpecialDaysControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

namespace {

constexpr int RecordCount = 32000;
using Clock = std::chrono::steady_clock;

std::string syllables(unsigned& seed, int count) {
    static const char* parts[] = {"ka", "mei", "ber", "lin", "ham", "burg", "sch", "ulz", "wag", "ner", "ho", "fer"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += parts[(seed >> 16) % 12];
    }
    text[0] = char(text[0] - 32);
    return text;
}

void writeAddressBook(const std::string& path, int count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    unsigned seed = 7;
    for (int i = 0; i < count; ++i) {
        AddressRecord r;
        r.setText(AddressFields::Anrede, "Herrn");
        r.setText(AddressFields::Name, syllables(seed, 3) + " " + std::to_string(i));
        r.setText(AddressFields::Plz, std::to_string(10000 + (i * 37) % 89999));
        r.setText(AddressFields::Ort, syllables(seed, 2));
        r.setText(AddressFields::Strasse, syllables(seed, 2) + "weg " + std::to_string(i % 200));
        r.setText(AddressFields::Telefon, "0" + std::to_string(300000 + i));
        r.setText(AddressFields::EventText(1), "Geburtstag");
        r.setEventDate(1, int16_t(1 + i % 28), int16_t(1 + i % 12), int16_t(40 + i % 70));
        out.write(reinterpret_cast<const char*>(r.bytes.data()), AddressRecordSize);
    }
}

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The processor time the work takes (the machines the benchmark runs on are shared, so the time on
// the wall says more about the neighbours), with the time on the wall printed beside it.
double millisecondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    double cpuStart = cpuMilliseconds();
    work();
    double cpu = cpuMilliseconds() - cpuStart;
    std::printf("    (wall %.1f ms)\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return cpu;
}

bool report(const char* what, double ms, double limit) {
    std::printf("%-44s %8.1f ms  (limit %.0f ms)%s\n", what, ms, limit, ms > limit ? "  TOO SLOW" : "");
    return ms <= limit;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string directory = argc > 1 ? argv[1] : "";
    bool madeDirectory = directory.empty();
    if (madeDirectory) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorimak-address-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 2;
        directory = pattern;
    }
    platform::InitApplication(argc, argv);
    platform::testing::SetScriptedMode(true);
    platform::Window* main = CreateDiaryMainWindow();
    std::filesystem::current_path(directory);
    AddressFileName = "A0000000.000";
    bool fast = true;
    {
        using namespace AddressOverviewControl;
        CurrentPrintKind = PrintKind::AddressTable;
        // Building the dialog itself (its 40 controls) is timed on a book of one address and taken
        // off, so the figure is the fill of the table.
        writeAddressBook(AddressFileName, 1);
        double build = millisecondsOf([&] { platform::testing::OpenDialog empty("ADRUEB", ADRUEBMSGPROC, main); });
        std::printf("overview: open with one address              %8.1f ms\n", build);
        writeAddressBook(AddressFileName, RecordCount);
        std::unique_ptr<platform::testing::OpenDialog> overview;
        double open = millisecondsOf(
            [&] { overview = std::make_unique<platform::testing::OpenDialog>("ADRUEB", ADRUEBMSGPROC, main); });
        std::printf("overview: open with 32000 addresses          %8.1f ms\n", open);
        fast &= report("overview: fill 32000 entries", open - build, 100);
        if (overview->window().ListGetCount(Table) != RecordCount) std::printf("overview: wrong count\n"), fast = false;
        double sort = millisecondsOf([&] { overview->window().ClickButton(SortByPlzOrt); });
        fast &= report("overview: sort by postcode and town", sort, 100);
    }
    {
        CurrentPrintKind = PrintKind::AddressTextSearch;
        SearchText = "0300999"; // a telephone number near the end: every record is looked through
        std::unique_ptr<platform::testing::OpenDialog> search;
        double ms = millisecondsOf(
            [&] { search = std::make_unique<platform::testing::OpenDialog>("ADRWAHL", ADRWAHLMSGPROC, main); });
        fast &= report("text search over 32000 records", ms, 50);
    }
    {
        CurrentPrintKind = PrintKind::SpecialDays;
        CurrentDay = {1, 5, 126};
        platform::testing::OpenDialog days("PERSDAT", PERSDATMSGPROC, main);
        double ms = millisecondsOf([&] { days->ClickButton(SpecialDaysControl::MonthButton); });
        std::printf("special days of May: %d entries\n", days->ListGetCount(SpecialDaysControl::EventList));
        fast &= report("special days of a month", ms, 50);
    }
    if (madeDirectory) std::filesystem::remove_all(directory);
    return fast ? 0 : 1;
}
