// The colour-map strip on a real widget, offscreen: the header's examples,
// the checker's layout, what the light changes, and what a screen reader is
// told. Its match with POV-Ray's renders is tests/povray/StripTest.cpp.
#include "toolkit/ColourMapStrip.h"

#include "logic/ColourMapText.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using logic::ColourMap;
using logic::Light;
using logic::MapColour;

// Grabs the strip as an image and compares single pixels with colours worked out from the map,
// then reads its name and description through Qt's accessibility interface. The widget tests size
// a strip before showing it and take the first picture through Shown; later grabs follow setLight
// or setMap directly, as the window is already exposed. The last test needs no widget and checks
// ColourMapPicture by the size of its image.
MapColour Clear() { return {255, 0, 0, false, true, "0", "1"}; }
const MapColour kRed {255, 0, 0};
const MapColour kBlue {0, 0, 255};

QImage Shown(tk::ColourMapStrip& strip)
{
    strip.show();
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
    // void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
    return strip.grab().toImage();
}

TEST(ColourMapStrip, ClearMapShowsTheCheckerAlone)
{
    tk::ColourMapStrip strip(ColourMap({{0, Clear()}, {1, Clear()}}));
    strip.resize(40, 24);
    const QImage image = Shown(strip);
    const QRgb pale = qRgb(tk::kCheckerLight, tk::kCheckerLight, tk::kCheckerLight);
    const QRgb dark = qRgb(tk::kCheckerDark, tk::kCheckerDark, tk::kCheckerDark);
    // The rows pin squares of 8 pixels: a pixel is pale where x / 8 + y / 8 is even. (31, 16)
    // gives 3 + 2 and is dark, (32, 16) gives 4 + 2 and is pale.
    struct Row {
        int x, y;
        QRgb pixel;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // x, y | pixel
        {0, 0, pale}, {7, 7, pale}, {8, 0, dark}, {0, 8, dark}, {8, 8, pale}, {15, 15, pale},
        {16, 0, pale}, {39, 23, pale}, {31, 16, dark}, {32, 16, pale},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        EXPECT_EQ(image.pixel(row.x, row.y), row.pixel);
    }
    // The same greys in linear light: they are srgb colours there.
    strip.setLight(Light::Linear);
    const QImage linear = strip.grab().toImage();
    EXPECT_EQ(linear.pixel(0, 0), pale);
    EXPECT_EQ(linear.pixel(8, 0), dark);
}

TEST(ColourMapStrip, ColumnsShowTheMapAtTheirMiddles)
{
    tk::ColourMapStrip strip(ColourMap({{0, kRed}, {1, kBlue}}));
    strip.resize(4, 10);
    const QImage image = Shown(strip);
    // Column x is sampled at (x + 0.5) / 4, so column 0 sits at 0.125: red is 0.875 * 255 = 223.1
    // and blue 0.125 * 255 = 31.9, rounded to 223 and 32.
    const std::vector<QRgb> columns = {qRgb(223, 0, 32), qRgb(159, 0, 96), qRgb(96, 0, 159), qRgb(32, 0, 223)};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixel(x, 0), columns[static_cast<std::size_t>(x)]);
        EXPECT_EQ(image.pixel(x, 9), columns[static_cast<std::size_t>(x)]);
    }
    // Blended in linear light, then sRGB-encoded: the middle is lighter.
    strip.setLight(Light::Linear);
    const QImage linear = strip.grab().toImage();
    // Column 1 lies at 1.5 / 4 = 0.375, which leaves 0.625 of red and 0.375 of blue to be encoded.
    EXPECT_EQ(linear.pixel(1, 0),
              qRgb(logic::StoredByte(0.625, Light::Linear), 0, logic::StoredByte(0.375, Light::Linear)));
    EXPECT_GT(qRed(linear.pixel(1, 0)), 159);
}

TEST(ColourMapStrip, NewMapRepaintsAndRetellsTheDescription)
{
    tk::ColourMapStrip strip(ColourMap({{0, kRed}, {1, kRed}}));
    strip.resize(16, 8);
    EXPECT_EQ(Shown(strip).pixel(15, 0), qRgb(255, 0, 0));
    ColourMap map = strip.map();
    map.Recolour(1, kBlue);
    strip.setMap(map);
    // Column 15 of 16 has its middle at 0.96875, so a little red stays: 0.03125 * 255 rounds to 8,
    // and blue to 247.
    EXPECT_EQ(strip.grab().toImage().pixel(15, 0), qRgb(8, 0, 247));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("カラーマップ"));
    EXPECT_EQ(accessible->text(QAccessible::Description),
              QString::fromStdString(logic::ColourMapText(map, Light::AsWritten)));
    // The interface fetched above is read again, so its description has to follow the light
    // without a new query.
    strip.setLight(Light::Linear);
    EXPECT_EQ(accessible->text(QAccessible::Description),
              QString::fromStdString(logic::ColourMapText(map, Light::Linear)));
}

TEST(ColourMapPicture, EmptySizeGivesANullImage)
{
    const ColourMap map({{0, kRed}, {1, kBlue}});
    EXPECT_TRUE(tk::ColourMapPicture(map, Light::AsWritten, QSize(0, 24)).isNull());
    EXPECT_TRUE(tk::ColourMapPicture(map, Light::AsWritten, QSize(24, 0)).isNull());
    EXPECT_EQ(tk::ColourMapPicture(map, Light::AsWritten, QSize(3, 2)).size(), QSize(3, 2));
}

}  // namespace
