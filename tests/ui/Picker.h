#pragma once
// The window test fixture: a fresh picker shown and active, driven by a User,
// with its handler runs and message boxes recorded.

#include "User.h"

#include "toolkit/Edit.h"
#include "toolkit/ScrollBar.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QMenu>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>

class Picker : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // A fresh window with the focus where it starts.
    void open()
    {
        user.reset();
        form = std::make_unique<ui::TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        user = std::make_unique<User>(*form);
        probe.reset();
    }

    std::array<tk::Edit*, 3> integers() const { return {form->Edit2, form->Edit3, form->Edit4}; }
    std::array<tk::Edit*, 3> fractions() const { return {form->Edit5, form->Edit6, form->Edit7}; }
    std::array<tk::ScrollBar*, 3> sliders() const { return {form->ScrollBar1, form->ScrollBar2, form->ScrollBar3}; }

    // Hand edit of the expression: it must last until the next rebuild.
    void editExpressionByHand(const QString& tail)
    {
        user->click(form->Edit1);
        user->key(Qt::Key_End);
        user->type(tail);
    }

    MessageBoxWatch boxes;
    HandlerProbe probe;
    std::unique_ptr<ui::TForm1> form;
    std::unique_ptr<User> user;
};

// A menu's entries as text, a separator as "-".
inline QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
