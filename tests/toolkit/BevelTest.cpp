/*
 * Checks a bevel by what it paints and by what it lets through. The first test renders bevels over
 * a known fill and compares each pixel with a rule worked out from shape and size. The second lays
 * a bevel over a button in a shown window and clicks at a point both cover.
 */
#include "toolkit/Bevel.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(Bevel, DrawsOnePixelShadowAndHighlightLinesAndNothingElse)
{
    using Shape = tk::Bevel::Shape;
    struct Row {
        Shape shape;
        int width;
        int height;
    };
    // shape, size
    // clang-format off
    const Row rows[] = {
        {Shape::Box, 409, 177},
        {Shape::Box, 9, 7},
        {Shape::BottomLine, 393, 9},
        {Shape::BottomLine, 5, 2},
    };
    // clang-format on
    const QColor shadow(10, 20, 30);
    const QColor highlight(240, 230, 220);
    // Differs from both line colours, so stray paint shows on a pixel the bevel should leave
    // alone.
    const QColor untouched(1, 2, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE((row.shape == Shape::Box ? "box " : "bottom line ") + std::to_string(row.width) + "x" +
                     std::to_string(row.height));
        tk::Bevel bevel(row.shape);
        QPalette palette = bevel.palette();
        palette.setColor(QPalette::Dark, shadow);
        palette.setColor(QPalette::Light, highlight);
        bevel.setPalette(palette);
        bevel.resize(row.width, row.height);

        QImage image(row.width, row.height, QImage::Format_RGB32);
        image.fill(untouched);
        // The empty flags leave out DrawWindowBackground, which render() sets by default and which
        // would let the background cover the fill.
        bevel.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

        int wrong = 0;
        for (int y = 0; y < row.height; ++y) {
            for (int x = 0; x < row.width; ++x) {
                QColor expected = untouched;
                if (row.shape == Shape::Box) {
                    // Right and bottom are tried before left and top, so the two shared corners
                    // are highlight: in the 9x7 box, (8, 0) and (0, 6).
                    if (x == row.width - 1 || y == row.height - 1) {
                        expected = highlight;
                    } else if (x == 0 || y == 0) {
                        expected = shadow;
                    }
                } else if (y == row.height - 1) {
                    expected = highlight;
                } else if (y == row.height - 2) {
                    expected = shadow;
                }
                if (image.pixelColor(x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Bevel, ClicksInsideReachTheControlBeneath)
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new QPushButton("beneath", &window);
    button->setGeometry(20, 20, 80, 30);
    auto* bevel = new tk::Bevel(tk::Bevel::Shape::Box, &window);
    bevel->setGeometry(0, 0, 200, 100);
    bevel->raise();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Sent to the window, not to the button, so that Qt looks for the widget under the point; sent
    // straight to the button, the click would never meet the bevel.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 35));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
