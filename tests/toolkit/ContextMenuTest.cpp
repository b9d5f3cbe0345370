// Entries added to a control's right-click menu: where they show, how they are
// chosen, and that the menu is gone once closed while the entries stay.
#include "toolkit/ContextMenu.h"
#include "Support.h"
#include "toolkit/Edit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A menu's entries as text, a separator as "-".
QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class ContextMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(240, 80);
        edit->setGeometry(10, 10, 150, 20);
        edit->setText(QStringLiteral("text"));
        button->setGeometry(10, 40, 100, 25);
        probe::ShowActive(window);
    }

    // Right-clicks the control and returns the menu that opened, or nullptr.
    // Through the window, as the platform delivers it: Qt turns the press into
    // the context menu event there, not in the widget.
    static QMenu* RightClick(QWidget* control)
    {
        const QPoint at = control->mapTo(control->window(), control->rect().center());
        QTest::mouseClick(control->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    QWidget window;
    tk::Edit* edit = new tk::Edit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("button"), &window);
    QAction* first = new QAction(QStringLiteral("First (&F)"), &window);
    QAction* second = new QAction(QStringLiteral("Second (&S)"), &window);
};

TEST_F(ContextMenuTest, LineEditKeepsItsStandardEntriesAndGetsOursAfterASeparator)
{
    const std::unique_ptr<QMenu> standard(edit->createStandardContextMenu());
    tk::AddContextMenuEntry(edit, first);
    tk::AddContextMenuEntry(edit, second);
    QMenu* menu = RightClick(edit);
    ASSERT_NE(menu, nullptr);
    const QStringList expected = Texts(standard.get()) << "-" << first->text() << second->text();
    EXPECT_EQ(Texts(menu), expected);
    EXPECT_FALSE(standard->isEmpty());
    menu->close();
}

TEST_F(ContextMenuTest, ButtonGetsAMenuOfOurEntriesAlone)
{
    tk::AddContextMenuEntry(button, first);
    tk::AddContextMenuEntry(button, second);
    QMenu* menu = RightClick(button);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu), (QStringList {first->text(), second->text()}));
    menu->close();
}

TEST_F(ContextMenuTest, ShiftF10OpensTheMenuOfTheFocusedControlAtItsCaret)
{
    tk::AddContextMenuEntry(edit, first);
    tk::AddContextMenuEntry(button, second);
    struct Row {
        const char* label;
        QWidget* control;
        Qt::KeyboardModifiers modifiers;
        QString entry;  // the menu's last entry; empty: no menu
    };
    // label, focused control, modifiers with F10, last entry of the menu
    const Row rows[] = {
        {"edit, Shift+F10", edit, Qt::ShiftModifier, first->text()},
        {"button, Shift+F10", button, Qt::ShiftModifier, second->text()},
        {"edit, F10 alone", edit, Qt::NoModifier, {}},
        {"edit, Ctrl+Shift+F10", edit, Qt::ControlModifier | Qt::ShiftModifier, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        row.control->setFocus();
        QTest::keyClick(row.control, Qt::Key_F10, row.modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu != nullptr, !row.entry.isEmpty());
        if (menu == nullptr)
            continue;
        EXPECT_EQ(Texts(menu).back(), row.entry);
        // At the caret, as the menu key opens it.
        if (row.control == edit) {
            const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_EQ(menu->pos(), edit->mapToGlobal(caret.center()));
        }
        menu->close();
    }
}

TEST_F(ContextMenuTest, AnEntryIsChosenByItsLetterOrAClickAndTheMenuIsThenGone)
{
    tk::AddContextMenuEntry(edit, first);
    tk::AddContextMenuEntry(edit, second);
    tk::AddContextMenuEntry(button, first);
    tk::AddContextMenuEntry(button, second);
    QSignalSpy firstChosen(first, &QAction::triggered);
    QSignalSpy secondChosen(second, &QAction::triggered);
    struct Row {
        const char* label;
        QWidget* control;
        bool byClick;
    };
    // label, control whose menu opens, click instead of the letter
    const Row rows[] = {
        {"edit, letter", edit, false},
        {"edit, click", edit, true},
        {"button, letter", button, false},
        {"button, click", button, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        firstChosen.clear();
        secondChosen.clear();
        QPointer<QMenu> menu = RightClick(row.control);
        ASSERT_NE(menu, nullptr);
        if (row.byClick)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(second).center());
        else
            QTest::keyClick(menu, Qt::Key_S);
        EXPECT_EQ(secondChosen.count(), 1);
        EXPECT_EQ(firstChosen.count(), 0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
    }
    // The menus went, the entries are still the caller's.
    EXPECT_EQ(first->parent(), &window);
    EXPECT_EQ(second->parent(), &window);
}

TEST_F(ContextMenuTest, AControlWithoutEntriesKeepsItsOwnMenu)
{
    tk::AddContextMenuEntry(button, first);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::DefaultContextMenu);
    QMenu* menu = RightClick(edit);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Texts(menu).contains(first->text()));
    menu->close();
}

}  // namespace
