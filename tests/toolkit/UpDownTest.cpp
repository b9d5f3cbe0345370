/*
 * Checks a tk::UpDown, a pair of arrow buttons that steps the number in a neighbouring edit
 * between 0 and 255. One table of steps is run twice, through button clicks and through the arrow
 * keys, and the form's log shows the order of focus moves and writes. The spinner gets its number
 * from a reader function passed to it, here ReadDigits. Further tests cover another reader, the
 * buttons' layout and accessibility, and an arrow held while an error box opens.
 */
#include "toolkit/UpDown.h"
#include "Support.h"
#include "toolkit/Edit.h"
#include "toolkit/FocusWatcher.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Plain decimal digits only, so that the table below shows what the spinner
// does with a number and with none; the window hands it the integer parser.
std::optional<int> ReadDigits(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() alone would also take "+5" and " 5", so each character is checked. isDigit() is true
    // for digits of other scripts too, such as the full-width 5, hence the limit to codes below
    // 128. A number too large for int leaves ok false.
    const bool digits = !text.isEmpty() &&
                        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return ok && digits ? std::optional<int>(value) : std::nullopt;
}

class UpDownTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 80);
        other->setObjectName("other");
        other->setGeometry(10, 10, 100, 20);
        field->setObjectName("field");
        field->setGeometry(10, 40, 33, 20);
        spinner->setGeometry(43, 40, 15, 20);
        form.bind(other);
        form.bind(field);
        probe::ShowActive(window);
    }

    // Focus in the other field, the spinner's field holding text.
    void start(const char* text)
    {
        other->setFocus();
        field->setText(QString::fromUtf8(text));
        // Moving the focus and setting the text can both log entries, so the log is emptied last.
        form.log.clear();
    }

    QWidget window;
    tk::FocusWatcher* watcher = new tk::FocusWatcher(&window);
    tk::Edit* other = new tk::Edit(&window);
    tk::Edit* field = new tk::Edit(&window);
    // Needs field and window to exist already, so it has to stay below them: members are
    // initialised in the order of declaration.
    tk::UpDown* spinner = new tk::UpDown(field, 0, 255, ReadDigits, &window);
    probe::Form form;
};

enum class Arrow { Up, Down };

struct StepRow {
    const char* before;
    Arrow arrow;
    const char* after;  // nullptr: nothing written
};

// before, arrow, written text
// clang-format off
const StepRow kSteps[] = {
    {"7", Arrow::Up, "8"},       {"7", Arrow::Down, "6"},     {"254", Arrow::Up, "255"},
    {"255", Arrow::Up, nullptr}, {"1", Arrow::Down, "0"},     {"0", Arrow::Down, nullptr},
    {"007", Arrow::Up, "8"},     {"abc", Arrow::Up, nullptr}, {"", Arrow::Up, nullptr},
    {"256", Arrow::Down, nullptr}, {"-1", Arrow::Up, nullptr}, {"+5", Arrow::Up, nullptr},
    {" 5", Arrow::Up, nullptr},  {"\xEF\xBC\x95", Arrow::Up, nullptr},  // full-width 5
};
// clang-format on

std::string Trace(const StepRow& row) { return std::string(row.before) + (row.arrow == Arrow::Up ? " up" : " down"); }

TEST_F(UpDownTest, ClickMovesFocusSelectsAllThenStepsWithinRange)
{
    for (const StepRow& row : kSteps) {
        SCOPED_TRACE(Trace(row));
        start(row.before);
        QToolButton* button = row.arrow == Arrow::Up ? spinner->upButton() : spinner->downButton();
        QTest::mouseClick(button, Qt::LeftButton);

        // The order matters: the focus has reached the field before the new number is written.
        // Starting from "7", an up click logs "other.exit", "field.enter", "field=8".
        probe::Log expected {"other.exit", "field.enter"};
        if (row.after != nullptr) {
            expected.push_back(std::string("field=") + row.after);
        }
        EXPECT_EQ(form.log, expected);
        // When nothing is written the text stays exactly as it was, even "abc". A number outside
        // the range is not pulled back into it: "256" stays on a down step, although 255 would be
        // allowed. A written number loses leading zeros, so "007" becomes "8".
        EXPECT_EQ(field->text(), QString::fromUtf8(row.after != nullptr ? row.after : row.before));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->selectedText(), field->text());
    }
}

