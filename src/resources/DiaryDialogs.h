// Templates of the diary dialogs, one file per group of dialogs.
#pragma once
#include <span>

#include "platform/Resources.h"

namespace resources {

std::span<const platform::DialogTemplate> ShellTemplates();       // ABOUT, ZEITRAUM, ...
std::span<const platform::DialogTemplate> DiaryEditorTemplates(); // TBTEXT
std::span<const platform::DialogTemplate> DiaryListTemplates();   // TBLISTE, DATWAHL, STRSUCH, ADRWAHL
std::span<const platform::DialogTemplate> PointsTemplates();      // PUSKALA, STERNZ
std::span<const platform::DialogTemplate> ArchiveTemplates();     // ARCHIV, LAUFWERK
std::span<const platform::DialogTemplate> ChartTemplates();       // TBMONJ, GRLAYOUT
std::span<const platform::DialogTemplate> AddressTemplates();     // ADRESS, ADRUEB, PERSDAT, DRUADAR, SERBRIEF
std::span<const platform::DialogTemplate> PrintTemplates();       // DRUCKEN, DRUMENU

} // namespace resources
