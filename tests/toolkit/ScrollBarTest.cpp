/*
 * Drives a tk::ScrollBar with assignments, real mouse events and its context menu, and compares
 * what its handler logged with the expected entries. The fixture puts the bar in an active window
 * next to an edit that holds the focus, so a click that steals focus shows up. Most tests call
 * start() to set a position with an empty log, ask part() where the style draws an arrow, shaft or
 * thumb, and act on that spot.
 */
#include "toolkit/ScrollBar.h"
#include "Support.h"
#include "toolkit/Edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ScrollBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 80);
        bar->setObjectName("bar");
        bar->setGeometry(10, 10, 200, 16);
        field->setGeometry(10, 40, 100, 20);
        form.bind(bar);
        probe::ShowActive(window);
        // The field holds the focus from the start, so the click and drag tests can check that it
        // is still there afterwards.
        field->setFocus();
    }

    void start(int position)
    {
        bar->setPosition(position);
        // Setting the position may itself log an entry, so the log is emptied last and holds only
        // what the test does next.
        form.log.clear();
    }

    // Rebuilds the style option from the bar's present state on every call, because the thumb and
    // the shaft areas on both sides of it move with the position. A rectangle fetched before a
    // position change no longer matches what is drawn.
    QRect part(QStyle::SubControl sub) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, sub, bar);
    }

    // Declared first because members are initialised in order: the bar and the field are built as
    // children of this window, which also deletes them.
    QWidget window;
    tk::ScrollBar* bar = new tk::ScrollBar(0, 255, &window);
    tk::Edit* field = new tk::Edit(&window);
    probe::Form form;
};

TEST_F(ScrollBarTest, IsAHorizontalTrackingSliderFrom0To255WithoutFocus)
{
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 255);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 16);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(bar->hasTracking());
    EXPECT_EQ(bar->position(), 0);
}

