/*
 * Draws text, rules and tab-separated list rows on the page of PrinterDC, at positions counted
 * from LeftMargin and TopMargin. The vertical position lives in shared variables: PrintText leaves
 * the height of its font in LineHeight, and the other functions move PrintY down by multiples of
 * it. ListReport takes each row of a list box through TabField, an optional cut, FitToWidth and
 * PrintText, and counts the rows of the page in LineCount. CreatePrinterContext has to come first,
 * as nothing is drawn without PrinterDC.
 */
#include "PageOutput.h"

#include "PrintJob.h"
#include "core/DrawingHelpers.h"
#include "core/Settings.h"
#include "platform/Printer.h"
#include "platform/Window.h"

namespace {

// Stands in LineCount until the first header is printed. LinesPerPage has to stay below 998, or a
// full page would count up to this value and be taken for none begun.
constexpr int NoPageBegun = 999;
constexpr int MaximumListRows = 32767;

int linesPerPage() { return ReadSettingInt(settings::LinesPerPage); }

} // namespace

void PrintText(int x, int y, std::string_view text, int kind, bool separator) {
    // These returns leave LineHeight as it was. Callers that need only the column line or the
    // font's height therefore pass a single blank, not an empty text.
    if (text.empty() || !PrinterDC) return;
    auto font = FontOfSelector(kind);
    if (!font) return;
    platform::Dc& dc = *PrinterDC;
    platform::FontSpec previous = dc.SelectFont(*font);
    platform::TextMetrics metrics = dc.GetTextMetrics();
    LineHeight = int16_t(metrics.tmHeight + metrics.tmExternalLeading);
    dc.TextOut(x + LeftMargin, y + TopMargin, text);
    if (separator) {
        // Right-aligned text ends at x, so its line stands to the right of x; otherwise it stands
        // to the left. With UnitX 117 the distance is 14 pixels.
        int lineX = dc.GetTextAlign() == platform::TA_RIGHT ? x + LeftMargin + UnitX / 8 : x + LeftMargin - UnitX / 8;
        // The line spans two line heights, from half a line above y to one and a half below, so
        // the lines of rows one LineHeight apart overlap into an unbroken column border.
        dc.MoveTo(lineX, y + TopMargin - LineHeight / 2);
        dc.LineTo(lineX, int(y + TopMargin + LineHeight * 1.5));
    }
    dc.SelectFont(previous);
}

std::string FitToWidth(std::string_view text, int kind, int width) {
    if (text.empty() || !PrinterDC) return std::string(text);
    auto font = FontOfSelector(kind);
    if (!font) return std::string(text);
    platform::Dc& dc = *PrinterDC;
    platform::FontSpec previous = dc.SelectFont(*font);
    size_t length = text.size();
    // Halve what is too long, then step back up to the longest part that fits.
    size_t fits = 0, tooLong = length + 1;
    if (dc.GetTextExtent(text).cx <= width) fits = length;
    // The first `fits` characters fit and the first `tooLong` do not. With 10 characters of which
    // 6 fit, the bounds go 0/11, 5/11, 5/8, 6/8, 6/7, and 6 is the result.
    while (fits + 1 < tooLong && fits != length) {
        size_t middle = (fits + tooLong) / 2;
        if (dc.GetTextExtent(text.substr(0, middle)).cx <= width) fits = middle;
        else tooLong = middle;
    }
    dc.SelectFont(previous);
    return std::string(text.substr(0, fits));
}

void PrintRule(int x1, int y1, int x2, int y2) {
    if (!PrinterDC) return;
    PrinterDC->MoveTo(x1 + LeftMargin, y1 + TopMargin);
    PrinterDC->LineTo(x2 + LeftMargin, y2 + TopMargin);
}

