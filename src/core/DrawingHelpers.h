// Drawing operations shared by the main window, the dialogs and the reports.
#pragma once
#include <cstdint>
#include <optional>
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

constexpr int CurrentFontSelector = 99; // the current font parameters
// Selectors 0 to 4 are the print fonts of the text kinds.

// The print scale: the printer's horizontal resolution over the reference screen width, set when a
// print job is prepared; 0 before the first one, which gives print fonts the device's default size.
extern int16_t FontScale;
// The current font parameters that the font dialogs set (face, height, width, weight, italic,
// underline), drawn unscaled with selector 99.
extern platform::FontSpec CurrentFontParameters;
// Back to the program start: no print scale, the first current font parameters (tests).
void ResetPrintFontState();

// True for the selectors of the shared screen fonts (9, 11, 13, 15, 17, 19, 25).
bool IsSharedFontSelector(int selector);
// The font a selector stands for; nothing for selectors that name none (the context's font stays).
std::optional<platform::FontSpec> FontOfSelector(int selector);

// The coloured double frame inside a dialog: brush 1 inset by 2 pixels, brush `style` inset by 4.
// Nothing on a monochrome screen or with the colour background switched off.
void DrawPanelFrame(platform::Window& dialog, platform::Dc& dc, int style);

// Fills a static or edit control with `brush` and writes `text` at (1, 2) in the colour with a shared
// font. The bar belongs to the control from then on: it is there whenever the control is painted.
void DrawCaptionBar(platform::Window& dialog, int id, std::string_view text, platform::Colour colour,
                    const platform::Brush& brush, int selector);

// What a caption bar paints on its control's client area.
void PaintCaptionBar(platform::Dc& dc, platform::Rect client, std::string_view text, platform::Colour colour,
                     const platform::Brush& brush, int selector);

// Rules under the items of a list box and, for each header control that is not 0, a column line
// from under the header's left edge down over the list. Kept like the caption bars.
void DrawListRules(platform::Window& dialog, int listId, int header1, int header2, int header3, int header4,
                   int header5);

// The strip 25 pixels high across the top of a dialog (title-strip brush, no outline) with its title
// at (x, 5) in navy on a transparent background, font 15.
void DrawTitleBand(platform::Window& dialog, platform::Dc& dc, std::string_view title, int x);

// One line of text with a shared font (9 to 25); alignment 0 left, 1 right (the text ends at x),
// any other value keeps the context's alignment.
void DrawTextAt(platform::Dc& dc, std::string_view text, int x, int y, int selector, bool opaque, int align,
                platform::Colour textColour, platform::Colour backColour);
