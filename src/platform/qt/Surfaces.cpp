/*
 * Turns the program's drawing primitives into QPainter calls and measures text with the same
 * fonts. PainterSurface does the work on a borrowed painter, one primitive at a time between save
 * and restore, so no pen, brush or font carries over to the next. ImageSurface owns an image and a
 * painter on it and passes its calls on to an inner PainterSurface. CreateImageDc wraps such an
 * image in a device context, and SaveImageDc finds it behind the context again and writes it as
 * PNG.
 */
#include "Surfaces.h"

#include <cstdlib>

#include <QFontMetrics>
#include <QPolygon>

#include "Bridge.h"

namespace platform::qt {
namespace {

QPen toQPen(const Pen& pen) {
    if (pen.style == Pen::Style::Null) return QPen(Qt::NoPen);
    QPen qpen(toQColor(pen.colour));
    // A width of 0 becomes 1, because QPen takes 0 as a cosmetic pen that ignores the painter's
    // scaling.
    qpen.setWidth(std::max(1, pen.width));
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    if (pen.style == Pen::Style::Dot) qpen.setStyle(Qt::DotLine);
    if (pen.style == Pen::Style::Dash) qpen.setStyle(Qt::DashLine);
    return qpen;
}

QBrush toQBrush(const Brush& brush) { return brush.hollow ? QBrush(Qt::NoBrush) : QBrush(toQColor(brush.colour)); }

// GDI draws a shape's outline inside its rectangle: (left, top) to (right - 1, bottom - 1). Like GDI it
// takes the corners in either order (a bar is given from its base line up to its value).
QRect outlineRect(const Rect& r, const Pen& pen) {
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width, so one is
    // taken off: left 10 and right 20 give width 9 and pixels 10 to 19. Without a pen the fill
    // covers just the width, and nothing is taken off.
    int inset = pen.style == Pen::Style::Null ? 0 : 1;
    const int left = std::min(r.left, r.right), top = std::min(r.top, r.bottom);
    const int width = std::abs(r.right - r.left), height = std::abs(r.bottom - r.top);
    return QRect(left, top, std::max(0, width - inset), std::max(0, height - inset));
}

} // namespace

// The painter must stay active for as long as this surface draws or is drawn on.
PainterSurface::PainterSurface(QPainter* painter, QSize deviceSize, std::function<void()> afterDraw)
    : painter_(painter), size_(deviceSize), afterDraw_(std::move(afterDraw)) {}

void PainterSurface::draw(const Primitive& p) {
    QPainter& g = *painter_;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(toQPen(p.pen));
    g.setBrush(toQBrush(p.brush));
    switch (p.kind) {
    case Primitive::Kind::Rectangle:
        g.drawRect(outlineRect(p.rect, p.pen));
        break;
    case Primitive::Kind::RoundRect: {
        QRect r = outlineRect(p.rect, p.pen);
        // The first point holds the width and height of the corner ellipse, not a position. Qt
        // wants radii, so 20 by 10 becomes 10 and 5; without a point the corners are square.
        int w = p.points.empty() ? 0 : p.points[0].x, h = p.points.empty() ? 0 : p.points[0].y;
        g.drawRoundedRect(r, w / 2.0, h / 2.0);
        break;
    }
    case Primitive::Kind::Ellipse:
        g.drawEllipse(outlineRect(p.rect, p.pen));
        break;
    case Primitive::Kind::Polygon: {
        QPolygon polygon;
        for (const auto& pt : p.points) polygon << QPoint(pt.x, pt.y);
        g.drawPolygon(polygon);
        break;
    }
    case Primitive::Kind::Line:
        g.drawLine(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
        break;
    case Primitive::Kind::Text: {
        QFont font = toQFont(p.font);
        g.setFont(font);
        QFontMetrics fm(font);
        QString text = toQString(p.text);
        int width = fm.horizontalAdvance(text);
        int x = p.rect.left;
        // The rectangle's left edge is the reference point of the text. With left 100 and a text
        // 40 wide, centred text starts at 80 and right-aligned text at 60.
        if ((p.textAlign & 6) == TA_CENTER) x -= width / 2;
        else if ((p.textAlign & 6) == TA_RIGHT) x -= width;
        if (p.backgroundMode == OPAQUE)
            g.fillRect(QRect(x, p.rect.top, width, fm.height()), toQColor(p.backgroundColour));
        g.setPen(toQColor(p.textColour));
        // drawText places the baseline at the point, so the ascent is added to put the top of the
        // text at the rectangle's top.
        g.drawText(QPoint(x, p.rect.top + fm.ascent()), text);
        break;
    }
    case Primitive::Kind::Bitmap:
    case Primitive::Kind::Icon: {
        QPixmap pixmap = loadPicture(p.text);
        // The picture is not scaled: the part from its top left corner, as large as the rectangle,
        // is copied. A picture that cannot be loaded draws nothing.
        if (!pixmap.isNull()) g.drawPixmap(p.rect.left, p.rect.top, pixmap, 0, 0, p.rect.width(), p.rect.height());
        break;
    }
    }
    g.restore();
    // Runs after the restore, so the callback finds the painter in the state it had before this
    // primitive.
    if (afterDraw_) afterDraw_();
}

TextMetrics PainterSurface::metrics(const FontSpec& font) {
    QFontMetrics fm(toQFont(font));
    return {fm.height(), std::max(0, fm.leading()), fm.averageCharWidth()};
}

Size PainterSurface::extent(const FontSpec& font, std::string_view text) {
    QFontMetrics fm(toQFont(font));
    return {fm.horizontalAdvance(toQString(text)), fm.height()};
}

// The size is at least 1 by 1, since a painter cannot begin on an empty image. The members are
// destroyed in reverse order of declaration, so the painter ends before its image goes.
ImageSurface::ImageSurface(int width, int height, QColor fill)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied) {
    image_.fill(fill);
    painter_ = std::make_unique<QPainter>(&image_);
    inner_ = std::make_unique<PainterSurface>(painter_.get(), image_.size());
}

QImage ImageSurface::image() {
    // The painter is ended so that the drawing is complete in the copy, then begun again for
    // further drawing. Beginning resets its settings, which does no harm as draw sets pen, brush
    // and font itself.
    painter_->end();
    QImage copy = image_.copy();
    painter_->begin(&image_);
    return copy;
}

} // namespace platform::qt

namespace platform {

std::unique_ptr<Dc> CreateImageDc(int width, int height) {
    return std::make_unique<Dc>(std::make_unique<qt::ImageSurface>(width, height, Qt::white));
}

} // namespace platform

namespace platform {

// Gives false for a context that does not draw on an ImageSurface, as well as when writing the
// file fails.
bool SaveImageDc(Dc& dc, const std::string& pngPath) {
    auto* surface = dynamic_cast<qt::ImageSurface*>(dc.surface());
    return surface && surface->image().save(QString::fromStdString(pngPath), "PNG");
}

} // namespace platform
