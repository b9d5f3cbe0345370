// Every way a line edit copies reaches the clipboard as one offer with the
// program's mark: a second offer for the same input is lost on GNOME's mutter,
// and with it the first.
#include "toolkit/Copy.h"
#include "Support.h"
#include "toolkit/Edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Copies by key, by menu and by direct call from fields in one window, then reads the clipboard
// for the text, the mark's format and the number of dataChanged signals. The clipboard is shared
// by all rows and tests, so a row puts known text there first or clears it at its end; where
// offers are counted, the spy is attached after that text is set, which keeps it out of the count.
// The last two tests look at timing instead: whether the menu is still open at the moment the copy
// is made.
constexpr const char* kMark = "application/x-copy-test-mark";

// A TEST_F body belongs to a class derived from this one, and C++ lets it reach protected members
// only through its own type. The rows go through CopyTest& and &CopyTest::plain, so the members
// have to be public.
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
    // MarkCopies takes no widget, so its setting does not go away with the window and is replaced
    // here.
    void TearDown() override { tk::MarkCopies(QString()); }

    // Selects the last word of field and gives it the focus.
    static void SelectWord(QLineEdit* field, const QString& text)
    {
        // The text goes in first, since setText drops a selection.
        field->setText(text);
        field->setFocus();
        // For "abc def" the selection starts at 3 + 1 = 4, and the length 7 is cut off at the end
        // of the text, leaving "def". Text without a space gives -1 + 1 = 0 and is selected whole.
        field->setSelection(static_cast<int>(text.lastIndexOf(' ')) + 1, static_cast<int>(text.size()));
    }

    // Right-clicks field and chooses the standard entry whose text starts so.
    static void ChooseFromMenu(QLineEdit* field, const char* entry)
    {
        // Registered before the click, because it acts on the next popup and the click is what
        // opens it.
        probe::OnNextPopup([entry](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                // Only the beginning is compared, as Qt's standard entries carry their shortcut
                // after the name. The ampersand is part of the text and has to be given.
                if (action->text().startsWith(QString::fromLatin1(entry))) {
                    // Closed first and triggered second, the order in which Qt itself runs a
                    // chosen entry. A menu that deletes itself on closing does so through
                    // deleteLater, so the action still exists on the next line.
                    menu->close();
                    action->trigger();
                    return;
                }
            }
            // Closed on failure too, or the open popup would take the input of the rows that
            // follow.
            menu->close();
            FAIL() << "no entry " << entry;
        });
        const QPoint at = field->mapTo(field->window(), field->rect().center());
        QTest::mouseClick(field->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    }

    // Declared before the fields, which need it constructed as their parent. It deletes them with
    // itself.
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
        // nullptr stands for edit: that member is a tk::Edit*, and a pointer to it does not
        // convert to a pointer to a QLineEdit* member.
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
        // Without this, the "def" of an earlier row could pass for this row's copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        way.copy(*this);
        // A second offer of the same text would pass the checks below; only the count shows it.
        EXPECT_EQ(offers.count(), 1);
        const QMimeData* offer = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->text(), QString::fromLatin1(way.copied));
        EXPECT_TRUE(offer->hasFormat(QString::fromLatin1(kMark))) << offer->formats().join(' ').toStdString();
        // A cut takes the selected "def" alone, so "abc " keeps its trailing space.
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
    // The key is sent to the spin box itself, which hands it on to the line edit inside it.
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
             // The word is selected here, so it is the echo mode that has to stop the copy, not a
             // missing selection.
             SelectWord(t.secret, QStringLiteral("abc def"));
             QTest::keyClick(t.secret, Qt::Key_C, Qt::ControlModifier); }, "abc"},
        {"read-only cut", [](CopyTest& t) {
             // Read-only is set with the word already selected, so nothing else prevents the cut,
             // and is taken back because the rows share the field.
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
        // The password row works in secret, so edit's text tells nothing about its key press.
        if (std::string(c.name) != "password")
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.left));
    }
}

// Qt closes a menu before it runs the entry chosen in it; natively on KWin
// the keyboard then leaves the program, and a selection set without the
// keyboard is cancelled: a copy chosen by key was lost.
TEST_F(CopyTest, RegressionCopyChosenByKeyFromAMenuWasMadeAfterTheMenuHadClosed)
{
    struct Choice {
        const char* name;
        Qt::Key key;
        bool marked;  // the entry is a copy entry
        bool openAtCopy;  // the menu is still open when it runs
    };
    // choice, key, copy entry, menu open when it runs
    // clang-format off
    const Choice choices[] = {
        {"its letter",                     Qt::Key_S,      true,  true},
        {"Return on it",                   Qt::Key_Return, true,  true},
        {"an entry that does not copy",    Qt::Key_S,      false, false},  // as Qt runs it
    };
    // clang-format on
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        QMenu menu(&window);
        QAction* entry = menu.addAction(QStringLiteral("&Sample"));
        if (choice.marked)
            tk::MarkCopyEntry(entry);
        bool ran = false, open = false;
        // Visibility is sampled inside the handler, as the menu is closed by the time keyClick
        // returns in every row.
        QObject::connect(entry, &QAction::triggered, &menu, [&] {
            ran = true;
            open = menu.isVisible();
            tk::CopyText(QStringLiteral("chosen"));
        });
        menu.popup(window.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
        // Return runs the highlighted entry, so one has to be active; the letter finds the entry
        // by the mnemonic in "&Sample".
        menu.setActiveAction(entry);
        QTest::keyClick(&menu, choice.key);
        EXPECT_TRUE(ran);
        EXPECT_EQ(open, choice.openAtCopy);
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("chosen"));
        // Every row copies the same word, so it is removed before the next row looks for it.
        QGuiApplication::clipboard()->clear();
    }
}

TEST_F(CopyTest, QtsOwnCopyEntryChosenByKeyCopiesWhileItsMenuIsOpen)
{
    SelectWord(plain, QStringLiteral("abc def"));
    bool open = false;
    // The signal marks the moment the copy reaches the clipboard; a check after the key press
    // would find the menu closed already.
    const QMetaObject::Connection offered =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                         [&] { open = QApplication::activePopupWidget() != nullptr; });
    const QPoint at = plain->mapTo(&window, plain->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // C without Ctrl is the mnemonic of the menu's "&Copy", so it goes to the popup and not to the
    // field.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    // The handler refers to the local variable open while the clipboard lives on, so the
    // connection has to be cut before a later test changes the clipboard.
    QObject::disconnect(offered);
    EXPECT_TRUE(open);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("def"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
