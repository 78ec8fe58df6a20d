/*
 * Turns font selectors into fonts and draws text, frames, bars and list rules with the shared
 * brushes. DrawTextAt resolves its selector through FontOfSelector, which picks a shared screen
 * font, a print font read from the settings and multiplied by FontScale, or CurrentFontParameters.
 * Functions that take a Dc draw at once, while DrawCaptionBar and DrawListRules hand SetDecoration
 * a callback that draws later. The brushes have their colours only after CreateSharedObjects has
 * run.
 */
#include "DrawingHelpers.h"

#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"

namespace {
const platform::FontSpec StartFontParameters{"Arial", 20, 0, 400, false, false};
}

int16_t FontScale = 0;
platform::FontSpec CurrentFontParameters = StartFontParameters;

void ResetPrintFontState() {
    FontScale = 0;
    CurrentFontParameters = StartFontParameters;
}

bool IsSharedFontSelector(int selector) {
    switch (selector) {
    case FontArial12:
    case FontArial15:
    case FontModern16Bold:
    case FontRoman19Bold:
    case FontArial20Bold:
    case FontArial22Bold:
    case FontArial25Bold:
        return true;
    default:
        return false;
    }
}

namespace {

// The face of a stored font name: cut at " (TrueType)" for scalable fonts (width 0), else at the first
// comma ("System,16,7").
std::string faceOfStoredName(const std::string& name, int width) {
    size_t cut = width == 0 ? name.find(" (TrueType)") : name.find(',');
    return cut == std::string::npos ? name : name.substr(0, cut);
}

// The record of text kind n starts n * FontRecord::Size bytes after settings::PrintFonts. Height
// and width are multiplied by FontScale, so a stored height of 16 at scale 3 gives 48. A width of
// 0 stays 0 at any scale.
platform::FontSpec printFont(int textKind) {
    int record = settings::PrintFonts + FontRecord::Size * textKind;
    // Read before the face and kept unscaled, because faceOfStoredName tells scalable fonts from
    // the others by a width of 0. The scaled width would be 0 for every font while FontScale is 0.
    int width = ReadSettingInt(record + FontRecord::Width);
    platform::FontSpec font;
    font.face = faceOfStoredName(ReadSettingText(record, FontRecord::FaceSize), width);
    font.height = ReadSettingInt(record + FontRecord::Height) * FontScale;
    font.width = width * FontScale;
    font.weight = ReadSettingInt(record + FontRecord::Weight);
    font.italic = ReadSettingInt(record + FontRecord::Italic) != 0;
    font.underline = ReadSettingInt(record + FontRecord::Underline) != 0;
    return font;
}

} // namespace

// The three selector groups do not overlap, so the order of the tests does not matter. A selector
// such as 5 or 10 belongs to none of them and gives nullopt.
std::optional<platform::FontSpec> FontOfSelector(int selector) {
    if (IsSharedFontSelector(selector)) return SharedFont(selector);
    if (selector >= 0 && selector <= 4) return printFont(selector);
    if (selector == CurrentFontSelector) return CurrentFontParameters;
    return std::nullopt;
}

