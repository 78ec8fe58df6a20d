/*
 * Draws each print kind straight onto the shared PrinterDC and returns 0, or -1 when a label or
 * envelope has no Name to print. The sheet, label and envelope renderers take their data from
 * AddressBuffer, so LoadAddressForPrinting has to fill it before they run. The table and the
 * special-days list instead hand a control of the owner window to ListReport. LabelCount carries
 * the position on the label sheet from one call to the next. RegisterAddressReports connects all
 * of this to the driver.
 */
#include "AddressReports.h"

#include <array>
#include <string>
#include <string_view>

#include "addresses/AddressFile.h"
#include "addresses/AddressOverview.h"
#include "addresses/SpecialDays.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "printing/PageOutput.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressOverviewControls.h"
#include "resources/controls/SpecialDaysControls.h"
#include "storage/SettingsLayout.h"

namespace F = AddressFields;
using platform::ansi;

namespace {

// Stored event years count from this year.
constexpr int EventYearBase = 1900;

std::string eventDate(const AddressRecord& record, int row) {
    int day = record.eventDay(row), month = record.eventMonth(row), year = record.eventYear(row);
    // A row never filled in has no date at all; a filled one is printed with its full year.
    if (day == 0 && month == 0 && year == 0) return "0.0.0";
    // Day and month get no leading zeros: day 3, month 5 and stored year 85 give "3.5.1985".
    return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(EventYearBase + year);
}

// Appends the last two digits of the value, so 7 becomes "07" and 2024 becomes "24". The value
// must not be negative, since the remainder would then be negative too and yield characters below
// '0'.
void twoDigits(int value, std::string& text) {
    value %= 100;
    text += char('0' + value / 10);
    text += char('0' + value % 10);
}

// The address lines of a label or an envelope from y down, at x.
void printAddressBlock(int x, int y) {
    const AddressRecord& a = AddressBuffer;
    PrintText(x, y, a.text(F::Anrede), TextLabels, false);
    y += LineHeight;
    PrintText(x, y, a.text(F::Name), TextLabels, false);
    y += LineHeight;
    PrintText(x, y, a.text(F::Zusatz1), TextLabels, false);
    y += LineHeight;
    std::string zusatz2 = a.text(F::Zusatz2);
    if (!zusatz2.empty()) PrintText(x, y, zusatz2, TextLabels, false);
    // The step is taken whether or not Zusatz2 was printed, so an empty one leaves a gap and the
    // street stays five lines below the start. The town follows at six lines and the country, if
    // there is one, at eight.
    y += 2 * LineHeight;
    PrintText(x, y, a.text(F::Strasse), TextLabels, false);
    y += LineHeight;
    PrintText(x, y, a.text(F::Plz) + " " + a.text(F::Ort), TextLabels, false);
    std::string land = a.text(F::Land);
    if (!land.empty()) {
        y += 2 * LineHeight;
        PrintText(x, y, land, TextLabels, false);
    }
}

} // namespace

int PrintAddressSheet(platform::Window*) {
    // A missing printer context counts as nothing to do and returns 0, the same value as a
    // finished page.
    if (!PrinterDC) return 0;
    const AddressRecord& a = AddressBuffer;
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    PrintLine("Anschrift", 0, 2, TextSubheading);
    PrintLabelValue("Anrede", a.text(F::Anrede), 15, 1);
    PrintLabelValue("Name:", a.text(F::Name), 25, 1);
    PrintLabelValue("Zusatz1:", a.text(F::Zusatz1), 25, 1);
    PrintLabelValue("Zusatz2:", a.text(F::Zusatz2), 25, 1);
    // The street takes the line between the name's additions and the town.
    PrintLabelValue(ansi("Straße:"), a.text(F::Strasse), 25, 1);
    PrintLabelValue("PLZ:", a.text(F::Plz), 5, 1);
    PrintLabelValue("Ort:", a.text(F::Ort), 25, 1);
    PrintLabelValue("Land:", a.text(F::Land), 15, 2);
    PrintLine("Ruf", 0, 2, TextSubheading);
    PrintLabelValue("Telefon:", a.text(F::Telefon), 20, 1);
    PrintLabelValue("Telefax:", a.text(F::Telefax), 20, 1);
    PrintLabelValue("BTX:", a.text(F::Btx), 20, 2);
    PrintLine("Daten", 0, 2, TextSubheading);
    // Event rows are numbered from 1, and a row without a date is still printed, with "0.0.0".
    for (int row = 1; row <= EventRowCount; ++row) {
        std::string date = eventDate(a, row);
        PrintLabelValue(a.text(F::EventText(row)), date, int(date.size()), 1);
    }
    PrintLine(" ", 0, 1, TextHeading);
    PrintLine("Bemerkung", 0, 2, TextSubheading);
    std::string remark = a.text(F::Bemerkung);
    // The remark is cut into four pieces starting at 0, 50, 100 and 150. A remark of 120
    // characters gives 50, 50, 20 and an empty line, so the block keeps its height. The size test
    // matters because substr throws when the start lies beyond the end.
    for (size_t start = 0; start < 200; start += 50)
        PrintLine(start < remark.size() ? std::string_view(remark).substr(start, 50) : std::string_view(), 0, 1,
                  TextNormal);
    return 0;
}

