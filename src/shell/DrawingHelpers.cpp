#include "DrawingHelpers.h"

#include "shell/MainWindow.h"
#include "shell/Settings.h"

void DrawPanelFrame(platform::Window& dialog, platform::Dc& dc, int style) {
    if (!ColourScreen || !DisplayOption(settings::ColourBackground)) return;
    if (style < 0 || style >= SharedBrushCount) return;
    ClientRectangle = dialog.GetClientRect();
    const auto& r = ClientRectangle;
    auto previous = dc.SelectBrush(SharedBrushes[1]);
    dc.Rectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    dc.SelectBrush(SharedBrushes[style]);
    dc.Rectangle(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
    dc.SelectBrush(previous);
}

void DrawTextAt(platform::Dc& dc, std::string_view text, int x, int y, int selector, bool opaque, int align,
                platform::Colour textColour, platform::Colour backColour) {
    dc.SetTextColor(textColour);
    dc.SetBkColor(backColour);
    if (align == 0) dc.SetTextAlign(platform::TA_LEFT);
    else if (align == 1) dc.SetTextAlign(platform::TA_RIGHT);
    dc.SetBkMode(opaque ? platform::OPAQUE : platform::TRANSPARENT);
    auto previous = dc.SelectFont(SharedFont(selector));
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}
