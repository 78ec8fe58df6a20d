// The diary, points and horoscope reports that the print driver calls; each draws on PrinterDC.
#pragma once
#include <string>

namespace platform {
class Window;
}

// CurrentDay's diary entry on pages of 45 lines; -1 when the day has none.
int PrintDiaryEntry(platform::Window* owner);
// CurrentDay's points entry (the daily horoscope for 301) with bars and statistics; -1 when the day has
// no points entry (201, 224).
int PrintPointsEntry(platform::Window* owner);
// The rows of the list dialog's list.
int PrintDiaryList(platform::Window* owner);
int PrintPointsList(platform::Window* owner);
// The overview window's charts and table.
int PrintMonthChart(platform::Window* owner);
int PrintYearChart(platform::Window* owner);
int PrintYearTable(platform::Window* owner);

// Installs these renderers in the print driver.
void RegisterReportRenderers();