void DrawPanelFrame(platform::Window& dialog, platform::Dc& dc, int style) {
    if (!ColourScreen || !DisplayOption(settings::ColourBackground)) return;
    if (style < 0 || style >= SharedBrushCount) return;
    // This shared global is overwritten with the client area of the dialog being drawn.
    ClientRectangle = dialog.GetClientRect();
    const auto& r = ClientRectangle;
    auto previous = dc.SelectBrush(SharedBrushes[BrushGreen]);
    dc.Rectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    dc.SelectBrush(SharedBrushes[style]);
    // Painted over the inside of the first rectangle, which leaves a green ring 2 pixels wide. In
    // a client area 100 wide the first runs from 2 to 98 and this one from 4 to 96.
    dc.Rectangle(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
    dc.SelectBrush(previous);
}

void DrawTitleBand(platform::Window& dialog, platform::Dc& dc, std::string_view title, int x) {
    // Rectangle outlines with the current pen, so the null pen keeps a border off the strip. Pen
    // and brush are put back before the title is drawn.
    auto previousPen = dc.SelectPen(platform::Pen{platform::Pen::Style::Null});
    auto previousBrush = dc.SelectBrush(SharedBrushes[BrushTitleStrip]);
    dc.Rectangle(0, 0, dialog.GetClientRect().right, 25);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
    const platform::Colour navy = platform::RGB(0, 0, 128);
    DrawTextAt(dc, title, x, 5, FontRoman19Bold, false, 0, navy, navy);
}

// Only the font is put back at the end. The colours, the alignment and the background mode stay
// set on the context for whatever is drawn next.
void DrawTextAt(platform::Dc& dc, std::string_view text, int x, int y, int selector, bool opaque, int align,
                platform::Colour textColour, platform::Colour backColour) {
    dc.SetTextColor(textColour);
    dc.SetBkColor(backColour);
    if (align == 0) dc.SetTextAlign(platform::TA_LEFT);
    else if (align == 1) dc.SetTextAlign(platform::TA_RIGHT);
    dc.SetBkMode(opaque ? platform::OPAQUE : platform::TRANSPARENT);
    auto font = FontOfSelector(selector);
    // When the selector names no font, the current one is fetched instead, so the SelectFont after
    // the output can restore `previous` in both cases.
    auto previous = font ? dc.SelectFont(*font) : dc.currentFont();
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

// Pen, brush, font, colours and alignment stay selected afterwards. A caller that goes on drawing
// on the same context has to set its own.
void PaintCaptionBar(platform::Dc& dc, platform::Rect client, std::string_view text, platform::Colour colour,
                     const platform::Brush& brush, int selector) {
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetBkColor(colour);
    dc.SetTextColor(colour);
    dc.SelectPen(platform::Pen{});
    dc.SelectBrush(brush);
    dc.Rectangle(client.left, client.top, client.right, client.bottom);
    // Print selectors and 99 are passed over here, unlike in DrawTextAt, and leave the context's
    // font in use.
    if (IsSharedFontSelector(selector)) dc.SelectFont(SharedFont(selector));
    dc.SetTextAlign(platform::TA_LEFT);
    dc.TextOut(1, 2, text);
}

void DrawCaptionBar(platform::Window& dialog, int id, std::string_view text, platform::Colour colour,
                    const platform::Brush& brush, int selector) {
    // The callback runs after this function has returned, so it owns a copy of the text; a
    // captured string_view could point to characters that are gone by then. Colour, brush and
    // selector are captured by value for the same reason.
    dialog.SetDecoration(id,
                         [text = std::string(text), colour, brush, selector](platform::Dc& dc, platform::Rect client) {
                             PaintCaptionBar(dc, client, text, colour, brush, selector);
                         });
}

void DrawListRules(platform::Window& dialog, int listId, int header1, int header2, int header3, int header4,
                   int header5) {
    // The callbacks keep this pointer, so the dialog must outlive its decorations.
    platform::Window* window = &dialog;
    dialog.SetDecoration(listId, [window, listId](platform::Dc& dc, platform::Rect client) {
        int top = window->ListGetTopIndex(listId);
        for (int i = 0; i < 100; ++i) {
            platform::Rect item = window->ListGetItemRect(listId, top + i);
            // Stops at a rectangle whose bottom is 0 or at the first item that reaches below the
            // client area, so a partly visible last item gets no rule. The loop draws at most 100
            // rules.
            if (item.bottom == 0 || item.bottom > client.bottom) break;
            dc.MoveTo(item.left, item.bottom);
            dc.LineTo(item.right, item.bottom);
        }
    });
    // The column lines run from under each header over the list, above both controls.
    int headers[5] = {header1, header2, header3, header4, header5};
    // The column lines are registered under the negated id, apart from the item rules under
    // listId. The control rectangles are read at each painting, so the lines follow controls that
    // have moved.
    dialog.SetDecoration(-listId, [window, listId, headers](platform::Dc& dc, platform::Rect) {
        platform::Rect list = window->GetControlRect(listId);
        int listClientBottom = list.height();
        for (int header : headers) {
            if (header == 0 || !window->HasControl(header)) continue;
            platform::Rect r = window->GetControlRect(header);
            // The line starts 2 pixels below the header and is as long as the list is high. A
            // header at top 40 with height 20 over a list 200 high gives a line from y 62 to 262.
            dc.MoveTo(r.left, r.top + r.height() + 2);
            dc.LineTo(r.left, r.top + r.height() + 2 + listClientBottom);
        }
    });
}
