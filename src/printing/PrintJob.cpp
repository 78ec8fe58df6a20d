/*
 * Runs one print job from the printer's selection to the final notice. RunPrintJob creates
 * PrinterDC with its metrics, shows the progress dialog, opens the document and hands
 * CurrentPrintKind to printByKind, which calls the drawing functions registered through
 * SetRenderer. Those functions receive only the owner window, so day, address, position and line
 * count pass through shared variables. The dialog stops a job by clearing ContinueFlag, which the
 * loops and RunPrintJob test. Failure texts gather in jobFailure, which decides between ending and
 * aborting the document.
 */
#include "PrintJob.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "PageOutput.h"
#include "core/DrawingHelpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/Printer.h"
#include "platform/Profile.h"
#include "platform/Window.h"
#include "resources/controls/PrintProgressControls.h"
#include "storage/Calendar.h"

// Exists only while a job runs: CreatePrinterContext fills it, and RunPrintJob resets it on each
// way out after that call.
std::unique_ptr<platform::Dc> PrinterDC;
int16_t DpiX = 0, DpiY = 0;
int16_t UnitX = 0, UnitY = 0;
int16_t LeftMargin = 0, TopMargin = 0;
int16_t LineHeight = 0;
int16_t PrintY = 0;
int32_t LineCount = 0;
// 1 lets the job go on, 0 stops it. RunPrintJob sets it to 1 before the dialog appears and again
// when the job is over.
int16_t ContinueFlag = 1;
std::string PrinterDeviceName, PrinterPort;
bool YearOverviewShowsTable = false;
std::string ChartReportTitle, ChartReportSubtitle;

