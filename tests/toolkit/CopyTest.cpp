// Every way a line edit copies reaches the clipboard as one offer with the
// program's mark: a second offer for the same input is lost on GNOME's mutter,
// and with it the first.
#include "toolkit/Copy.h"
#include "Support.h"
#include "toolkit/Edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr const char* kMark = "application/x-copy-test-mark";

class CopyTest : public testing::Test {
public:  // the rows reach the fields
    void SetUp() override
    {
        window.resize(300, 120);
        edit->setGeometry(10, 10, 150, 20);
        plain->setGeometry(10, 35, 150, 20);
        spin->setGeometry(10, 60, 80, 20);
        secret->setGeometry(10, 85, 150, 20);
        secret->setEchoMode(QLineEdit::Password);
        probe::ShowActive(window);
        tk::MarkCopies(QString::fromLatin1(kMark));
    }
    void TearDown() override { tk::MarkCopies(QString()); }

    // Selects the last word of field and gives it the focus.
    static void SelectWord(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        field->setFocus();
        field->setSelection(static_cast<int>(text.lastIndexOf(' ')) + 1, static_cast<int>(text.size()));
    }

    // Right-clicks field and chooses the standard entry whose text starts so.
    static void ChooseFromMenu(QLineEdit* field, const char* entry)
    {
        probe::OnNextPopup([entry](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(QString::fromLatin1(entry))) {
                    menu->close();
                    action->trigger();
                    return;
                }
            }
            menu->close();
            FAIL() << "no entry " << entry;
        });
        const QPoint at = field->mapTo(field->window(), field->rect().center());
        QTest::mouseClick(field->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    }

    QWidget window;
    tk::Edit* edit = new tk::Edit(&window);
    QLineEdit* plain = new QLineEdit(&window);  // as in Qt's own dialogs
    QSpinBox* spin = new QSpinBox(&window);
    QLineEdit* secret = new QLineEdit(&window);
};

TEST_F(CopyTest, EveryWayOfCopyingIsOneOfferWithTheMark)
{
    struct Way {
        const char* name;
        std::function<void(CopyTest&)> copy;
        const char* copied;
        const char* left;  // what the field holds afterwards
        QLineEdit* CopyTest::*field;
    };
    // way, what it does, clipboard, field afterwards, field
    // clang-format off
    const Way ways[] = {
        {"Ctrl+C", [](CopyTest& t) { QTest::keyClick(t.edit, Qt::Key_C, Qt::ControlModifier); },
         "def", "abc def", nullptr},
        {"Ctrl+Insert", [](CopyTest& t) { QTest::keyClick(t.edit, Qt::Key_Insert, Qt::ControlModifier); },
         "def", "abc def", nullptr},
        {"Ctrl+X", [](CopyTest& t) { QTest::keyClick(t.edit, Qt::Key_X, Qt::ControlModifier); },
         "def", "abc ", nullptr},
        {"Shift+Delete", [](CopyTest& t) { QTest::keyClick(t.edit, Qt::Key_Delete, Qt::ShiftModifier); },
         "def", "abc ", nullptr},
        {"the field's copy()", [](CopyTest& t) { t.edit->copy(); }, "def", "abc def", nullptr},
        {"the field's cut()", [](CopyTest& t) { t.edit->cut(); }, "def", "abc ", nullptr},
        {"menu Copy", [](CopyTest& t) { ChooseFromMenu(t.edit, "&Copy"); }, "def", "abc def", nullptr},
        {"menu Cut", [](CopyTest& t) { ChooseFromMenu(t.edit, "Cu&t"); }, "def", "abc ", nullptr},
        {"Qt's line edit, Ctrl+C", [](CopyTest& t) { QTest::keyClick(t.plain, Qt::Key_C, Qt::ControlModifier); },
         "def", "abc def", &CopyTest::plain},
        {"Qt's line edit, Ctrl+X", [](CopyTest& t) { QTest::keyClick(t.plain, Qt::Key_X, Qt::ControlModifier); },
         "def", "abc ", &CopyTest::plain},
        {"Qt's line edit, menu Copy", [](CopyTest& t) { ChooseFromMenu(t.plain, "&Copy"); },
         "def", "abc def", &CopyTest::plain},
        {"Qt's line edit, menu Cut", [](CopyTest& t) { ChooseFromMenu(t.plain, "Cu&t"); },
         "def", "abc ", &CopyTest::plain},
        {"CopyText", [](CopyTest&) { tk::CopyText(QStringLiteral("given")); }, "given", "abc def", nullptr},
    };
    // clang-format on
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QLineEdit* field = way.field != nullptr ? this->*way.field : edit;
        SelectWord(field, QStringLiteral("abc def"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        way.copy(*this);
        EXPECT_EQ(offers.count(), 1);
        const QMimeData* offer = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->text(), QString::fromLatin1(way.copied));
        EXPECT_TRUE(offer->hasFormat(QString::fromLatin1(kMark))) << offer->formats().join(' ').toStdString();
        EXPECT_EQ(field->text(), QString::fromLatin1(way.left));
    }
}

