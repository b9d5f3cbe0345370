// The window as it opens: every control's place, texts, limits and settings,
// the keyboard's path through the fields, and the initial focus.

#include "toolkit/Edit.h"
#include "toolkit/Fonts.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/UpDown.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::TForm1;

namespace {

// Each test gets its own TForm1, built, shown and active before the body runs, and reads the
// form's controls directly. One test compares a table of controls with the live widgets; others
// check the fonts, a field's answer to an input method, the window's size and flags, and the order
// in which Tab reaches the fields. The focus tests rest on SetUp having waited for activation, as
// Qt reports no focus widget while none of the application's windows is active. Nothing in the
// form carries over between tests, so a test may tick boxes or move the focus freely.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->show();
        // A fatal failure here makes googletest skip the test body, so no test goes on to read the
        // focus of an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    std::unique_ptr<TForm1> form;
};

// Tries in turn the three Qt classes that have a text; QAbstractButton covers push buttons and
// check boxes alike. Any other widget gives a null QString, which compares equal to the empty text
// in its row.
QString TextOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

TEST_F(Window, EveryControlIsWhereAndWhatItShouldBe)
{
    struct Row {
        const char* name;
        QWidget* widget;
        // Relative to the parent, hence the parent check in the loop. Field and spinner meet
        // exactly: Edit2 starts at x 360 and is 33 wide, so UpDown1 starts at 393.
        QRect geometry;
        QString text;
        QString hint;
        int limit;  // typing limit of a field, 0 for other controls
        bool enabled;
        // ClickFocus and NoFocus both keep a control out of the Tab chain, which leaves the
        // StrongFocus fields as the stops the Tab test expects.
        Qt::FocusPolicy focus;
    };
    const TForm1& f = *form;
    // name, widget, geometry, text, hint, limit, enabled, focus policy
    // clang-format off
    const Row rows[] = {
        {"PaintBox1", (QWidget*)f.PaintBox1, {8, 8, 105, 81}, "", "", 0, true, Qt::NoFocus},
        {"Button1", f.Button1, {8, 96, 105, 25}, "色選択", "色選択ダイアログの表示", 0, true, Qt::ClickFocus},
        {"Edit1", f.Edit1, {128, 152, 393, 20}, "color rgb<0, 0, 0>", "POV-Ray用の色指定", 32767, true, Qt::StrongFocus},
        {"ScrollBar1", f.ScrollBar1, {152, 16, 200, 16}, "", "", 0, true, Qt::NoFocus},
        {"Label1", f.Label1, {128, 16, 16, 16}, "R:", "", 0, true, Qt::NoFocus},
        {"Edit2", f.Edit2, {360, 16, 33, 20}, "0", "Rの値。0～255まで半角数字", 3, true, Qt::StrongFocus},
        {"UpDown1", f.UpDown1, {393, 16, 15, 20}, "", "", 0, true, Qt::NoFocus},
        {"Label2", f.Label2, {128, 48, 17, 16}, "G:", "", 0, true, Qt::NoFocus},
        {"Label3", f.Label3, {128, 80, 16, 16}, "B:", "", 0, true, Qt::NoFocus},
        {"ScrollBar2", f.ScrollBar2, {152, 48, 200, 16}, "", "", 0, true, Qt::NoFocus},
        {"ScrollBar3", f.ScrollBar3, {152, 80, 200, 16}, "", "", 0, true, Qt::NoFocus},
        {"Edit3", f.Edit3, {360, 48, 33, 20}, "0", "Gの値。0～255まで半角数字", 3, true, Qt::StrongFocus},
        {"Edit4", f.Edit4, {360, 80, 33, 20}, "0", "Bの値。0～255まで半角数字", 3, true, Qt::StrongFocus},
        {"UpDown2", f.UpDown2, {393, 48, 15, 20}, "", "", 0, true, Qt::NoFocus},
        {"UpDown3", f.UpDown3, {393, 80, 15, 20}, "", "", 0, true, Qt::NoFocus},
        {"Edit5", f.Edit5, {416, 16, 105, 20}, "0.000000", "Rの値。0～1まで半角数字", 8, true, Qt::StrongFocus},
        {"Edit6", f.Edit6, {416, 48, 105, 20}, "0.000000", "Gの値。0～1まで半角数字", 8, true, Qt::StrongFocus},
        {"Edit7", f.Edit7, {416, 80, 104, 20}, "0.000000", "Bの値。0～1まで半角数字", 8, true, Qt::StrongFocus},
        {"CheckBox1", f.CheckBox1, {128, 112, 33, 17}, "F:", "", 0, true, Qt::ClickFocus},
        {"CheckBox2", f.CheckBox2, {296, 112, 33, 17}, "T:", "", 0, true, Qt::ClickFocus},
        {"Edit8", f.Edit8, {168, 112, 105, 20}, "0", "Fの値。0～1まで半角数字", 8, false, Qt::StrongFocus},
        {"Edit9", f.Edit9, {336, 112, 105, 20}, "0", "Tの値。0～1まで半角数字", 8, false, Qt::StrongFocus},
        {"Button2", f.Button2, {8, 128, 105, 25}, "コピー", "色指定をクリップボードにコピー", 0, true, Qt::ClickFocus},
        {"Button3", f.Button3, {8, 160, 105, 25}, "終了", "アプリケーションの終了", 0, true, Qt::ClickFocus},
        {"Bevel1", (QWidget*)f.Bevel1, {120, 8, 409, 177}, "", "", 0, true, Qt::NoFocus},
        {"Bevel2", (QWidget*)f.Bevel2, {128, 136, 393, 9}, "", "", 0, true, Qt::NoFocus},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fatal, since the lines below dereference the pointer. It ends the whole test, not just
        // this row.
        ASSERT_NE(row.widget, nullptr);
        EXPECT_EQ(row.widget->parentWidget(), form.get());
        EXPECT_EQ(row.widget->geometry(), row.geometry);
        EXPECT_EQ(TextOf(row.widget), row.text);
        EXPECT_EQ(row.widget->toolTip(), row.hint);
        EXPECT_EQ(row.widget->isEnabled(), row.enabled);
        EXPECT_EQ(row.widget->focusPolicy(), row.focus);
        // The cast picks out the toolkit's fields, so the 0 in the other rows is never compared.
        if (auto* edit = qobject_cast<tk::Edit*>(row.widget)) {
            EXPECT_EQ(edit->typingLimit(), row.limit);
        }
    }
}