void TabField(int n, std::string_view source, std::string& destination) {
    constexpr size_t ScanLimit = 300;
    source = source.substr(0, std::min(source.size(), ScanLimit));
    size_t start = 0;
    for (int counted = 0; counted < n; ++counted) {
        size_t tab = source.find('\t', start);
        // Past the last tab the row's end stands for the missing separators: the field is empty.
        if (tab == std::string_view::npos) {
            start = source.size();
            break;
        }
        start = tab + 1;
    }
    // For "a\tb", field 1 starts at 2 and runs to the end, giving "b"; field 2 starts at 3, the
    // size of the row, and is empty.
    size_t end = source.find('\t', start);
    destination.assign(source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

void PrintLabelValue(std::string_view label, std::string_view value, int count, int lines) {
    constexpr size_t BufferSize = 200;
    std::string labelText(label.substr(0, BufferSize - 1));
    std::string valueText(value.substr(0, std::min<size_t>(std::max(count, 0), BufferSize - 1)));
    PrintText(0, PrintY, labelText, TextNormal, false);
    PrintText(6 * UnitX, PrintY, valueText, TextNormal, false);
    PrintY = int16_t(PrintY + lines * LineHeight);
}

void PrintLine(std::string_view text, int x, int lines, int kind) {
    constexpr size_t BufferSize = 200;
    PrintText(x, PrintY, text.substr(0, BufferSize - 1), kind, false);
    // The step uses the font just printed. An empty text prints nothing, so it steps by the height
    // of whatever text came before.
    PrintY = int16_t(PrintY + lines * LineHeight);
}

int ColumnSpace(std::span<const ListColumn> columns, size_t c) {
    int left = c == 0 ? 0 : columns[c - 1].rightEdge;
    // Clear of the separator lines on both sides, which stand UnitX / 8 beside the edges.
    return std::max(0, columns[c].rightEdge - left - UnitX / 4 - UnitX / 8);
}

namespace {

void printListHeader(const ListReportSpec& spec, bool firstPage) {
    PrintY = int16_t(3 * LineHeight);
    if (firstPage) {
        PrinterDC->SetTextAlign(platform::TA_LEFT);
        PrintText(0, PrintY, spec.title, TextHeading, false);
        PrintY = int16_t(PrintY + 3 * LineHeight);
    }
    LineCount = 0;
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    // The blank draws the table's left border and brings LineHeight from the heading back to the
    // normal font, which the rule below is placed by.
    PrintText(0, PrintY, " ", TextNormal, true);
    PrinterDC->SetTextAlign(platform::TA_RIGHT);
    int ruleY = int(PrintY + LineHeight * 1.5);
    PrintRule(-UnitX / 8, ruleY, 7 * DpiX + UnitX / 8, ruleY);
    for (size_t c = 0; c < spec.columns.size(); ++c)
        PrintText(spec.columns[c].rightEdge, PrintY,
                  FitToWidth(spec.columns[c].title, TextSubheading, ColumnSpace(spec.columns, c)), TextSubheading,
                  true);
    PrintY = int16_t(PrintY + 2 * LineHeight);
}

} // namespace

void ListReport(platform::Window& dialog, int listId, const ListReportSpec& spec) {
    if (!PrinterDC) return;
    // Makes the first row print the title and header; a list without rows prints neither.
    LineCount = NoPageBegun;
    int rows = std::min(dialog.ListGetCount(listId), MaximumListRows);
    std::string field;
    for (int i = 0; i < rows; ++i) {
        if (PrintJobCancelled()) return;
        std::string row = dialog.ListGetText(listId, i);
        if (LineCount == NoPageBegun || LineCount > linesPerPage()) {
            bool firstPage = LineCount == NoPageBegun;
            if (!firstPage) {
                platform::Escape(*PrinterDC, platform::NEWFRAME);
                // The user may have cancelled while the page went to the printer.
                if (PrintJobCancelled()) return;
            }
            printListHeader(spec, firstPage);
        }
        PrinterDC->SetTextAlign(platform::TA_LEFT);
        PrintText(0, PrintY, " ", TextNormal, true);
        PrinterDC->SetTextAlign(platform::TA_RIGHT);
        for (size_t c = 0; c < spec.columns.size(); ++c) {
            TabField(int(c), row, field);
            // The cut counts characters and comes before the fit to the column's width. A `cut`
            // shorter than the columns leaves the remaining fields whole.
            if (c < spec.cut.size() && spec.cut[c] > 0 && field.size() > size_t(spec.cut[c])) field.resize(spec.cut[c]);
            PrintText(spec.columns[c].rightEdge, PrintY, FitToWidth(field, TextNormal, ColumnSpace(spec.columns, c)),
                      TextNormal, true);
        }
        PrintY = int16_t(PrintY + LineHeight);
        ++LineCount;
    }
}
