/*
 * Runs the colour dialog modally and checks where it opens, what it returns and which colour it
 * keeps. execute() returns only once the dialog has closed, so each test first hands
 * probe::OnNextModal a callback that inspects the open dialog and then closes it. What the run
 * returned and kept is checked after that.
 */
#include "toolkit/ColorDialog.h"
#include "Support.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ColorDialog, IsBuiltOnFirstUse)
{
    QWidget owner;
    tk::ColorDialog dialog(&owner);
    EXPECT_EQ(dialog.dialog(), nullptr);
    EXPECT_EQ(dialog.color(), QColor(Qt::black));
}

TEST(ColorDialog, OpensOnTheLastAcceptedColourAndKeepsItOnCancel)
{
    QWidget owner;
    owner.setGeometry(100, 100, 536, 195);
    probe::ShowActive(owner);
    tk::ColorDialog dialog(&owner);

    // All steps share one dialog, so each row opens on the colour the row before it kept; moving a
    // row means changing its neighbours. The last row accepts the colour already kept, which must
    // still count as a result.
    struct Step {
        QDialogButtonBox::StandardButton button;
        QColor choose;
        QColor opensOn;
        std::optional<QColor> result;
        QColor kept;
    };
    // button, colour chosen, colour opened on, result, colour kept afterwards
    // clang-format off
    const Step steps[] = {
        {QDialogButtonBox::Cancel, QColor(9, 9, 9), Qt::black, std::nullopt, Qt::black},
        {QDialogButtonBox::Ok, QColor(255, 0, 0), Qt::black, QColor(255, 0, 0), QColor(255, 0, 0)},
        {QDialogButtonBox::Cancel, QColor(0, 0, 255), QColor(255, 0, 0), std::nullopt, QColor(255, 0, 0)},
        {QDialogButtonBox::Ok, QColor(1, 2, 3), QColor(255, 0, 0), QColor(1, 2, 3), QColor(1, 2, 3)},
        {QDialogButtonBox::Ok, QColor(1, 2, 3), QColor(1, 2, 3), QColor(1, 2, 3), QColor(1, 2, 3)},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choose.name().toStdString() + (step.button == QDialogButtonBox::Ok ? " ok" : " cancel"));
        probe::OnNextModal([&](QWidget* widget) {
            auto* shown = qobject_cast<QColorDialog*>(widget);
            // A failed ASSERT leaves only this callback, not the test.
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown, dialog.dialog());
            EXPECT_EQ(shown->currentColor(), step.opensOn);
            EXPECT_TRUE(shown->testOption(QColorDialog::DontUseNativeDialog));
            EXPECT_FALSE(shown->testOption(QColorDialog::NoButtons));

            const QRect free = owner.screen()->availableGeometry();
            const QRect frame = shown->frameGeometry();
            // Centred across, with a third of the spare height above: a 500x400 frame on a free
            // 800x600 area starts 150 from the left and 66 from the top.
            EXPECT_EQ(frame.left() - free.left(), (free.width() - frame.width()) / 2);
            EXPECT_EQ(frame.top() - free.top(), (free.height() - frame.height()) / 3);

            // Set before Cancel too, to show that a cancelled choice is dropped.
            shown->setCurrentColor(step.choose);
            auto* buttons = shown->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(step.button), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.execute(), step.result);
        EXPECT_EQ(dialog.color(), step.kept);
    }
}

TEST(ColorDialog, BlocksTheOwnerWhileOpen)
{
    QWidget owner;
    probe::ShowActive(owner);
    tk::ColorDialog dialog(&owner);
    probe::OnNextModal([&](QWidget* widget) {
        EXPECT_TRUE(widget->isModal());
        EXPECT_EQ(widget->windowModality(), Qt::ApplicationModal);
        QTest::keyClick(widget, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
}

}  // namespace