namespace {

std::array<RendererFunction, size_t(Renderer::Count)> renderers{};
AddressLoader addressLoader = nullptr;
platform::Window* progressWindow = nullptr;
bool jobRunning = false;
bool onlyLogged = false;
std::string documentTitle;
// The job's printer is the platform's choice because WIN.INI names none.
bool defaultPrinter = false;
// Addresses the renderers printed in the job under way.
int addressesPrinted = 0;
// What the job under way ended in, when it is not done: the text the user is told.
std::string jobFailure;
// Set when printByKind has already shown the text in jobFailure, so that reportEnd does not show
// it a second time.
bool failureShown = false;

std::vector<int16_t>& printJobLog() {
    static std::vector<int16_t> log;
    return log;
}

int render(Renderer renderer, platform::Window* owner) {
    RendererFunction function = renderers[size_t(renderer)];
    // A renderer that was not registered counts as successful, with the result 0.
    return function ? function(owner) : 0;
}

struct KindTexts {
    int16_t kind;
    std::string_view title;
    std::string_view progress; // UTF-8
};

// RunPrintJob prints only kinds that have a row here; for another kind the document is opened and
// closed without a page. A new kind needs its row as well as its case in printByKind.
constexpr KindTexts KindTable[] = {
    {PrintKind::DiaryEntry, "Tagebuch-Eintrag", "Tagebucheintrag ausdrucken..."},
    {PrintKind::DiaryMonthChart, "Tagebuch-Eintrag", "Tagebuch-Monatsübersicht ausdrucken..."},
    {PrintKind::DiaryYearChart, "Tagebuch-Eintrag", "Tagebuch-Jahresübersicht ausdrucken..."},
    {PrintKind::DiaryMonthEntries, "Tagebuch-Eintrag", "monatliche Tagebucheinträge ausdrucken..."},
    {PrintKind::DiaryList, "Tagebuch-Eintrag", "Tagebuch-Übersicht ausdrucken..."},
    {PrintKind::PointsEntry, "Punkteskala-Eintrag", "Punkteskalaeintrag ausdrucken..."},
    {PrintKind::PointsMonthTotal, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - GESAMT..."},
    {PrintKind::PointsMonthBeruf, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - BERUF..."},
    {PrintKind::PointsMonthFinanzen, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - FINANZEN..."},
    {PrintKind::PointsMonthFamilie, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - FAMILIE..."},
    {PrintKind::PointsMonthLiebe, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - LIEBE..."},
    {PrintKind::PointsMonthHobby, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - HOBBY..."},
    {PrintKind::PointsMonthKultur, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - KULTUR..."},
    {PrintKind::PointsMonthSport, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - SPORT..."},
    {PrintKind::PointsMonthEssen, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - ESSEN..."},
    {PrintKind::PointsMonthTrinken, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - TRINKEN..."},
    {PrintKind::PointsMonthGesundheit, "Punkteskala-Eintrag", "Punkteskala-Monatsgrafik - GESUNDHEIT..."},
    {PrintKind::PointsYear, "Punkteskala-Eintrag", "Punkteskala-Jahresübersicht ausdrucken..."},
    {PrintKind::PointsMonthEntries, "Punkteskala-Eintrag", "monatliche Punkteskalaeinträge ausdrucken..."},
    {PrintKind::PointsList, "Punkteskala-Eintrag", "Punkteskala-Übersicht ausdrucken..."},
    {PrintKind::DailyHoroscope, "Horoskop", "Tageshoroskop ausdrucken..."},
    {PrintKind::MonthlyHoroscope, "Horoskop", "Monatshoroskop ausdrucken..."},
    {PrintKind::YearlyHoroscope, "Horoskop", "Jahreshoroskop ausdrucken..."},
    {PrintKind::ArchiveLabel, "Archiv-Etikett", "Archiv-Etikett"},
    {PrintKind::AddressSheets, "Adressen", "Adressen"},
    {PrintKind::AddressTable, "Adressen", "Adressen"},
    {PrintKind::AddressPrintSelection, "Adressen", "Adressen"},
    {PrintKind::AddressLabels, "Etiketten", "Etiketten"},
    {PrintKind::AddressEnvelopes, "Briefumschlag", "Briefumschlag"},
    {PrintKind::SingleLabel, "Etiketten", "Etiketten"},
    {PrintKind::SingleEnvelope, "Briefumschlag", "Briefumschlag"},
    {PrintKind::AddressList, "Adressen", "Adressen"},
    {PrintKind::SpecialDays, "Ereignisübersicht", "Ereignisübersicht"},
};

const KindTexts* textsOf(int16_t kind) {
    for (const KindTexts& texts : KindTable)
        if (texts.kind == kind) return &texts;
    return nullptr;
}

std::string printerLine() { return PrinterDeviceName + " auf " + PrinterPort; }

intptr_t DRUCKENMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using namespace PrintProgressControl;
    switch (message.kind) {
    case platform::MessageKind::Init: {
        dialog.SetDlgItemText(PrinterText, printerLine());
        const KindTexts* texts = textsOf(CurrentPrintKind);
        // A kind without texts shows the printer line in both fields.
        dialog.SetDlgItemText(ProgressText, texts ? platform::ansi(texts->progress) : printerLine());
        return 1;
    }
    // The control's number is not looked at: each command of this dialog stops the job.
    case platform::MessageKind::Command:
        ContinueFlag = 0;
        return 1;
    case platform::MessageKind::Close:
        // The dialog stays until the job ends; closing it means stopping.
        ContinueFlag = 0;
        return 1;
    default:
        return 0;
    }
}

bool isCategoryChart(int16_t kind) {
    // Relies on the ten category kinds having consecutive numbers, with Beruf first and Gesundheit
    // last.
    return kind >= PrintKind::PointsMonthBeruf && kind <= PrintKind::PointsMonthGesundheit;
}

// One page per day of CurrentDay's month that the renderer finds something for; "&Abbrechen" aborts
// the document before the next day.
void printDays(Renderer renderer, platform::Window* owner) {
    int16_t rememberedDay = CurrentDay.day;
    // Runs to 31 in every month. A day for which the renderer returns anything but 0 gets no page,
    // which also has to cover the days a short month lacks.
    for (int day = 1; day <= 31; ++day) {
        CurrentDay.day = int16_t(day);
        int result = render(renderer, owner);
        if (ContinueFlag == 0) break;
        if (result == 0) platform::Escape(*PrinterDC, platform::NEWFRAME);
    }
    // A stopped loop comes through here too, so the program's current day is the same after a
    // cancelled job as before it.
    CurrentDay.day = rememberedDay;
    // The renderers loaded other days.
    BuildMonthFileNames();
    readDiaryEntry();
}

// The record number after the tag (tab, 0x05) of a list row; -1 when the row has none.
int recordNumberOf(std::string_view row) {
    size_t tag = row.find("\t\x05");
    if (tag == std::string_view::npos) return -1;
    int number = 0;
    bool digits = false;
    // The bound keeps the number within int: the last step starts from at most 99999999 and gives
    // at most 999999999. Further digits are ignored.
    for (size_t i = tag + 2; i < row.size() && row[i] >= '0' && row[i] <= '9' && number < 100000000; ++i) {
        number = number * 10 + (row[i] - '0');
        digits = true;
    }
    // Tells record 0 from a tag without digits: "Name\tOrt\t" followed by 0x05 and "42" gives 42,
    // while the tag alone gives -1.
    return digits ? number : -1;
}

constexpr int SelectedAddressList = 101;

// Calls `each` for every selected row of the window's address list whose record could be loaded.
template <typename Each> void forSelectedAddresses(platform::Window* owner, Each each) {
    // Without a list nothing is called, so addressesPrinted stays 0 and RunPrintJob reports that
    // there is nothing to print.
    if (!owner || !owner->HasControl(SelectedAddressList)) return;
    int count = owner->ListGetCount(SelectedAddressList);
    for (int i = 0; i < count; ++i) {
        if (PrintJobCancelled()) return;
        if (!owner->ListGetSel(SelectedAddressList, i)) continue;
        int record = recordNumberOf(owner->ListGetText(SelectedAddressList, i));
        // The record is loaded immediately before `each` runs, because the renderers are not told
        // its number and have to work on the record loaded last.
        if (record < 0 || !addressLoader || addressLoader(record) != 0) continue;
        each(owner->ListGetText(SelectedAddressList, i));
    }
}

void printAddressListLine(std::string_view row) {
    std::string name, place;
    TabField(0, row, name);
    TabField(1, row, place);
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    PrintText(0, PrintY, " ", TextNormal, true);
    PrinterDC->SetTextAlign(platform::TA_RIGHT);
    // At 300 dpi the columns end at 1050 and 2100 pixels, so the table is 7 inches wide, the width
    // tableFitsThePage checks.
    const ListColumn columns[] = {{"", int(DpiX * 3.5)}, {"", 7 * DpiX}};
    PrintText(columns[0].rightEdge, PrintY, FitToWidth(name, TextNormal, ColumnSpace(columns, 0)), TextNormal, true);
    PrintText(columns[1].rightEdge, PrintY, FitToWidth(place, TextNormal, ColumnSpace(columns, 1)), TextNormal, true);
    PrintY = int16_t(PrintY + LineHeight);
    ++LineCount;
    if (LineCount > ReadSettingInt(settings::LinesPerPage)) {
        // Counting resumes at 3, so later pages take fewer rows than the first: with LinesPerPage
        // 50 the first page ends after 51 rows and each later one after 48.
        LineCount = 3;
        PrintY = int16_t(ReadSettingInt(settings::TopMargin) / 10 * UnitY);
        platform::Escape(*PrinterDC, platform::NEWFRAME);
    }
}

void printAddresses(int16_t kind, platform::Window* owner) {
    platform::Dc& dc = *PrinterDC;
    if (kind == PrintKind::AddressSheets || kind == PrintKind::AddressList) {
        PrintY = int16_t(ReadSettingInt(settings::TopMargin) / 10 * UnitY);
        // The selected rows are printed only when the job came from the print selection. Otherwise
        // AddressSheets prints the one address that the loader delivers for -1, and AddressList
        // prints nothing.
        if (SavedPrintKind == PrintKind::AddressPrintSelection) {
            forSelectedAddresses(owner, [&](std::string_view row) {
                if (kind == PrintKind::AddressSheets) {
                    render(Renderer::AddressSheet, owner);
                    platform::Escape(dc, platform::NEWFRAME);
                    PrintY = int16_t(2 * LineHeight);
                } else {
                    printAddressListLine(row);
                }
                ++addressesPrinted;
            });
        } else if (kind == PrintKind::AddressSheets) {
            if (addressLoader && addressLoader(-1) == 0) render(Renderer::AddressSheet, owner);
            platform::Escape(dc, platform::NEWFRAME);
            ++addressesPrinted;
        }
        return;
    }
    // Labels share pages, so no page is ended here for them, while each envelope gets its own.
    // Only a result of 0 counts as printed; when no address achieves that, RunPrintJob discards
    // the document.
    forSelectedAddresses(owner, [&](std::string_view) {
        if (kind == PrintKind::AddressLabels) {
            if (render(Renderer::AddressLabel, owner) == 0) ++addressesPrinted;
        } else if (render(Renderer::Envelope, owner) == 0) {
            platform::Escape(dc, platform::NEWFRAME);
            ++addressesPrinted;
        }
    });
}

// A label or an envelope of the address the dialogs show: its record as stored, not what is typed.
void printSingleAddress(int16_t kind, platform::Window* owner) {
    LabelCount = 0;
    PrintY = 0;
    if (addressLoader) addressLoader(-1);
    // No page is ended here; the single label or envelope stays on the open page until RunPrintJob
    // ends the document.
    if (render(kind == PrintKind::SingleLabel ? Renderer::AddressLabel : Renderer::Envelope, owner) == 0)
        ++addressesPrinted;
}

bool isAddressKind(int16_t kind) {
    // These are the kinds that count addressesPrinted. AddressTable does not count, so it is
    // missing here; otherwise each of its jobs would be discarded as empty.
    return kind == PrintKind::AddressSheets || kind == PrintKind::AddressLabels ||
           kind == PrintKind::AddressEnvelopes || kind == PrintKind::AddressList || kind == PrintKind::SingleLabel ||
           kind == PrintKind::SingleEnvelope;
}

void printByKind(int16_t kind, platform::Window* owner) {
    platform::Dc& dc = *PrinterDC;
    // Ends the page whatever the renderer returns. It suits kinds that fill exactly one page; the
    // list kinds below call render directly.
    auto page = [&](Renderer renderer) {
        render(renderer, owner);
        platform::Escape(dc, platform::NEWFRAME);
    };
    switch (kind) {
    case PrintKind::DiaryEntry:
    case PrintKind::PointsEntry:
        if (render(kind == PrintKind::DiaryEntry ? Renderer::DiaryEntry : Renderer::PointsEntry, owner) == -1) {
            // The user is told at once, while the progress dialog is still open. The same text in
            // jobFailure then makes RunPrintJob abort the document and return -1.
            ShowInfoBox(owner, LoadText(kind == PrintKind::DiaryEntry ? 303 : 323));
            jobFailure = LoadText(kind == PrintKind::DiaryEntry ? 303 : 323);
            failureShown = true;
        } else {
            platform::Escape(dc, platform::NEWFRAME);
        }
        return;
    case PrintKind::DiaryMonthChart:
    case PrintKind::PointsMonthTotal:
    case PrintKind::MonthlyHoroscope:
        return page(Renderer::MonthChart);
    case PrintKind::DiaryYearChart:
        return page(Renderer::YearTable);
    case PrintKind::PointsYear:
    case PrintKind::YearlyHoroscope:
        return page(YearOverviewShowsTable ? Renderer::YearTable : Renderer::YearChart);
    case PrintKind::DiaryMonthEntries:
        return printDays(Renderer::DiaryEntry, owner);
    case PrintKind::PointsMonthEntries:
        return printDays(Renderer::PointsEntry, owner);
    case PrintKind::DiaryList:
        LineCount = 0;
        render(Renderer::DiaryList, owner);
        return;
    case PrintKind::PointsList:
        LineCount = 0;
        render(Renderer::PointsList, owner);
        return;
    case PrintKind::DailyHoroscope:
        return page(Renderer::PointsEntry);
    case PrintKind::ArchiveLabel:
        PrintY = 0;
        render(Renderer::ArchiveLabel, owner);
        return;
    case PrintKind::AddressSheets:
    case PrintKind::AddressEnvelopes:
    case PrintKind::AddressList:
        return printAddresses(kind, owner);
    case PrintKind::AddressLabels:
        LabelCount = 0;
        return printAddresses(kind, owner);
    case PrintKind::AddressTable:
        LineCount = 0;
        render(Renderer::AddressTable, owner);
        return;
    case PrintKind::SingleLabel:
    case PrintKind::SingleEnvelope:
        return printSingleAddress(kind, owner);
    case PrintKind::SpecialDays:
        LineCount = 0;
        render(Renderer::SpecialDays, owner);
        return;
    default:
        // The ten category charts share one renderer, which has to find the category in shared
        // state. A kind that is not known here prints nothing.
        if (isCategoryChart(kind)) page(Renderer::MonthChart);
        return;
    }
}

} // namespace

int16_t LabelCount = 0;

// A second call for the same renderer replaces the first function, and null removes it. The index
// is not checked, so `renderer` has to be below Renderer::Count.
void SetRenderer(Renderer renderer, RendererFunction function) { renderers[size_t(renderer)] = function; }
void SetAddressLoader(AddressLoader loader) { addressLoader = loader; }

int CreatePrinterContext() {
    // Dropping the old context first means that each failure below leaves PrinterDC null.
    PrinterDC.reset();
    defaultPrinter = platform::GetProfileString("windows", "device", "").empty();
    // At most 80 characters of "name,driver,port".
    std::string entry = platform::PrinterDeviceEntry().substr(0, 80);
    if (entry.empty()) return -1;
    size_t first = entry.find(',');
    size_t second = first == std::string::npos ? std::string::npos : entry.find(',', first + 1);
    // Both commas have to lie within the 80 characters. "Printer,driver,LPT1:" gives the name
    // "Printer", the driver "driver" and the port "LPT1:"; with fewer than two commas there is no
    // printer.
    if (second == std::string::npos) return -1;
    PrinterDeviceName = entry.substr(0, first);
    std::string driver = entry.substr(first + 1, second - first - 1);
    PrinterPort = entry.substr(second + 1);
    PrinterDC = platform::CreateDC(driver, PrinterDeviceName, PrinterPort);
    if (!PrinterDC) return -1;
    ReadPrinterMetrics();
    return 0;
}

void ReadPrinterMetrics() {
    platform::Dc& dc = *PrinterDC;
    platform::TextMetrics metrics = dc.GetTextMetrics();
    int dpiX = platform::GetDeviceCaps(dc, platform::LOGPIXELSX);
    int dpiY = platform::GetDeviceCaps(dc, platform::LOGPIXELSY);
    DpiX = int16_t(dpiX);
    DpiY = int16_t(dpiY);
    // 100/256 inch is close to one centimetre: 300 dpi gives 117 pixels. The product is formed in
    // 64 bits and narrowed only after the division.
    UnitX = int16_t(int64_t(dpiX) * 100 / 256);
    UnitY = int16_t(int64_t(dpiY) * 100 / 256);
    // The setting is in millimetres, and the division comes first, so only whole centimetres
    // count: 25 gives 2 units, or 234 pixels at 300 dpi.
    LeftMargin = int16_t(ReadSettingInt(settings::LeftMargin) / 10 * UnitX);
    TopMargin = int16_t(ReadSettingInt(settings::TopMargin) / 10 * UnitY);
    int scale = platform::GetDeviceCaps(dc, platform::HORZRES) / ReferenceScreenWidth;
    // A page narrower than ReferenceScreenWidth would give 0, which is raised to 1 so that fonts
    // keep a size.
    FontScale = int16_t(scale == 0 ? 1 : scale);
    // A starting value from the font of the new context; it holds until PrintText selects a font
    // of its own.
    LineHeight = int16_t(metrics.tmHeight + metrics.tmExternalLeading);
}

int PrintAbortProc(platform::Dc&, int) {
    platform::PumpMessages();
    // Printing is told to continue each time. A click on the dialog acts through ContinueFlag
    // instead, once the messages handled here reach DRUCKENMSGPROC.
    return 1;
}

bool PrintJobCancelled() {
    // Asked between rows: only the events already waiting (a click on Abbrechen) are handled, never
    // waited for, or a long list would take a pause per row.
    platform::ProcessEvents();
    // This only reports the flag. The caller has to leave its own loop, and RunPrintJob then
    // aborts the document.
    return ContinueFlag == 0;
}

namespace {

// The text of a job that found nothing to print, for the address kinds.
std::string nothingToPrint(int16_t kind) {
    if (kind == PrintKind::SingleLabel || kind == PrintKind::SingleEnvelope)
        return platform::ansi("Die Adresse hat keinen Namen - es gibt nichts zu drucken!");
    return platform::ansi("Es gibt nichts zu drucken: keine der markierten Adressen hat einen Namen!");
}

bool isTableKind(int16_t kind) {
    return kind == PrintKind::DiaryList || kind == PrintKind::PointsList || kind == PrintKind::AddressTable ||
           kind == PrintKind::AddressList || kind == PrintKind::SpecialDays;
}

// The printed tables end 7 inches right of the left margin: a margin that pushes them over the page's
// right edge is refused with the widest margin that fits.
bool tableFitsThePage(platform::Window* parent) {
    if (!isTableKind(CurrentPrintKind)) return true;
    const int pageWidth = platform::GetDeviceCaps(*PrinterDC, platform::HORZRES);
    const int tableRight = 7 * DpiX + UnitX / 8;
    // At 300 dpi the table ends at 2100 + 14 = 2114. On a page of 2400 pixels a margin of 20 mm
    // (234) fits, while 30 mm (351) reaches 2465 and is refused. An unknown page width is let
    // through.
    if (pageWidth <= 0 || LeftMargin + tableRight <= pageWidth) return true;
    // Whole units only, since the margin is also applied in steps of 10 mm: (2400 - 2114) / 117 is
    // 2, so 20 mm is offered. It is 0 when the table is wider than the page.
    const int widest = UnitX > 0 ? std::max(0, (pageWidth - tableRight) / UnitX) * 10 : 0;
    ShowNoticeBox(parent, platform::ansi("Mit \"Rand links\" ") + std::to_string(ReadSettingInt(settings::LeftMargin)) +
                              platform::ansi(" mm reicht die Tabelle über den rechten Rand der Seite hinaus. Bitte "
                                             "stellen Sie im Druckerlayout höchstens ") +
                              std::to_string(widest) + " mm ein.");
    return false;
}

// Tells the user what stopped the job, or where the document went when the printer is the platform's
// PDF file; nothing for a job that went to the printer WIN.INI names.
void reportEnd(platform::Window* parent, bool cancelled, const std::string& file) {
    // Cancelling comes first, so a job that was stopped and also failed is reported only as
    // cancelled.
    if (cancelled) ShowNoticeBox(parent, platform::ansi("Der Druck wurde abgebrochen."));
    else if (!jobFailure.empty() && !failureShown) ShowNoticeBox(parent, jobFailure);
    else if (jobFailure.empty() && defaultPrinter && !file.empty())
        ShowNoticeBox(parent,
                      platform::ansi("Die Druckausgabe wurde in die Datei ") + file + platform::ansi(" geschrieben."));
}

} // namespace

int RunPrintJob(platform::Window* parent) {
    // Logged before any check, so jobs that are refused or fail are in the log too.
    printJobLog().push_back(CurrentPrintKind);
    if (onlyLogged) return 0;
    // The owner stays usable while the printer works; a second job may not start inside the first.
    if (jobRunning) return -1;
    if (CreatePrinterContext() != 0) {
        std::string reason = platform::PrinterFailure();
        ShowNoticeBox(parent, reason.empty() ? LoadText(900) : LoadText(901) + "\n" + reason);
        PrinterDC.reset();
        return -1;
    }
    // Needs the metrics of the new context, and comes before the document is opened, so a refusal
    // has only the context to release.
    if (!tableFitsThePage(parent)) {
        PrinterDC.reset();
        return -1;
    }
    jobRunning = true;
    // Left over from the previous job; an old failure text would abort this one.
    jobFailure.clear();
    failureShown = false;
    addressesPrinted = 0;
    platform::Dc& dc = *PrinterDC;
    // Has to precede the dialog, whose procedure may clear the flag as soon as it exists.
    ContinueFlag = 1;
    // The abort procedure is set before STARTDOC, as Windows printing expects.
    platform::SetAbortProc(dc, PrintAbortProc);
    progressWindow = platform::CreateDialog("DRUCKEN", parent, DRUCKENMSGPROC);
    const KindTexts* texts = textsOf(CurrentPrintKind);
    if (texts) documentTitle = texts->title;
    bool started = platform::Escape(dc, platform::STARTDOC, platform::ansi(documentTitle)) >= 0;
    if (!started) {
        std::string reason = platform::PrinterFailure();
        jobFailure = reason.empty() ? LoadText(901) : LoadText(901) + "\n" + reason;
    } else {
        LineCount = 0;
        PrintY = 0;
        if (texts) printByKind(CurrentPrintKind, parent);
    }
    // A cancelled job is thrown away whole: the printer gets nothing, the PDF printer leaves no file.
    const bool cancelled = ContinueFlag == 0;
    if (!cancelled && started && isAddressKind(CurrentPrintKind) && addressesPrinted == 0)
        jobFailure = nothingToPrint(CurrentPrintKind);
    std::string file;
    if (cancelled || !jobFailure.empty()) {
        // Also reached when STARTDOC failed, since that set jobFailure.
        platform::Escape(dc, platform::ABORTDOC);
    } else if (platform::Escape(dc, platform::ENDDOC) < 0) {
        std::string reason = platform::PrinterFailure();
        jobFailure = reason.empty() ? LoadText(901) : LoadText(901) + "\n" + reason;
    } else {
        // Asked only after ENDDOC succeeded, so reportEnd can name a file only for a finished
        // document.
        file = platform::LastDocumentFile();
    }
    if (parent) parent->InvalidateRect(true);
    if (progressWindow) {
        progressWindow->DestroyWindow();
        platform::FreeDialog(progressWindow);
    }
    progressWindow = nullptr;
    // `dc` refers to this object and must not be used from here on.
    PrinterDC.reset();
    ContinueFlag = 1;
    jobRunning = false;
    // Comes after the dialog and the printer context are gone, so the notice does not hold the
    // printer. It works on the copies in `cancelled` and `file`.
    reportEnd(parent, cancelled, file);
    return cancelled || !jobFailure.empty() ? -1 : 0;
}

// Null except while a job has its dialog open.
platform::Window* PrintProgressWindow() { return progressWindow; }

const std::vector<int16_t>& PrintJobLog() { return printJobLog(); }

void ResetPrintJobLog() { printJobLog().clear(); }

// While on, RunPrintJob records the kind and returns 0 before it touches the printer or opens a
// window.
void SetPrintJobsOnlyLogged(bool on) { onlyLogged = on; }
