/*
 * Drives focus changes through real key, mouse and drop events and checks which enter, exit,
 * change and click handlers run, and in what order. The fixture's probe form appends an entry such
 * as "a.exit" or "b=1234" to one shared log, and most cases clear that log, act once and compare
 * it whole, so an extra run fails as surely as a missing one. The watcher under test sits on the
 * window and is asked directly only for its current field. Showing the window already enters the
 * first field, so a case that skips the clearing finds that entry at the front.
 */
#include "toolkit/FocusWatcher.h"
#include "Support.h"
#include "toolkit/Edit.h"
#include "toolkit/ScrollBar.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A small window set up as the picker's: fields are Tab stops, the button and
// the check box take the focus on click only, the slider never.
class FocusWatcherTest : public testing::Test {
protected:
    // Object names matter here: they prefix the log entries, and the click test finds its targets
    // by them. Field b gets its text before it is bound, so the assignment leaves no entry and the
    // log holds only what showing the window causes.
    void SetUp() override
    {
        window.resize(300, 120);
        a->setObjectName("a");
        a->setGeometry(10, 10, 100, 20);
        b->setObjectName("b");
        b->setGeometry(10, 40, 100, 20);
        b->setText("123");
        button->setObjectName("button");
        button->setGeometry(120, 10, 80, 25);
        button->setFocusPolicy(Qt::ClickFocus);
        check->setObjectName("check");
        check->setGeometry(120, 40, 80, 20);
        check->setFocusPolicy(Qt::ClickFocus);
        bar->setObjectName("bar");
        bar->setGeometry(10, 80, 200, 16);
        // Makes b the next stop after a, which the Tab key tests below rely on.
        QWidget::setTabOrder(a, b);
        form.bind(a);
        form.bind(b);
        form.bind(bar);
        tk::Bind(button, &QPushButton::clicked, &form, &probe::Form::Click, "Click");
        tk::Bind(check, &QCheckBox::clicked, &form, &probe::Form::Click, "Click");
        probe::ShowActive(window);
    }

    // Declared first because the initialisers below take its address as parent; as their parent it
    // also deletes these widgets, so nothing here frees them.
    QWidget window;
    tk::FocusWatcher* watcher = new tk::FocusWatcher(&window);
    tk::Edit* a = new tk::Edit(&window);
    tk::Edit* b = new tk::Edit(&window);
    QPushButton* button = new QPushButton("button", &window);
    QCheckBox* check = new QCheckBox("check", &window);
    tk::ScrollBar* bar = new tk::ScrollBar(0, 255, &window);
    probe::Form form;
};

// SetUp never calls setFocus, so this entry comes from showing the window alone.
TEST_F(FocusWatcherTest, FirstControlFocusedAfterShowGetsEnter)
{
    EXPECT_EQ(form.log, probe::Log {"a.enter"});
    EXPECT_EQ(watcher->current(), a);
}

TEST_F(FocusWatcherTest, TabRunsLosersExitThenGainersEnterAndSelectsAll)
{
    form.log.clear();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(form.log, (probe::Log {"a.exit", "b.enter"}));
    EXPECT_EQ(b->selectedText(), "123");
}

