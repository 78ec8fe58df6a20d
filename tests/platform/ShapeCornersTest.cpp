// Shapes are drawn whichever way round their corners are given, as GDI draws them: the charts give a
// bar from its base line up to its value, and an ellipse from its lower to its upper edge.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "RowName.h"
#include "TempDir.h"
#include "platform/Dc.h"

using namespace platform;

namespace {

struct CornerCase {
    const char* name;
    Primitive::Kind kind;
    Rect corners;
};

class ShapeCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ShapeCorners, FillTheSameAreaInEitherOrder) {
    TempDir dir;
    auto dc = CreateImageDc(40, 40);
    dc->SelectBrush(Brush::solid(RGB(255, 0, 0)));
    const Rect r = GetParam().corners;
    if (GetParam().kind == Primitive::Kind::Ellipse) dc->Ellipse(r.left, r.top, r.right, r.bottom);
    else dc->Rectangle(r.left, r.top, r.right, r.bottom);
    const std::string png = dir.path() + "/shape.png";
    ASSERT_TRUE(SaveImageDc(*dc, png));
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(2, 2), qRgb(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShapeCorners,
    ::testing::Values(CornerCase{"RectangleUpward", Primitive::Kind::Rectangle, {10, 30, 30, 10}},
                      CornerCase{"RectangleLeftward", Primitive::Kind::Rectangle, {30, 10, 10, 30}},
                      CornerCase{"RectangleReversed", Primitive::Kind::Rectangle, {30, 30, 10, 10}},
                      CornerCase{"EllipseUpward", Primitive::Kind::Ellipse, {10, 30, 30, 10}}),
    RowName());

} // namespace
