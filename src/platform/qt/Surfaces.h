// Device-context surfaces on QPainter (internal to the layer).
#pragma once
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

#include "platform/Dc.h"

namespace platform::qt {

// Draws on a painter owned by the caller (a paint event, an image, a printer page).
class PainterSurface : public DcSurface {
public:
    explicit PainterSurface(QPainter* painter, QSize deviceSize, std::function<void()> afterDraw = {});
    void draw(const Primitive& p) override;
    TextMetrics metrics(const FontSpec& font) override;
    Size extent(const FontSpec& font, std::string_view text) override;
    Size deviceSize() override { return {size_.width(), size_.height()}; }

private:
    QPainter* painter_;
    QSize size_;
    std::function<void()> afterDraw_;
};

// Owns an image and its painter.
class ImageSurface : public DcSurface {
public:
    ImageSurface(int width, int height, QColor fill);
    void draw(const Primitive& p) override { inner_->draw(p); }
    TextMetrics metrics(const FontSpec& font) override { return inner_->metrics(font); }
    Size extent(const FontSpec& font, std::string_view text) override { return inner_->extent(font, text); }
    Size deviceSize() override { return inner_->deviceSize(); }
    QImage image();

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PainterSurface> inner_;
};

} // namespace platform::qt
