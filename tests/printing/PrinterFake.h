// A printer that keeps what is drawn on each page, with a resolution and width of the test's choice.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Printer.h"
#include "printing/PrintJob.h"

class FakePrinter : public platform::PrinterSurface {
public:
    FakePrinter(int dpi, int width) : dpi_(dpi), width_(width) {}
    void draw(const platform::Primitive& p) override {
        if (pages.empty() || pageEnded_) pages.emplace_back();
        pageEnded_ = false;
        pages.back().push_back(p);
    }
    platform::TextMetrics metrics(const platform::FontSpec& font) override {
        return {font.height > 0 ? font.height : 50, 2, 10};
    }
    platform::Size extent(const platform::FontSpec& font, std::string_view text) override {
        return {int(text.size()) * 10, font.height};
    }
    platform::Size deviceSize() override { return {width_, width_ * 3 / 2}; }
    int deviceCaps(int index) override {
        return index == platform::HORZRES ? width_ : index == platform::VERTRES ? width_ * 3 / 2 : dpi_;
    }
    int startDoc(std::string_view) override { return 1; }
    int newFrame() override {
        if (pages.empty() || pageEnded_) pages.emplace_back();
        pageEnded_ = true;
        if (onNewFrame) onNewFrame();
        return 1;
    }
    int abortDoc() override { return 1; }
    int endDoc() override { return 1; }
    std::vector<platform::FontFace> fonts() override { return {}; }

    std::vector<std::vector<platform::Primitive>> pages;
    // Called as each page ends, as the printer's abort procedure is.
    std::function<void()> onNewFrame;

private:
    int dpi_, width_;
    bool pageEnded_ = false;
};

// Makes a fake printer PrinterDC and measures it; returns the printer.
inline FakePrinter& UseFakePrinter(int dpi, int width) {
    auto surface = std::make_unique<FakePrinter>(dpi, width);
    FakePrinter& printer = *surface;
    PrinterDC = std::make_unique<platform::Dc>(std::move(surface));
    ReadPrinterMetrics();
    return printer;
}