int PrintAddressTable(platform::Window* owner) {
    if (!owner) return 0;
    std::array<std::string, 3> captions = OverviewColumnCaptions();
    // The column values scale with DpiX, and the cast drops any fraction; with a DpiX of 300 the
    // last column gets 2100.
    const ListColumn columns[] = {
        {captions[0], int(2.33 * DpiX)}, {captions[1], int(4.66 * DpiX)}, {captions[2], 7 * DpiX}};
    std::string title = ansi("Adressenübersicht");
    ListReport(*owner, AddressOverviewControl::Table, {title, columns});
    return 0;
}

int PrintSpecialDays(platform::Window* owner) {
    if (!owner) return 0;
    std::string title = SpecialDaysTitle();
    const ListColumn columns[] = {{"Datum", DpiX}, {"Anz.", 2 * DpiX}, {"Name", 5 * DpiX}, {"Ereignis", 7 * DpiX}};
    ListReport(*owner, SpecialDaysControl::EventList, {title, columns});
    return 0;
}

int PrintAddressLabel(platform::Window*) {
    if (!PrinterDC) return 0;
    int perSheet = ReadSettingInt(settings::LabelCount);
    // The count is used as a divisor below, so a missing or zero setting must become 1.
    if (perSheet < 1) perSheet = 1;
    int n = LabelCount % perSheet;
    // The page change comes just before the first label of a further sheet. With 8 labels per
    // sheet, LabelCount 8 gives n = 0 and starts a new page, while the very first label, also n =
    // 0, does not.
    if (n == 0 && LabelCount != 0) platform::Escape(*PrinterDC, platform::NEWFRAME);
    // The division by 10 is a whole-number one: a LabelLength of 360 puts the third label (n = 2)
    // at 72 * UnitY below PrintY.
    int y = n * (ReadSettingInt(settings::LabelLength) / 10) * UnitY + PrintY;
    if (AddressBuffer.text(F::Name).empty()) return -1;
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    printAddressBlock(0, y);
    // Counted only after printing, so an address rejected for its empty Name does not use up a
    // place on the sheet.
    ++LabelCount;
    return 0;
}

int PrintEnvelope(platform::Window*) {
    if (!PrinterDC) return 0;
    // Format 1 starts the address twice as far down as every other value of the setting.
    int y = ReadSettingInt(settings::LetterFormat) == 1 ? 7 * UnitY : int(3.5 * UnitY);
    if (AddressBuffer.text(F::Name).empty()) return -1;
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    printAddressBlock(5 * UnitX, y);
    return 0;
}

// Needs no address: the text is fixed apart from the system date, which comes out as "Datum:
// 07.03.24" for 7 March 2024. The three lines stand at 1, 2.5 and 4 line heights below the top
// margin.
int PrintArchiveLabel(platform::Window*) {
    if (!PrinterDC) return 0;
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    PrintText(LeftMargin, LineHeight + TopMargin, "Lorimak V3.0", TextHeading, false);
    PrintText(LeftMargin, int(2.5 * LineHeight) + TopMargin, "Daten-Sicherung", TextHeading, false);
    platform::SystemDate today = platform::GetSystemDate();
    std::string date = "Datum: ";
    twoDigits(today.day, date);
    date += ".";
    twoDigits(today.month, date);
    date += ".";
    twoDigits(today.year, date);
    PrintText(LeftMargin, 4 * LineHeight + TopMargin, date, TextLabels, false);
    return 0;
}

int LoadAddressForPrinting(int recordNumber) {
    if (recordNumber < 0) {
        // The dialogs print only stored addresses; a file that cannot be read leaves what they loaded.
        readAddress(AddressFileName, CurrentAddress, AddressBuffer);
        return 0;
    }
    // Here the result of the read is passed on, so the caller learns of a record that could not be
    // loaded.
    return readAddress(AddressFileName, recordNumber, AddressBuffer);
}

void RegisterAddressReports() {
    SetRenderer(Renderer::AddressSheet, PrintAddressSheet);
    SetRenderer(Renderer::AddressTable, PrintAddressTable);
    SetRenderer(Renderer::SpecialDays, PrintSpecialDays);
    SetRenderer(Renderer::AddressLabel, PrintAddressLabel);
    SetRenderer(Renderer::Envelope, PrintEnvelope);
    SetRenderer(Renderer::ArchiveLabel, PrintArchiveLabel);
    SetAddressLoader(LoadAddressForPrinting);
}