TEST_F(CopyTest, SpinBoxesOfQtsDialogsCopyThroughTheRouteToo)
{
    spin->setValue(42);
    spin->setFocus();
    spin->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QTest::keyClick(spin, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(offers.count(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kMark)));
}

TEST_F(CopyTest, NothingIsOfferedWithoutASelectionFromAPasswordOrByACutOfAReadOnlyField)
{
    struct Case {
        const char* name;
        std::function<void(CopyTest&)> steps;
        const char* left;
    };
    // case, what the user does, the field's text afterwards
    // clang-format off
    const Case cases[] = {
        {"no selection", [](CopyTest& t) {
             t.edit->setText(QStringLiteral("abc")); t.edit->setFocus(); t.edit->deselect();
             QTest::keyClick(t.edit, Qt::Key_C, Qt::ControlModifier); }, "abc"},
        {"password", [](CopyTest& t) {
             SelectWord(t.secret, QStringLiteral("abc def"));
             QTest::keyClick(t.secret, Qt::Key_C, Qt::ControlModifier); }, "abc"},
        {"read-only cut", [](CopyTest& t) {
             SelectWord(t.edit, QStringLiteral("abc def")); t.edit->setReadOnly(true);
             QTest::keyClick(t.edit, Qt::Key_X, Qt::ControlModifier); t.edit->setReadOnly(false); }, "abc def"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        c.steps(*this);
        // The key's handling is synchronous: a copy would have been made by now.
        EXPECT_EQ(offers.count(), 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        if (std::string(c.name) != "password")
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.left));
    }
}

// Natively on Wayland a menu entry chosen by key runs before the compositor
// has given the window the keyboard back, and KWin drops a selection set then.
// Qt's offscreen platform leaves no window with the keyboard after a popup,
// as a Wayland compositor does until it gives it back.
TEST_F(CopyTest, RegressionCopyChosenByKeyFromAMenuWasSetBeforeTheWindowHadTheKeyboardBack)
{
    tk::AwaitKeyboardForCopies(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    // Chooses a menu entry by its letter; the entry copies text.
    const auto chooseByKey = [this](const QString& text) {
        QMenu menu(&window);
        QObject::connect(menu.addAction(QStringLiteral("&Sample")), &QAction::triggered, &menu, [text] { tk::CopyText(text); });
        menu.popup(window.mapToGlobal(QPoint(20, 20)));
        // The menu has the keyboard, as a Wayland popup has it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == menu.windowHandle(); }));
        // As the platform delivers a key to the menu that has the keyboard.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        QApplication::sendEvent(&menu, &letter);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    };

    // With the keyboard at a window, at once.
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    tk::CopyText(QStringLiteral("at once"));
    EXPECT_EQ(offers.count(), 1);

    // Chosen by key: once a window has the keyboard again.
    chooseByKey(QStringLiteral("chosen"));
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(offers.count(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("at once"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers.count() == 2; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("chosen"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kMark)));

    // Never given back: after the wait, all the same.
    QElapsedTimer waited;
    waited.start();
    chooseByKey(QStringLiteral("third"));
    EXPECT_EQ(offers.count(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers.count() == 3; }, 5 * tk::kKeyboardWaitMs));
    EXPECT_GE(waited.elapsed(), tk::kKeyboardWaitMs - 50);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("third"));
    tk::AwaitKeyboardForCopies(false);
    window.activateWindow();
}

}  // namespace
