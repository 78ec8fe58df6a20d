// The device context: one drawing surface for screen, image and printer, with GDI's geometry.
// Every primitive can be recorded so that tests check coordinates instead of pixels.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

struct FontSpec {
    std::string face = "System"; // ANSI face name as the programs know it ("Arial", "Roman", ...)
    int height = 16;             // cell height in pixels; 0 takes the device's default size
    int width = 0;               // average character width; 0 keeps the face's own proportions
    int weight = 400;            // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct Pen {
    enum class Style { Solid, Dot, Dash, Null };
    Style style = Style::Solid;
    int width = 1;
    Colour colour = RGB(0, 0, 0);
    bool operator==(const Pen&) const = default;
};

struct Brush {
    bool hollow = false;
    Colour colour = RGB(255, 255, 255);
    bool operator==(const Brush&) const = default;
    static Brush solid(Colour c) { return Brush{false, c}; }
    static Brush none() { return Brush{true, 0}; }
};

enum TextAlign : int { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6 };
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

struct TextMetrics {
    int tmHeight = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

// One recorded drawing operation with the state it was drawn in.
struct Primitive {
    enum class Kind { Rectangle, RoundRect, Ellipse, Polygon, Line, Text, Bitmap, Icon };
    Kind kind = Kind::Rectangle;
    Rect rect;                 // shapes; for Line: (x1, y1) to (x2, y2); for Bitmap/Icon: place and size
    std::vector<Point> points; // Polygon
    std::string text;          // Text (ANSI); Bitmap/Icon: the resource name
    Pen pen;
    Brush brush;
    FontSpec font;
    Colour textColour = 0;
    Colour backgroundColour = 0;
    int backgroundMode = OPAQUE;
    int textAlign = TA_LEFT;
};

// What a device context draws on; the Qt layer supplies screen, image and printer surfaces.
class DcSurface {
public:
    virtual ~DcSurface() = default;
    virtual void draw(const Primitive& primitive) = 0;
    virtual TextMetrics metrics(const FontSpec& font) = 0;
    virtual Size extent(const FontSpec& font, std::string_view text) = 0;
    virtual Size deviceSize() = 0;
};

class Dc {
public:
    explicit Dc(std::unique_ptr<DcSurface> surface);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // Each select returns the previous object, so callers can put it back.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    FontSpec SelectFont(const FontSpec& font);
    Pen currentPen() const { return pen_; }
    Brush currentBrush() const { return brush_; }
    FontSpec currentFont() const { return font_; }

    Colour SetTextColor(Colour colour);
    Colour SetBkColor(Colour colour);
    int SetBkMode(int mode);
    int SetTextAlign(int align);
    int GetTextAlign() const { return textAlign_; }

    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<Point>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, std::string_view text);
    // Copies the top-left width x height pixels of a bitmap resource to (x, y).
    void DrawBitmap(std::string_view name, int x, int y, int width, int height);
    void DrawIcon(std::string_view name, int x, int y);

    TextMetrics GetTextMetrics();
    Size GetTextExtent(std::string_view text);
    Size DeviceSize();

    // Recording: every primitive drawn from now on is also kept.
    void startRecording() { recording_ = true; }
    const std::vector<Primitive>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    DcSurface* surface() const { return surface_.get(); }

private:
    Primitive stateFor(Primitive::Kind kind) const;
    void record(Primitive primitive);

    std::unique_ptr<DcSurface> surface_;
    Pen pen_;
    Brush brush_;
    FontSpec font_;
    Colour textColour_ = RGB(0, 0, 0);
    Colour backgroundColour_ = RGB(255, 255, 255);
    int backgroundMode_ = OPAQUE;
    int textAlign_ = TA_LEFT;
    Point position_;
    bool recording_ = false;
    std::vector<Primitive> recorded_;
};

// A device context on an image of the given size, drawn with the real fonts (for tests and
// for rendering windows to pictures).
std::unique_ptr<Dc> CreateImageDc(int width, int height);
// Saves what an image device context drew as PNG; false when `dc` is not an image context.
bool SaveImageDc(Dc& dc, const std::string& pngPath);

} // namespace platform