TEST_F(Window, FontsAreTheWindowFaceAtTheirPixelSizes)
{
    // pixelSize() is -1 for a font sized in points, so this also demands that the size was given
    // in pixels.
    EXPECT_EQ(form->font().pixelSize(), tk::kWindowFontPixels);
    EXPECT_FALSE(form->font().bold());
    for (QWidget* w : {(QWidget*)form->Label1, (QWidget*)form->Label2, (QWidget*)form->Label3,
                       (QWidget*)form->CheckBox1, (QWidget*)form->CheckBox2}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->font().pixelSize(), tk::kLabelFontPixels);
        EXPECT_TRUE(w->font().bold());
    }
    EXPECT_EQ(form->Edit2->font().pixelSize(), tk::kWindowFontPixels);
}

// What an input method asks a field before it opens on it.
bool InputMethodEnabled(tk::Edit* edit)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    // sendEvent delivers at once, so the answer is already in the local event when it returns. A
    // query left unanswered gives an invalid QVariant, which reads as false.
    QCoreApplication::sendEvent(edit, &query);
    return query.value(Qt::ImEnabled).toBool();
}

TEST_F(Window, InputMethodIsOffInIntegerFilterTransmitAndExpressionFields)
{
    for (tk::Edit* e : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit8, form->Edit9}) {
        // Each field has a hint of its own, so the hint tells which one failed.
        SCOPED_TRACE(e->toolTip().toStdString());
        EXPECT_FALSE(InputMethodEnabled(e));
    }
    for (tk::Edit* e : {form->Edit5, form->Edit6, form->Edit7}) {
        SCOPED_TRACE(e->toolTip().toStdString());
        EXPECT_TRUE(InputMethodEnabled(e));
    }
}

TEST_F(Window, IsAFixedSizeWindowWithTheJapaneseCaption)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("むにゃこカラーピッカー"));
    // Equal minimum and maximum sizes are what keep the window from being resized. Bevel1 ends at
    // 120 + 409 = 529 across and 8 + 177 = 185 down, which leaves 7 pixels at the right and 10 at
    // the bottom.
    EXPECT_EQ(form->size(), QSize(536, 195));
    EXPECT_EQ(form->minimumSize(), QSize(536, 195));
    EXPECT_EQ(form->maximumSize(), QSize(536, 195));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->backgroundRole(), QPalette::Button);
}

TEST_F(Window, Edit2HasTheFocusWhenTheWindowFirstShows) { EXPECT_EQ(QApplication::focusWidget(), form->Edit2); }

// Tab from each field, with the filter and transmit fields off and on.
TEST_F(Window, TabVisitsTheFieldsInOrderAndSkipsDisabledOnes)
{
    // Notes the focused widget before each Tab, so the first entry is where the focus stood at the
    // call. Twelve steps pass the end of the chain in both cases: seven enabled fields make one
    // round and five more, nine make one round and three more.
    auto cycle = [&] {
        std::vector<QWidget*> seen;
        for (int i = 0; i < 12; ++i) {
            seen.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return seen;
    };
    TForm1& f = *form;
    const std::vector<QWidget*> off = {f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7,
                                       f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6};
    EXPECT_EQ(cycle(), off);

    QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(f.CheckBox2, Qt::LeftButton);
    // Twelve Tabs over seven fields end on Edit7, and the check boxes take the focus when clicked,
    // so the second round needs its start set by hand.
    f.Edit2->setFocus(Qt::OtherFocusReason);
    const std::vector<QWidget*> on = {f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7,
                                      f.Edit8, f.Edit9, f.Edit1, f.Edit2, f.Edit3, f.Edit4};
    EXPECT_EQ(cycle(), on);
}

}  // namespace
