/*
 * Checks that the canvas of a tk::PaintBox exists only while its paint signal is being handled.
 * Inside the handler it is an active painter whose drawing reaches the widget; before the first
 * paint, and again after one has finished, asking for it throws std::logic_error.
 */
#include "toolkit/PaintBox.h"
#include "Support.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(PaintBox, PaintRunsInsideThePaintEventWithAValidCanvas)
{
    QWidget window;
    window.resize(200, 120);
    auto* box = new tk::PaintBox(&window);
    box->setObjectName("box");
    box->setGeometry(8, 8, 105, 81);
    probe::Form form;
    tk::Bind(box, &tk::PaintBox::paint, &form, &probe::Form::Click, "Paint");
    form.during = [](QObject* sender) {
        QPainter& canvas = static_cast<tk::PaintBox*>(sender)->canvas();
        EXPECT_TRUE(canvas.isActive());
        canvas.fillRect(0, 0, 105, 81, QColor(200, 100, 50));
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Showing the window may have painted the box already, so the log is emptied to count only the
    // run that repaint() makes before it returns.
    form.log.clear();
    box->repaint();
    EXPECT_EQ(form.log, probe::Log {"box.click"});
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 100, 50));
    EXPECT_EQ(image.pixelColor(104, 80), QColor(200, 100, 50));
}

TEST(PaintBox, CanvasOutsidePaintIsAnError)
{
    QWidget window;
    auto* box = new tk::PaintBox(&window);
    box->resize(20, 20);
    EXPECT_THROW(box->canvas(), std::logic_error);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->repaint();
    // The painter of that paint is gone.
    EXPECT_THROW(box->canvas(), std::logic_error);
}

}  // namespace
