// Drawing operations shared by the main window, the dialogs and the reports.
#pragma once
#include <string_view>

#include "platform/Dc.h"
#include "platform/Window.h"

// FontSelector values of the shared screen fonts.
enum FontSelector : int {
    FontArial12 = 9,
    FontArial15 = 11,
    FontModern16Bold = 13,
    FontRoman19Bold = 15,
    FontArial20Bold = 17,
    FontArial22Bold = 19,
    FontArial25Bold = 25,
};

// The coloured double frame inside a dialog: brush 1 inset by 2 pixels, brush `style` inset by 4.
// Nothing on a monochrome screen or with the colour background switched off.
void DrawPanelFrame(platform::Window& dialog, platform::Dc& dc, int style);

// One line of text with a shared font (9 to 25); alignment 0 left, 1 right (the text ends at x),
// any other value keeps the context's alignment.
void DrawTextAt(platform::Dc& dc, std::string_view text, int x, int y, int selector, bool opaque, int align,
                platform::Colour textColour, platform::Colour backColour);
