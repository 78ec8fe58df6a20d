// Control ids of "TBMONJ", the monthly and yearly overview window: its template, its procedure and the
// tests name them from here.
#pragma once

namespace OverviewControl {
enum : int {
    HelpButton = 101,
    PrintButton = 102,
    TextButton = 103, // switches between the chart and the list or table
    BackButton = 106,
    LayoutButton = 107,
    TimeButton = 108,
};
} // namespace OverviewControl
