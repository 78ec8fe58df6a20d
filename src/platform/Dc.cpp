/*
 * Turns drawing calls into self-contained primitives. The select and set calls only change the
 * current state; a drawing call copies that state into a Primitive, adds its own coordinates or
 * text, and hands it to the surface and, while recording, to the kept list. State must therefore
 * be set before the call it should affect, and a later change leaves recorded primitives as they
 * were. Without a surface, recording still works and measurements come back as zeros.
 */
#include "Dc.h"

#include <utility>

namespace platform {

Dc::Dc(std::unique_ptr<DcSurface> surface) : surface_(std::move(surface)) {}
Dc::~Dc() = default;

Pen Dc::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush Dc::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
FontSpec Dc::SelectFont(const FontSpec& font) { return std::exchange(font_, font); }
Colour Dc::SetTextColor(Colour colour) { return std::exchange(textColour_, colour); }
Colour Dc::SetBkColor(Colour colour) { return std::exchange(backgroundColour_, colour); }
int Dc::SetBkMode(int mode) { return std::exchange(backgroundMode_, mode); }
int Dc::SetTextAlign(int align) { return std::exchange(textAlign_, align); }

Primitive Dc::stateFor(Primitive::Kind kind) const {
    Primitive p;
    p.kind = kind;
    p.pen = pen_;
    p.brush = brush_;
    p.font = font_;
    p.textColour = textColour_;
    p.backgroundColour = backgroundColour_;
    p.backgroundMode = backgroundMode_;
    p.textAlign = textAlign_;
    return p;
}

void Dc::record(Primitive primitive) {
    // The surface draws first because the push below moves the primitive away.
    if (surface_) surface_->draw(primitive);
    if (recording_) recorded_.push_back(std::move(primitive));
}

void Dc::Rectangle(int left, int top, int right, int bottom) {
    auto p = stateFor(Primitive::Kind::Rectangle);
    p.rect = {left, top, right, bottom};
    record(std::move(p));
}

void Dc::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    auto p = stateFor(Primitive::Kind::RoundRect);
    p.rect = {left, top, right, bottom};
    // The corner ellipse has no field of its own and travels as the single entry of points.
    p.points = {{ellipseWidth, ellipseHeight}};
    record(std::move(p));
}

void Dc::Ellipse(int left, int top, int right, int bottom) {
    auto p = stateFor(Primitive::Kind::Ellipse);
    p.rect = {left, top, right, bottom};
    record(std::move(p));
}

void Dc::Polygon(const std::vector<Point>& points) {
    auto p = stateFor(Primitive::Kind::Polygon);
    p.points = points;
    record(std::move(p));
}

void Dc::MoveTo(int x, int y) { position_ = {x, y}; }

void Dc::LineTo(int x, int y) {
    auto p = stateFor(Primitive::Kind::Line);
    // The line starts where the last MoveTo or LineTo ended, so the old position is read before it
    // is replaced: MoveTo(10, 10), LineTo(50, 10), LineTo(50, 40) records the second line as (50,
    // 10) to (50, 40).
    p.rect = {position_.x, position_.y, x, y};
    position_ = {x, y};
    record(std::move(p));
}

void Dc::TextOut(int x, int y, std::string_view text) {
    auto p = stateFor(Primitive::Kind::Text);
    p.rect = {x, y, x, y};
    p.text = std::string(text);
    record(std::move(p));
}

void Dc::DrawBitmap(std::string_view name, int x, int y, int width, int height) {
    auto p = stateFor(Primitive::Kind::Bitmap);
    // The size becomes a far corner: 32 x 16 at (10, 20) is stored as (10, 20, 42, 36).
    p.rect = {x, y, x + width, y + height};
    p.text = std::string(name);
    record(std::move(p));
}

void Dc::DrawIcon(std::string_view name, int x, int y) {
    auto p = stateFor(Primitive::Kind::Icon);
    p.rect = {x, y, x + 32, y + 32};
    p.text = std::string(name);
    record(std::move(p));
}

TextMetrics Dc::GetTextMetrics() { return surface_ ? surface_->metrics(font_) : TextMetrics{}; }
Size Dc::GetTextExtent(std::string_view text) { return surface_ ? surface_->extent(font_, text) : Size{}; }
Size Dc::DeviceSize() { return surface_ ? surface_->deviceSize() : Size{}; }

} // namespace platform
