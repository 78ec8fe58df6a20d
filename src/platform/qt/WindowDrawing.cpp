// What a window draws: its surface under the controls, the overlay above them for drawing outside
// a paint, the decorations that controls paint on themselves, and a picture of the whole window.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>

#include "Surfaces.h"
#include "WindowImpl.h"

namespace platform::qt {
namespace {

// Paints a control's decoration after the control's own painting.
class DecorationFilter : public QObject {
public:
    using QObject::QObject;
    std::function<void(Dc&, Rect)>* paint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_ || !paint || !*paint) return false;
        auto* widget = static_cast<QWidget*>(watched);
        inside_ = true;
        QCoreApplication::sendEvent(watched, event); // the control's own painting first
        inside_ = false;
        QPainter painter(widget);
        Dc dc(std::make_unique<PainterSurface>(&painter, widget->size()));
        (*paint)(dc, Rect{0, 0, widget->width(), widget->height()});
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
        if (!overlay_) return;
        overlay_->drawn.push_back(p);
        QPainter painter(&overlay_->image());
        PainterSurface(&painter, overlay_->image().size()).draw(p);
        painter.end();
        overlay_->update();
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
    QPointer<OverlayWidget> overlay_;
};

} // namespace

OverlayWidget::OverlayWidget(WindowImpl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    clear();
}

void OverlayWidget::clear() {
    drawn.clear();
    image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    update();
}

void OverlayWidget::resizeEvent(QResizeEvent*) { clear(); }

void OverlayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    owner_->paintTopDecoration(painter);
    painter.drawImage(0, 0, image_);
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
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    auto* filter = decorationFilterOf(target);
    if (!filter) {
        filter = new DecorationFilter(target);
        target->installEventFilter(filter);
    }
    filter->paint = &decorations_[id];
    target->update();
}

void WindowImpl::SetDecoration(int id, std::function<void(Dc&, Rect)> paint) {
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