// Whatever the field holds, the number is the reader's: a window that accepts
// "+7" in its field must see the spinner step from 7.
TEST_F(UpDownTest, ReadsTheFieldWithTheReaderItWasGiven)
{
    QWidget host;
    auto* own = new tk::Edit(&host);
    auto* reading = new tk::UpDown(
        own, 0, 255,
        [](const QString& text) -> std::optional<int> {
            // Only the word "seven" counts as a number here, so the "8" below can come from no
            // other reading of the field. The spinner writes plain digits whatever the reader
            // accepts.
            return text == QStringLiteral("seven") ? std::optional<int>(7) : std::nullopt;
        },
        &host);
    probe::ShowActive(host);
    own->setText(QStringLiteral("seven"));
    QTest::mouseClick(reading->upButton(), Qt::LeftButton);
    EXPECT_EQ(own->text(), "8");
}

TEST_F(UpDownTest, ArrowKeysInTheFieldStepTheSameWay)
{
    for (const StepRow& row : kSteps) {
        SCOPED_TRACE(Trace(row));
        // The field has the focus before the log is emptied, so unlike after a click only the
        // change entry is expected.
        field->setFocus();
        field->setText(QString::fromUtf8(row.before));
        form.log.clear();
        QTest::keyClick(field, row.arrow == Arrow::Up ? Qt::Key_Up : Qt::Key_Down);

        probe::Log expected;
        if (row.after != nullptr) {
            expected.push_back(std::string("field=") + row.after);
        }
        EXPECT_EQ(form.log, expected);
        EXPECT_EQ(field->selectedText(), field->text());
    }
}

TEST_F(UpDownTest, ButtonsAreRepeatingArrowsThatSplitTheSpinnerAndNeverTakeFocus)
{
    // The spinner is 15 by 20, so each button gets half the height, 10, in the spinner's own
    // coordinates.
    EXPECT_EQ(spinner->upButton()->geometry(), QRect(0, 0, 15, 10));
    EXPECT_EQ(spinner->downButton()->geometry(), QRect(0, 10, 15, 10));
    for (QToolButton* button : {spinner->upButton(), spinner->downButton()}) {
        EXPECT_TRUE(button->autoRepeat());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(spinner->upButton()->arrowType(), Qt::UpArrow);
    EXPECT_EQ(spinner->downButton()->arrowType(), Qt::DownArrow);
    EXPECT_EQ(spinner->focusPolicy(), Qt::NoFocus);
}

TEST_F(UpDownTest, ButtonsAreReachableThroughAccessibility)
{
    start("7");
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(spinner);
    ASSERT_NE(spin, nullptr);
    ASSERT_EQ(spin->childCount(), 2);
    QAccessibleInterface* up = spin->child(0);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->role(), QAccessible::Button);
    EXPECT_FALSE(up->text(QAccessible::Name).isEmpty());
    // The names must differ, or a screen reader could not tell the two arrows apart.
    EXPECT_NE(up->text(QAccessible::Name), spin->child(1)->text(QAccessible::Name));
    ASSERT_NE(up->actionInterface(), nullptr);
    // Presses the button without any mouse event, and the field must still step from 7 to 8.
    up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(field->text(), "8");
}

// A window blocked by a modal box gets no mouse release, so a held arrow
// would go on auto-repeating (and failing) behind the box.
TEST_F(UpDownTest, HeldArrowIsReleasedWhenAnErrorBoxOpens)
{
    start("7");
    form.during = [this](QObject*) {
        // The press first logs "other.exit" and "field.enter", and this callback runs for those
        // too. Throwing only at "field=8" makes the error come from the step itself. The log is
        // never empty here, as the entry is added before the callback runs.
        if (form.log.back() == "field=8") {
            throw std::runtime_error("bad");
        }
    };
    QToolButton* up = spinner->upButton();
    // Queued before the press, because the box opens while the press is still being handled.
    probe::OnNextModal([&](QWidget* box) {
        // The user lets go while the box shows; Qt drops the release.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, up->mapTo(&window, up->rect().center()));
        // As the release does not arrive, the button must have been let go when the box opened.
        EXPECT_FALSE(up->isDown());
        QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mousePress(up, Qt::LeftButton);
    // The number was written before the handler threw, and it stays: one step from 7, with no
    // repeats behind the box.
    EXPECT_EQ(field->text(), "8");
    EXPECT_FALSE(up->isDown());
}

}  // namespace