TEST_F(ScrollBarTest, AssignmentNotifiesAtOnceOnlyForANewClampedPosition)
{
    struct Row {
        int before;
        int assigned;
        probe::Log expected;
    };
    // before, assigned, handler runs
    // clang-format off
    const Row rows[] = {
        {0, 0, {}},          {0, 1, {"bar=1"}},     {200, 200, {}},      {10, 300, {"bar=255"}},
        {255, 300, {}},      {10, -5, {"bar=0"}},   {0, -1, {}},         {255, 128, {"bar=128"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " <- " + std::to_string(row.assigned));
        start(row.before);
        // Clamping comes before the comparison with the old position: 10 <- 300 becomes 255 and
        // logs "bar=255", while 255 <- 300 also becomes 255, is no change and logs nothing.
        bar->setPosition(row.assigned);
        EXPECT_EQ(form.log, row.expected);
    }
}

TEST_F(ScrollBarTest, ArrowClickStepsBy1AndShaftClickBy16WithoutTakingFocus)
{
    struct Row {
        int before;
        QStyle::SubControl where;
        probe::Log expected;
    };
    // before, clicked part, handler runs
    // clang-format off
    const Row rows[] = {
        {0, QStyle::SC_ScrollBarAddLine, {"bar=1"}},     {0, QStyle::SC_ScrollBarSubLine, {}},
        {128, QStyle::SC_ScrollBarSubLine, {"bar=127"}}, {255, QStyle::SC_ScrollBarAddLine, {}},
        {100, QStyle::SC_ScrollBarAddPage, {"bar=116"}}, {100, QStyle::SC_ScrollBarSubPage, {"bar=84"}},
        {10, QStyle::SC_ScrollBarSubPage, {"bar=0"}},    {245, QStyle::SC_ScrollBarAddPage, {"bar=255"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + ", part " + std::to_string(row.where));
        start(row.before);
        const QRect target = part(row.where);
        // An empty rectangle has no usable centre, and a click there could miss the part and let
        // the rows that expect no entry pass.
        ASSERT_FALSE(target.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, target.center());
        // Steps stop at the ends: 245 + 16 would be 261 and gives 255, 10 - 16 would be -6 and
        // gives 0. A step that cannot move, such as the right arrow at 255, logs nothing.
        EXPECT_EQ(form.log, row.expected);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

TEST_F(ScrollBarTest, DragNotifiesOncePerNewPosition)
{
    start(0);
    bool downDuringDrag = true;
    // The flag is combined over all handler runs, so a single run with the slider not held down
    // leaves it false.
    form.during = [&](QObject*) { downDuringDrag = downDuringDrag && bar->isSliderDown(); };
    const QPoint grab = part(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    // One pixel at a time is less than a position here, so some moves repeat one.
    probe::Log expected;
    for (int x = grab.x() + 1; x <= grab.x() + 40; ++x) {
        const int before = bar->position();
        QTest::mouseMove(bar, QPoint(x, grab.y()));
        if (bar->position() != before) {
            expected.push_back("bar=" + std::to_string(bar->position()));
        }
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grab.x() + 40, grab.y()));
    // Without this a drag that never moved the thumb would pass, as both logs would be empty.
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(form.log, expected);
    EXPECT_TRUE(downDuringDrag);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(ScrollBarTest, ContextMenuEdgesGoTo0And255)
{
    struct Row {
        const char* command;
        int before;
        probe::Log expected;
    };
    // menu command, before, handler runs
    // clang-format off
    const Row rows[] = {
        {"Left edge", 100, {"bar=0"}},
        {"Right edge", 100, {"bar=255"}},
        {"Left edge", 0, {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        start(row.before);
        // The log is checked as soon as sendEvent returns, so the hook has to be queued beforehand
        // to act while the menu is open.
        probe::OnNextPopup([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String(row.command)) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
            // Reached only when no action has the wanted text. The menu is still closed, so that
            // it does not stay open for the rest of the test.
            ADD_FAILURE() << "no such command";
            menu->close();
        });
        const QPoint at = part(QStyle::SC_ScrollBarAddPage).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &event);
        EXPECT_EQ(form.log, row.expected);
    }
}

// repeatAction() is protected in QAbstractSlider; the using declaration makes it public, so the
// test can ask whether auto-repeat is still running.
struct HeldBar : tk::ScrollBar {
    using QAbstractSlider::repeatAction;
    using tk::ScrollBar::ScrollBar;
};

// A window blocked by a modal box gets no mouse release, so a held arrow
// would go on auto-repeating (and failing) behind the box.
TEST_F(ScrollBarTest, HeldArrowIsReleasedWhenAnErrorBoxOpens)
{
    auto* held = new HeldBar(0, 255, &window);
    held->setObjectName("held");
    held->setGeometry(10, 50, 200, 16);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    held->show();
    form.bind(held);
    form.during = [](QObject*) { throw std::runtime_error("bad"); };
    // Must be queued before the press: the press steps the bar to 1, the handler throws, and the
    // box that follows has to be closed.
    probe::CloseNextErrorBox();
    // The bar is 200 by 16, so this point lies 5 pixels from its right end at half height, on the
    // right arrow.
    QTest::mousePress(held, Qt::LeftButton, {}, QPoint(195, 8));
    EXPECT_EQ(form.log, probe::Log {"held=1"});
    EXPECT_EQ(held->repeatAction(), QAbstractSlider::SliderNoAction);
}

TEST_F(ScrollBarTest, ThumbIsASmallSquareNotAPage)
{
    struct Row {
        int width;
        int position;
    };
    // bar width, position
    const Row rows[] = {{200, 0}, {200, 255}, {400, 128}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " wide at " + std::to_string(row.position));
        bar->resize(row.width, 16);
        bar->setPosition(row.position);
        const QRect thumb = part(QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(thumb.width(), 16);
        EXPECT_EQ(thumb.height(), 16);
        if (row.position == 255) {
            // QRect::right() is the last column inside the rectangle, so right() + 1 equal to the
            // neighbour's left() means that the two touch without a gap.
            EXPECT_EQ(thumb.right() + 1, part(QStyle::SC_ScrollBarAddLine).left());
        }
        if (row.position == 0) {
            EXPECT_EQ(thumb.left(), part(QStyle::SC_ScrollBarSubLine).right() + 1);
        }
    }
}

}  // namespace