TEST_F(FocusWatcherTest, ClickRunsExitAndEnterBeforeTheClickAction)
{
    struct Row {
        const char* target;
        probe::Log expected;
    };
    // clicked control, handler runs
    // clang-format off
    const Row rows[] = {
        {"button", {"a.exit", "button.click"}},
        {"check", {"a.exit", "check.click"}},
        {"b", {"a.exit", "b.enter"}},
        {"bar", {"bar=16"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Each row starts again from a focused and the slider at 0. Both steps may run handlers
        // themselves, so the log is cleared after them and not before. In the slider's row a.exit
        // must be absent: the click moves the value from 0 to 16 while the focus stays in a.
        SCOPED_TRACE(row.target);
        a->setFocus();
        bar->setPosition(0);
        form.log.clear();
        auto* target = window.findChild<QWidget*>(row.target);
        ASSERT_NE(target, nullptr);
        // The slider's shaft, past the thumb.
        const QPoint at = target == bar ? QPoint(150, 8) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(form.log, row.expected);
    }
}

// The log is deliberately not cleared: the single a.enter from the first show must still be all
// there is after the round trip, so neither leaving nor returning added an exit or a second enter.
TEST_F(FocusWatcherTest, SwitchingToAnotherWindowAndBackRunsNothing)
{
    QWidget second;
    auto* elsewhere = new tk::Edit(&second);
    second.setGeometry(400, 300, 120, 40);
    probe::ShowActive(second);
    elsewhere->setFocus();
    probe::ShowActive(window);
    EXPECT_EQ(form.log, probe::Log {"a.enter"});
    EXPECT_EQ(QApplication::focusWidget(), a);

    // Moves inside the window still count afterwards.
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(form.log, (probe::Log {"a.enter", "a.exit", "b.enter"}));
}

TEST_F(FocusWatcherTest, ContextMenuRunsNothing)
{
    form.log.clear();
    // The popup callback has to be registered before the event that opens the menu, so that Escape
    // is sent once the menu appears.
    probe::OnNextPopup([](QWidget* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, a->rect().center(), a->mapToGlobal(a->rect().center()));
    QCoreApplication::sendEvent(a, &event);
    // The field's menu does not block: let it close.
    while (QApplication::activePopupWidget() != nullptr) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(form.log.empty());
    EXPECT_EQ(window.focusWidget(), a);
}

// The field inside the dialog is bound to the same form, so entering or leaving it would show up
// in the log just as an exit of a would.
TEST_F(FocusWatcherTest, ModalBoxesAndDialogsRunNothing)
{
    struct Row {
        const char* kind;
        std::function<void()> open;
    };
    // what opens, how
    // clang-format off
    const Row rows[] = {
        {"error box",
         [] {
             probe::CloseNextErrorBox();
             tk::ShowError("x");
         }},
        {"dialog",
         [this] {
             QDialog dialog(&window);
             auto* inside = new tk::Edit(&dialog);
             inside->setObjectName("inside");
             form.bind(inside);
             // exec() returns only when the dialog closes, so the Escape that closes it must be
             // arranged beforehand.
             probe::OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
             dialog.exec();
         }},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        form.log.clear();
        row.open();
        probe::ShowActive(window);
        EXPECT_TRUE(form.log.empty());
        EXPECT_EQ(QApplication::focusWidget(), a);
    }
}

TEST_F(FocusWatcherTest, ErrorBoxOfAnExitHandlerComesBeforeTheGainersEnter)
{
    QString shown;
    // The form logs the event before it calls this hook. For a the hook arms the box closer and
    // throws; for b it logs what the box has shown by then. "box bad." after b.enter therefore
    // proves the box was opened and closed before b's enter handler ran; had it come later, the
    // entry would be "box " with no text.
    form.during = [this, &shown](QObject* sender) {
        if (sender == a) {
            probe::CloseNextErrorBox(&shown);
            throw std::runtime_error("bad");
        }
        form.log.push_back("box " + shown.toStdString());
    };
    form.log.clear();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(form.log, (probe::Log {"a.exit", "b.enter", "box bad."}));
    EXPECT_EQ(window.focusWidget(), b);
}

TEST_F(FocusWatcherTest, FocusMovedOnByAnExitHandlerEntersOnlyWhereItEnds)
{
    // The last log entry tells the hook which event it is in. The button accepts focus by click
    // only, but that policy does not stop a setFocus call from code.
    form.during = [this](QObject*) {
        if (form.log.back() == "a.exit") {
            button->setFocus(Qt::OtherFocusReason);
        }
    };
    form.log.clear();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button);
    // b only had the focus in passing: it neither enters nor exits.
    EXPECT_EQ(form.log, probe::Log {"a.exit"});
}

// Text dropped from another program on a field the focus is not in: the field
// is entered and left around the edit, and the focus stays where it was.
TEST_F(FocusWatcherTest, TextDroppedIntoAFieldWithoutTheFocusIsAVisit)
{
    struct Row {
        tk::Edit* field;
        const char* dropped;
        probe::Log log;
    };
    // field dropped on, text dropped, handler runs
    // clang-format off
    const Row rows[] = {
        {b, "4", {"b.enter", "b=1234", "b.exit"}},
        {a, "x", {"a=x"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        tk::Edit* field = row.field;
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), a);
        form.log.clear();
        QMimeData data;
        data.setText(QString::fromUtf8(row.dropped));
        // Near the right edge, beyond the short text, so the drop lands at its end: "123" with "4"
        // becomes "1234".
        const QPoint at(field->width() - 5, field->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &drop);
        EXPECT_EQ(form.log, row.log);
        // Holds for both rows: a visit to b must not leave the watcher believing that b is the
        // current field.
        EXPECT_EQ(watcher->current(), a);
    }
}

}  // namespace
