// The print job driver: prints what CurrentPrintKind names on the default printer, and the page
// state that the driver, the page text output and every report share.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dc.h"

namespace platform {
class Window;
}

// The page state of the job under way (valid from the start of a job to its end).
extern std::unique_ptr<platform::Dc> PrinterDC;
extern int16_t DpiX, DpiY;
extern int16_t UnitX, UnitY; // device pixels per centimetre, taking 2.56 cm to the inch
extern int16_t LeftMargin, TopMargin;
extern int16_t LineHeight;
extern int16_t PrintY;
extern int32_t LineCount;
extern int16_t ContinueFlag;
// The printer of the job: device name and port as the progress dialog shows them.
extern std::string PrinterDeviceName, PrinterPort;

// The screen width the print font scale is measured against.
constexpr int ReferenceScreenWidth = 640;

// The renderers the driver calls. Each draws on PrinterDC and returns 0, or -1 where it found
// nothing to print; `owner` is the window that asked for the job (the list dialogs' rows).
enum class Renderer {
    DiaryEntry,
    PointsEntry,
    DiaryList,
    PointsList,
    MonthChart,
    YearChart,
    YearTable,
    ArchiveLabel,
    AddressSheet,
    AddressTable,
    AddressLabel,
    Envelope,
    AddressListLine,
    SpecialDays,
    Count
};
using RendererFunction = int (*)(platform::Window* owner);
// Installs a renderer; a renderer not installed prints nothing and returns 0.
void SetRenderer(Renderer renderer, RendererFunction function);
// Whether the yearly overview shows its table (223 and 303 then print the table, else the chart).
extern bool YearOverviewShowsTable;
// The title and subtitle the overview window painted last; the chart reports print them.
extern std::string ChartReportTitle, ChartReportSubtitle;

// 0 with PrinterDC made for the WIN.INI printer (or the platform's default) and the page state
// measured; -1 when there is no such printer.
int CreatePrinterContext();
// Fills the page state from PrinterDC and the print layout settings.
void ReadPrinterMetrics();
// Keeps the windows working while the printer works; always 1.
int PrintAbortProc(platform::Dc& dc, int code);

// Whether "&Abbrechen" stopped the job under way; keeps the windows working meanwhile. Every job asks
// between its pages and rows and stops when it is true.
bool PrintJobCancelled();

// Runs one print job for CurrentPrintKind with `parent` as the owner of its progress dialog.
// Returns 0 when done; -1 when it was cancelled, failed or found nothing to print (the user was told).
int RunPrintJob(platform::Window* parent);
// The progress dialog of the job under way, nothing between jobs.
platform::Window* PrintProgressWindow();

// The function codes of the print jobs asked for so far, and forgetting them (tests).
const std::vector<int16_t>& PrintJobLog();
void ResetPrintJobLog();
// While on, a print job is only written to the log and prints nothing (tests of the dialogs that
// ask for print jobs).
void SetPrintJobsOnlyLogged(bool on);

// Labels printed on the current label sheet (the label renderer counts them).
extern int16_t LabelCount;
// Loads an address record into the address buffer: the record number of a list row, or -1 for
// the address the address dialogs show; 0 when loaded.
using AddressLoader = int (*)(int recordNumber);
void SetAddressLoader(AddressLoader loader);
