/*
 * Draws the panel frames, text lines, caption bars and list rules that windows and dialogs share.
 * Some functions draw at once on the context they are given. The others register a decoration with
 * the dialog, which draws later, so they copy what they need into the lambda. Fonts and brushes
 * come from the shared objects, which must have been created before the first drawing.
 */
#include "DrawingHelpers.h"

#include "shell/MainWindow.h"
#include "shell/Settings.h"

void DrawPanelFrame(platform::Window& dialog, platform::Dc& dc, int style) {
    if (!ColourScreen || !DisplayOption(settings::ColourBackground)) return;
    if (style < 0 || style >= SharedBrushCount) return;
    // Overwrites the shared ClientRectangle with that of this dialog, so a caller must not expect
    // its earlier value afterwards.
    ClientRectangle = dialog.GetClientRect();
    const auto& r = ClientRectangle;
    auto previous = dc.SelectBrush(SharedBrushes[1]);
    // In a client area of 200 by 100 the outer rectangle covers 2,2 to 198,98 and the inner one
    // 4,4 to 196,96, which leaves a border of two pixels in brush 1.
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
    // Only the font is put back; colours, background mode and alignment stay changed in the
    // context.
    auto previous = dc.SelectFont(SharedFont(selector));
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

void PaintCaptionBar(platform::Dc& dc, platform::Rect client, std::string_view text, platform::Colour colour,
                     const platform::Brush& brush, int selector) {
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetBkColor(colour);
    dc.SetTextColor(colour);
    dc.SelectPen(platform::Pen{});
    dc.SelectBrush(brush);
    dc.Rectangle(client.left, client.top, client.right, client.bottom);
    // Selectors outside 9 to 25 keep the font already selected in the context.
    if (selector >= 9 && selector <= 25) dc.SelectFont(SharedFont(selector));
    dc.SetTextAlign(platform::TA_LEFT);
    dc.TextOut(1, 2, text);
}

void DrawCaptionBar(platform::Window& dialog, int id, std::string_view text, platform::Colour colour,
                    const platform::Brush& brush, int selector) {
    // The text is copied into a string because the characters behind the view may be gone when the
    // decoration runs.
    dialog.SetDecoration(id, [text = std::string(text), colour, brush, selector](platform::Dc& dc,
                                                                               platform::Rect client) {
        PaintCaptionBar(dc, client, text, colour, brush, selector);
    });
}

void DrawListRules(platform::Window& dialog, int listId, int header1, int header2, int header3, int header4,
                   int header5) {
    platform::Window* window = &dialog;
    dialog.SetDecoration(listId, [window, listId](platform::Dc& dc, platform::Rect client) {
        int top = window->ListGetTopIndex(listId);
        for (int i = 0; i < 100; ++i) {
            platform::Rect item = window->ListGetItemRect(listId, top + i);
            // Stops at the first item without a rectangle or reaching below the visible area; at
            // most 100 rules are drawn.
            if (item.bottom == 0 || item.bottom > client.bottom) break;
            dc.MoveTo(item.left, item.bottom);
            dc.LineTo(item.right, item.bottom);
        }
    });
    // The column lines run from under each header over the list, above both controls.
    int headers[5] = {header1, header2, header3, header4, header5};
    // The negative id keeps the column lines apart from the row rules registered under the list's
    // own id.
    dialog.SetDecoration(-listId, [window, listId, headers](platform::Dc& dc, platform::Rect) {
        platform::Rect list = window->GetControlRect(listId);
        int listClientBottom = list.height();
        for (int header : headers) {
            // 0 stands for an unused header, so lists with fewer than five columns can share this
            // function.
            if (header == 0 || !window->HasControl(header)) continue;
            platform::Rect r = window->GetControlRect(header);
            // With a header at top 10, height 20, and a list 200 high, the line runs from y 32 to
            // y 232.
            dc.MoveTo(r.left, r.top + r.height() + 2);
            dc.LineTo(r.left, r.top + r.height() + 2 + listClientBottom);
        }
    });
}
