// What a window draws: its surface under the controls, the overlay above them for drawing outside
// a paint, the decorations that controls paint on themselves, and a picture of the whole window.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <algorithm>

#include "Bridge.h"
#include "Surfaces.h"
#include "WindowImpl.h"

namespace platform::qt {
namespace {

// Paints a control's decoration after the control's own painting.
class DecorationFilter : public QObject {
public:
    using QObject::QObject;
    // Points at the function held in the window's decorations_, so assigning a new function to
    // that entry takes effect at the next paint without another filter. Null until
    // installDecorationFilter() sets it.
    std::function<void(Dc&, Rect)>* paint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_ || !paint || !*paint) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The nested sendEvent() comes back through this same filter; the flag lets that second
        // pass reach the control instead of recursing.
        inside_ = true;
        QCoreApplication::sendEvent(watched, event); // the control's own painting first
        inside_ = false;
        QPainter painter(widget);
        Dc dc(std::make_unique<PainterSurface>(&painter, widget->size()));
        (*paint)(dc, Rect{0, 0, widget->width(), widget->height()});
        // The nested event has already painted the control, so the original one stops here.
        // Passing it on would paint the control again, over the decoration.
        return true;
    }

private:
    bool inside_ = false;
};

// The filter installed on a control earlier. Found by its type among all the control's children:
// Qt keeps objects of its own there (a line edit's text control, style animations).
DecorationFilter* decorationFilterOf(QWidget* target) {
    for (QObject* child : target->children())
        if (auto* filter = dynamic_cast<DecorationFilter*>(child)) return filter;
    return nullptr;
}

// Draws with a device context into the overlay image, one painter per primitive.
class OverlaySurface : public DcSurface {
public:
    explicit OverlaySurface(OverlayWidget* overlay) : overlay_(overlay) {}
    void draw(const Primitive& p) override {
        if (overlay_) overlay_->drawPrimitive(p);
    }
    TextMetrics metrics(const FontSpec& font) override {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        return PainterSurface(&painter, {1, 1}).metrics(font);
    }
    Size extent(const FontSpec& font, std::string_view text) override {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        return PainterSurface(&painter, {1, 1}).extent(font, text);
    }
    Size deviceSize() override { return overlay_ ? Size{overlay_->width(), overlay_->height()} : Size{}; }

private:
    // A caller may hold the Dc longer than the overlay exists. The pointer then reads null, so
    // draw() does nothing and deviceSize() gives a default Size.
    QPointer<OverlayWidget> overlay_;
};

// The area a primitive can touch: its rectangle or points, widened by the pen, or its text's extent.
QRect primitiveBounds(const Primitive& p) {
    // A pen of width 3 gives a margin of 4, and a pen of width 0 counts as 1 and gives 2.
    int margin = std::max(1, p.pen.width) + 1;
    switch (p.kind) {
    case Primitive::Kind::Polygon: {
        QPolygon polygon;
        for (const auto& pt : p.points) polygon << QPoint(pt.x, pt.y);
        return polygon.boundingRect().adjusted(-margin, -margin, margin, margin);
    }
    case Primitive::Kind::Text: {
        QFontMetrics fm(toQFont(p.font));
        int width = fm.horizontalAdvance(toQString(p.text)) + 2;
        int x = p.rect.left;
        // The mask covers the whole horizontal field: TA_LEFT is 0, TA_RIGHT 2, TA_CENTER 6. An
        // advance of 38 makes width 40; centred on 100 the text starts at 80, and the result
        // starts at 79 and is 42 wide.
        if ((p.textAlign & 6) == TA_CENTER) x -= width / 2;
        else if ((p.textAlign & 6) == TA_RIGHT) x -= width;
        return QRect(x - 1, p.rect.top - 1, width + 2, fm.height() + 2);
    }
    default:
        // The corners may come in either order, as for a line drawn upwards, so they are
        // normalized before the margin is added.
        return QRect(QPoint(p.rect.left, p.rect.top), QPoint(p.rect.right, p.rect.bottom))
            .normalized()
            .adjusted(-margin, -margin, margin, margin);
    }
}

} // namespace

OverlayWidget::OverlayWidget(WindowImpl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool OverlayWidget::eventFilter(QObject* watched, QEvent* event) {
    // The new geometry leads to resizeEvent(), which drops the old image. Returning false below
    // leaves the parent its own handling of the event.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void OverlayWidget::drawPrimitive(const Primitive& p) {
    drawn.push_back(p);
    // The image is made by the first primitive after a clear(), at the size the widget has then,
    // so an overlay that nobody draws on holds no pixels.
    if (image_.isNull()) {
        image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    }
    QPainter painter(&image_);
    PainterSurface(&painter, image_.size()).draw(p);
    painter.end();
    update(primitiveBounds(p));
}

void OverlayWidget::clear() {
    drawn.clear();
    // Without an image there is nothing on the screen to remove, so no repaint is asked for.
    if (image_.isNull()) return;
    image_ = QImage();
    update();
}

void OverlayWidget::resizeEvent(QResizeEvent*) { clear(); }

void OverlayWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    owner_->paintTopDecoration(painter);
    // Image and widget share their origin, so the exposed rectangle serves as both target and
    // source. Drawing it last puts it over the decorations.
    if (!image_.isNull()) painter.drawImage(event->rect(), image_, event->rect());
}

void WindowImpl::paintSurface(QPainter& painter, QSize size) {
    Dc dc(std::make_unique<PainterSurface>(&painter, size));
    Message message{MessageKind::Paint};
    message.dc = &dc;
    send(message);
}

void WindowImpl::paintTopDecoration(QPainter& painter) {
    if (!overlay_) return;
    for (auto& [id, paint] : decorations_) {
        if (id > 0 || !paint) continue;
        Dc dc(std::make_unique<PainterSurface>(&painter, overlay_->size()));
        paint(dc, Rect{0, 0, overlay_->width(), overlay_->height()});
    }
}

void WindowImpl::InvalidateRect(bool) {
    if (overlay_) overlay_->clear();
    if (surface_) surface_->update();
}

std::unique_ptr<Dc> WindowImpl::GetDC() {
    if (overlay_) overlay_->raise();
    return std::make_unique<Dc>(std::make_unique<OverlaySurface>(overlay_));
}

void WindowImpl::installDecorationFilter(int id) {
    Control* c = control(id);
    if (!c) return;
    QWidget* target = c->widget;
    // A scroll area such as a list or a multi-line edit paints its content on the viewport, so the
    // filter has to sit there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    auto* filter = decorationFilterOf(target);
    if (!filter) {
        filter = new DecorationFilter(target);
        target->installEventFilter(filter);
    }
    // The filter keeps this address, so the entry must stay in decorations_ as long as the control
    // lives.
    filter->paint = &decorations_[id];
    target->update();
}

void WindowImpl::SetDecoration(int id, std::function<void(Dc&, Rect)> paint) {
    // An empty function switches a decoration off: the entry stays, and both the filter and
    // paintTopDecoration() skip it.
    decorations_[id] = std::move(paint);
    if (id <= 0) {
        if (overlay_) overlay_->update();
        return;
    }
    installDecorationFilter(id);
}

bool WindowImpl::RenderToPng(const std::string& path) {
    if (!top_) return false;
    QWidget* what = top_.data();
    QPixmap picture = what->grab();
    return picture.save(QString::fromStdString(path), "PNG");
}

} // namespace platform::qt
