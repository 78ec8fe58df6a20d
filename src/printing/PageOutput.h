// Text on the printed page: texts in the font of a text kind relative to the page margins, with an
// optional column line, rules, fields of tab-separated rows, and the page frame of the printed lists.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

// The kinds of printed text, each with its own print font.
enum TextKind : int16_t { TextNormal = 0, TextHeading = 1, TextSubheading = 2, TextCoordinates = 3, TextLabels = 4 };

// Writes `text` at (x, y) relative to the margins with the current alignment of the printer; sets
// LineHeight to the height of the kind's font. With `separator` a vertical line beside it marks a
// column border. An empty text draws nothing and changes nothing.
void PrintText(int x, int y, std::string_view text, int kind, bool separator);
// A line relative to the margins.
void PrintRule(int x1, int y1, int x2, int y2);
// Field n of a tab-separated row (the end of the row also ends a field).
void TabField(int n, std::string_view source, std::string& destination);
// The label at x = 0 and the first `count` characters of the value at 6 cm, on PrintY in the normal
// text; then PrintY advances by `lines` lines.
void PrintLabelValue(std::string_view label, std::string_view value, int count, int lines);
// The text at (x, PrintY); then PrintY advances by `lines` lines.
void PrintLine(std::string_view text, int x, int lines, int kind);

struct ListColumn {
    std::string_view title; // ANSI
    int rightEdge;          // device pixels from the left margin
};
// The longest beginning of `text` that is at most `width` device pixels wide in the kind's font.
std::string FitToWidth(std::string_view text, int kind, int width);
// The width a right-aligned text of column c may take: from the previous column's edge (or the table's
// left edge) to its own, clear of the column lines.
int ColumnSpace(std::span<const ListColumn> columns, size_t c);
// A printed list of the rows of a list box: title on the first page, column header and rule on every
// page, LinesPerPage + 1 rows a page; `cut` limits the characters of each column's field (0: whole).
struct ListReportSpec {
    std::string_view title;
    std::span<const ListColumn> columns;
    std::span<const int> cut = {};
};
void ListReport(platform::Window& dialog, int listId, const ListReportSpec& spec);
