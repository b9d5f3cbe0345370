// The picker as a person uses it, offscreen: real clicks, drags and keys on the
// window's controls, then the texts, sliders, swatch and expression they leave.

#include "Picker.h"
#include "User.h"

#include "logic/Conversions.h"
#include "toolkit/Copy.h"
#include "toolkit/Edit.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/UpDown.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

using ui::TForm1;

namespace {

using Steps = std::function<void(User&, TForm1&)>;

// Scripted user actions run against a fresh window, and the tests then compare field texts, slider
// positions, swatch pixels, clipboard and handler runs with what is expected. Many tests walk a
// table whose rows hold the steps as a callable taking the User and the form. Such a loop calls
// open() for each row, as the rows of one test share a single fixture and would otherwise inherit
// each other's channels. Where handler runs are counted for one action alone, the probe is reset
// after the preparation and just before that action.
struct Scenario {
    const char* name;
    Steps steps;
    // Besides the field texts, these give the expected slider positions and the swatch colour,
    // through ParseInteger. A text such as +7 is therefore allowed here and stands for position 7.
    std::array<const char*, 3> integers;
    // A fraction written by the window is the channel over 255 with six decimals, so 7 gives
    // 0.027451. A typed text that already stands for the channel stays as typed, as 0.5 does at
    // 128.
    std::array<const char*, 3> fractions;
    // Numbers lose their trailing zeros here: a field reading 1.000000 appears as 1.
    const char* expression;
    int depth;  // deepest the integer fields' change handling nested during the steps
};

constexpr auto Add = QStyle::SC_ScrollBarAddLine;

// name, steps, integer fields, fraction fields, expression, depth
// clang-format off
const Scenario kScenarios[] = {
    {"typed 0 then 7 over the selection",
     [](User& u, TForm1& f) {
         // Green is first brought to 3, so that the typed 0 is itself a change of channel. The
         // channel goes 3, 0, 7, and the text 07 is then rewritten as 7, which is the second
         // nested run.
         for (int i = 0; i < 3; ++i) u.clickSlider(f.ScrollBar2, Add);
         u.retype(f.Edit3, "07");
     },
     {"0", "7", "0"}, {"0.000000", "0.027451", "0.000000"}, "color rgb<0, 0.027451, 0>", 2},
    {"pasted +7 over the selection",
     [](User& u, TForm1& f) { u.click(f.Edit2); u.selectAll(); u.paste("+7"); },
     {"7", "0", "0"}, {"0.027451", "0.000000", "0.000000"}, "color rgb<0.027451, 0, 0>", 2},
    {"pasted $07 over the selection",
     [](User& u, TForm1& f) { u.click(f.Edit4); u.selectAll(); u.paste("$07"); },
     {"0", "0", "7"}, {"0.000000", "0.000000", "0.027451"}, "color rgb<0, 0, 0.027451>", 2},
    {"pasted +7 over a field already at 7 stays as pasted",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "7"); u.selectAll(); u.paste("+7"); },
     {"+7", "0", "0"}, {"0.027451", "0.000000", "0.000000"}, "color rgb<0.027451, 0, 0>", 1},
    {"a leading + is undone at once",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "9"); u.tab(); u.backtab(); u.type("+"); },
     {"9", "0", "0"}, {"0.035294", "0.000000", "0.000000"}, "color rgb<0.035294, 0, 0>", 2},
    {"a leading $ is undone at once",
     [](User& u, TForm1& f) { u.retype(f.Edit3, "9"); u.tab(); u.backtab(); u.type("$"); },
     {"0", "9", "0"}, {"0.000000", "0.035294", "0.000000"}, "color rgb<0, 0.035294, 0>", 2},
    // Held on entry as pasted, +7 is restored after the channel moved to 9: the
    // slider's round trip then rewrites it as 7, one run deeper than any other chain.
    {"a restored +7 after the channel moved is made 7 by a third nested run",
     [](User& u, TForm1& f) {
         // With the channel already at 7 the pasted +7 moves no slider and so stays as it is.
         // Leaving the field and coming back makes it the text held on entry.
         u.retype(f.Edit2, "7");
         u.selectAll();
         u.paste("+7");
         u.tab();
         u.backtab();
         // The 9 is accepted and moves the channel to 9. The x makes 9x, which does not parse, and
         // so brings +7 back.
         u.type("9x");
     },
     {"7", "0", "0"}, {"0.027451", "0.000000", "0.000000"}, "color rgb<0.027451, 0, 0>", 3},
    {"128 then 3",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.tab(); u.backtab(); u.type("3"); },
     {"3", "0", "0"}, {"0.011765", "0.000000", "0.000000"}, "color rgb<0.011765, 0, 0>", 1},
    {"128 then 3, 0",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.tab(); u.backtab(); u.type("30"); },
     {"30", "0", "0"}, {"0.117647", "0.000000", "0.000000"}, "color rgb<0.117647, 0, 0>", 1},
    {"128 then 3, 0, 0 goes back to 128",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.tab(); u.backtab(); u.type("300"); },
     {"128", "0", "0"}, {"0.501961", "0.000000", "0.000000"}, "color rgb<0.501961, 0, 0>", 2},
    {"deleting the last character restores the text held on entry, not the last valid one",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "5"); u.key(Qt::Key_Backspace); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgb<0, 0, 0>", 2},
    {"0.3 and Tab",
     [](User& u, TForm1& f) { u.retype(f.Edit5, "0.3"); u.tab(); },
     {"77", "0", "0"}, {"0.301961", "0.000000", "0.000000"}, "color rgb<0.301961, 0, 0>", 1},
    {"0.5 and Tab at 128 keeps the typed text and the expression",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.retype(f.Edit5, "0.5"); u.tab(); },
     {"128", "0", "0"}, {"0.5", "0.000000", "0.000000"}, "color rgb<0.501961, 0, 0>", 1},
    {"0.5 kept at 128 shows from the next rebuild on",
     [](User& u, TForm1& f) {
         // 0.5 times 255 is 127.5, which rounds to the 128 already there. Leaving the field thus
         // moves nothing, and the expression still shows 128 / 255 = 0.501961.
         u.retype(f.Edit2, "128");
         u.retype(f.Edit5, "0.5");
         u.tab();
         // Stepping green rebuilds the expression, and that rebuild takes red's 0.5 from its
         // field.
         u.clickSlider(f.ScrollBar2, Add);
     },
     {"128", "1", "0"}, {"0.5", "0.003922", "0.000000"}, "color rgb<0.5, 0.003922, 0>", 1},
    {"1e-5 kept at 0 shows in general format",
     [](User& u, TForm1& f) { u.retype(f.Edit5, "1e-5"); u.tab(); u.clickSlider(f.ScrollBar2, Add); },
     {"0", "1", "0"}, {"1e-5", "0.003922", "0.000000"}, "color rgb<1E-5, 0.003922, 0>", 1},
    {"1.5 is undone on leaving",
     [](User& u, TForm1& f) { u.retype(f.Edit5, "1.5"); u.tab(); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgb<0, 0, 0>", 0},
    {"-0.1 is undone on leaving",
     [](User& u, TForm1& f) { u.retype(f.Edit6, "-0.1"); u.tab(); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgb<0, 0, 0>", 0},
    {"abc is undone on leaving",
     [](User& u, TForm1& f) { u.retype(f.Edit7, "abc"); u.tab(); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgb<0, 0, 0>", 0},
    {"bad text goes back to the typed text the field held on entry",
     [](User& u, TForm1& f) {
         // Coming back to the field saves 0.5 as the text held on entry, so abc gives way to 0.5
         // and not to 0.501961.
         u.retype(f.Edit2, "128");
         u.retype(f.Edit5, "0.5");
         u.tab();
         u.backtab();
         u.type("abc");
         u.tab();
     },
     {"128", "0", "0"}, {"0.5", "0.000000", "0.000000"}, "color rgb<0.501961, 0, 0>", 1},
    {"a spinner at 255 writes nothing",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "255"); u.tab(); u.spin(f.UpDown1, +1); },
     {"255", "0", "0"}, {"1.000000", "0.000000", "0.000000"}, "color rgb<1, 0, 0>", 1},
    {"spinner clicks step by one and stop at 0",
     [](User& u, TForm1& f) {
         // Green goes 1, 2, 1. Blue is at 0 already, so its step down has nothing to change.
         u.spin(f.UpDown2, +1);
         u.spin(f.UpDown2, +1);
         u.spin(f.UpDown2, -1);
         u.spin(f.UpDown3, -1);
     },
     {"0", "1", "0"}, {"0.000000", "0.003922", "0.000000"}, "color rgb<0, 0.003922, 0>", 1},
    {"the Up and Down keys step the field",
     [](User& u, TForm1& f) {
         // Blue goes 1, 2, 3, 2, and 2 / 255 gives 0.007843.
         u.click(f.Edit4);
         u.key(Qt::Key_Up);
         u.key(Qt::Key_Up);
         u.key(Qt::Key_Up);
         u.key(Qt::Key_Down);
     },
     {"0", "0", "2"}, {"0.000000", "0.000000", "0.007843"}, "color rgb<0, 0, 0.007843>", 1},
    {"slider arrows step by one and stop at 0",
     [](User& u, TForm1& f) {
         // Red goes 1, 2, 1, while blue's step down at 0 leaves it there.
         u.clickSlider(f.ScrollBar1, Add);
         u.clickSlider(f.ScrollBar1, Add);
         u.clickSlider(f.ScrollBar1, QStyle::SC_ScrollBarSubLine);
         u.clickSlider(f.ScrollBar3, QStyle::SC_ScrollBarSubLine);
     },
     {"1", "0", "0"}, {"0.003922", "0.000000", "0.000000"}, "color rgb<0.003922, 0, 0>", 1},
    {"a shaft click steps by sixteen",
     [](User& u, TForm1& f) { u.clickSlider(f.ScrollBar3, QStyle::SC_ScrollBarAddPage); },
     {"0", "0", "16"}, {"0.000000", "0.000000", "0.062745"}, "color rgb<0, 0, 0.062745>", 1},
    {"dragging the red thumb to 200, the arrows doing the last step",
     [](User& u, TForm1& f) { u.slideTo(f.ScrollBar1, 200); },
     {"200", "0", "0"}, {"0.784314", "0.000000", "0.000000"}, "color rgb<0.784314, 0, 0>", 1},
    {"the colour dialog sets all three channels",
     [](User& u, TForm1&) { u.chooseColour(QColor(255, 0, 0)); },
     {"255", "0", "0"}, {"1.000000", "0.000000", "0.000000"}, "color rgb<1, 0, 0>", 1},
    {"the colour dialog keeps red, green and blue apart",
     [](User& u, TForm1&) { u.chooseColour(QColor(10, 20, 30)); },
     {"10", "20", "30"}, {"0.039216", "0.078431", "0.117647"}, "color rgb<0.039216, 0.078431, 0.117647>", 1},
    {"cancelling the colour dialog changes nothing",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "45"); u.chooseColour(std::nullopt); },
     {"45", "0", "0"}, {"0.176471", "0.000000", "0.000000"}, "color rgb<0.176471, 0, 0>", 1},
    {"F adds the filter",
     [](User& u, TForm1& f) { u.click(f.CheckBox1); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgbf<0, 0, 0, 0>", 0},
    {"F and T add filter then transmit",
     [](User& u, TForm1& f) { u.click(f.CheckBox2); u.retype(f.Edit9, "0.2"); u.click(f.CheckBox1); u.retype(f.Edit8, "0.1"); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgbft<0, 0, 0, 0.1, 0.2>", 0},
    {"T alone adds a fourth component",
     [](User& u, TForm1& f) { u.click(f.CheckBox2); u.retype(f.Edit9, "0.25"); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgbt<0, 0, 0, 0.25>", 0},
    {"a bad fraction is undone before a toggle rebuilds",
     [](User& u, TForm1& f) { u.retype(f.Edit5, "abc"); u.click(f.CheckBox1); },
     {"0", "0", "0"}, {"0.000000", "0.000000", "0.000000"}, "color rgbf<0, 0, 0, 0>", 0},
    {"a changing fraction is applied before a toggle rebuilds",
     [](User& u, TForm1& f) { u.retype(f.Edit5, "1"); u.click(f.CheckBox2); },
     {"255", "0", "0"}, {"1.000000", "0.000000", "0.000000"}, "color rgbt<1, 0, 0, 0>", 1},
};
// clang-format on

TEST_F(Picker, UserScenariosLeaveTheRowsSwatchAndExpressionInStep)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // A new window for each scenario. It also resets the probe, so the depth checked below
        // covers this scenario's steps alone.
        open();
        s.steps(*user, *form);
        for (std::size_t row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Text(integers()[row]), s.integers[row]);
            // Compared with the parsed expected text, not with the field, so a slider and a field
            // that are wrong in the same way still fail.
            EXPECT_EQ(sliders()[row]->position(), logic::ParseInteger(s.integers[row]));
            EXPECT_EQ(Text(fractions()[row]), s.fractions[row]);
        }
        EXPECT_EQ(Text(form->Edit1), s.expression);
        // Built from the expected texts too, which ties the swatch to the table and not to
        // whatever the window holds.
        const QColor colour(logic::ParseInteger(s.integers[0]), logic::ParseInteger(s.integers[1]),
                            logic::ParseInteger(s.integers[2]));
        EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), colour), "");
        // 0 means that no integer field changed at all, as when 1.5 is typed into a fraction and
        // undone. 1 is a plain change, and 2 or more means that the handling changed a field again
        // while it was still running.
        EXPECT_EQ(probe.deepestChannelChange(), s.depth);
        // No scenario may raise a message box, bad input included. If one does, its text is
        // printed with the failure.
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    }
}

// --- Swatch -----------------------------------------------------------------------

TEST_F(Picker, SwatchIsRepaintedAtOnceForEveryPositionOfADrag)
{
    tk::ScrollBar* bar = form->ScrollBar1;
    // The drag starts at the middle of the thumb, so each later move pulls the thumb and does not
    // click the shaft.
    const QPoint from = User::partOf(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    int positions = 0;
    for (int dx = 1; dx <= 40; ++dx) {
        const int before = bar->position();
        // Reset before each single move, so that the paint counted below belongs to that move.
        probe.reset();
        QTest::mouseMove(bar, from + QPoint(dx, 0));
        SCOPED_TRACE(bar->position());
        // A pixel of travel need not change the position, and without a change no repaint is asked
        // for.
        if (bar->position() == before)
            continue;
        ++positions;
        // Checked before the swatch is read from the screen, so reading it cannot supply the paint
        // being counted. More than one run would mean the swatch was painted twice for one
        // position.
        EXPECT_EQ(probe.runs("PaintBox1Paint"), 1);
        EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), QColor(bar->position(), 0, 0)), "");
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    // Guards the loop itself: had the thumb not moved, each pass would have been skipped and the
    // checks inside would never have run.
    EXPECT_GT(positions, 20);
}

// Takes a fresh window through five colours without reopening it. Black comes first because the
// window opens with it, so the dialog is left out for that one; the others are set through the
// dialog.
TEST_F(Picker, SwatchKeepsItsOnePixelBlackOutlineWhateverTheColour)
{
    // colour chosen in the dialog (black is the colour the window opens with)
    const QColor colours[] = {Qt::black, Qt::white, QColor(255, 0, 0), QColor(0, 0, 255), QColor(1, 2, 3)};
    for (const QColor& c : colours) {
        SCOPED_TRACE(c.name().toStdString());
        if (c != Qt::black)
            user->chooseColour(c);
        EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), c), "");
        // The outline is the swatch's own: the window around it is not black.
        const QImage around = form->grab(form->PaintBox1->geometry().adjusted(-1, -1, 1, 1)).toImage();
        // The grabbed area is one pixel larger on each side. The swatch is 105 by 81 at 8, 8, so
        // the area starts at 7, 7, and its first and last pixels lie just outside the outline.
        EXPECT_NE(around.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_NE(around.pixelColor(around.width() - 1, around.height() - 1), QColor(Qt::black));
    }
}

// --- Colour dialog ----------------------------------------------------------------

TEST_F(Picker, ColourDialogOpensOnTheColourLastAcceptedInItNeverOnTheChannels)
{
    // chooseColour returns the colour the dialog opened on, then accepts the one given or cancels
    // on nullopt. Black is the start value, before anything has been accepted.
    EXPECT_EQ(user->chooseColour(QColor(10, 20, 30)), QColor(Qt::black));
    // Moves the channels away from the accepted colour, red from 10 to 11 and green from 20 to 99.
    // A dialog fed from the channels would now open on 11, 99, 30.
    user->clickSlider(form->ScrollBar1, Add);
    user->retype(form->Edit3, "99");
    EXPECT_EQ(user->chooseColour(std::nullopt), QColor(10, 20, 30));
    // A cancelled choice is not remembered.
    EXPECT_EQ(user->chooseColour(std::nullopt), QColor(10, 20, 30));
    // Both cancelled dialogs left the channels as the slider and the typing had put them.
    EXPECT_EQ(Text(form->Edit2), "11");
    EXPECT_EQ(Text(form->Edit3), "99");
}

TEST_F(Picker, ColourDialogSetsRedThenGreenThenBlue)
{
    probe.reset();
    // All three values differ from the 0 each channel starts with. A channel that kept its value
    // would not run its change handler and would be missing from the order.
    user->chooseColour(QColor(1, 2, 3));
    std::vector<std::string> order;
    for (const auto& [name, depth] : probe.entered()) {
        // The click handler is the outermost run, at depth 1, so depth 2 holds what it sets off
        // directly. Anything those handlers cause in turn lies deeper and is left out.
        if (depth == 2)
            order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string> {"Edit2Change", "Edit3Change", "Edit4Change"}));
}

TEST_F(Picker, AcceptingTheColourTheFieldsShowRebuildsNothing)
{
    user->chooseColour(QColor(10, 20, 30));
    // The tail serves as a detector: a rebuild writes the expression anew from the rows and would
    // wipe it out.
    editExpressionByHand(" // mine");
    const std::string handEdited = Text(form->Edit1);
    probe.reset();
    user->chooseColour(QColor(10, 20, 30));
    EXPECT_EQ(Text(form->Edit1), handEdited);
    // Counts cannot be negative, so a sum of 0 means that none of the three ran.
    EXPECT_EQ(probe.runs("Edit2Change") + probe.runs("Edit3Change") + probe.runs("Edit4Change"), 0);
    // Shows that the dialog's button was really clicked, so the zero above does not come from a
    // choice that never happened.
    EXPECT_EQ(probe.runs("Button1Click"), 1);
}

// --- Filter and transmit ----------------------------------------------------------

TEST_F(Picker, FilterTextGoesIntoTheExpressionKeystrokeByKeystroke)
{
    user->click(form->CheckBox1);
    EXPECT_TRUE(form->Edit8->isEnabled());
    // Each box enables its own field only; ticking F leaves the transmit field disabled.
    EXPECT_FALSE(form->Edit9->isEnabled());
    user->click(form->Edit8);
    // Puts the caret behind the 0 the field starts with, so that the first Backspace deletes it
    // and leaves the field empty.
    user->key(Qt::Key_End);
    // One key press and the two texts it must leave. The rows build on each other, so their order
    // matters: the filter text goes through pi/2 back to pi/ and on to pi/4. It is copied
    // unchecked, so an empty or half-typed text shows up in the expression as it is.
    struct Keystroke {
        Qt::Key key;
        const char* field;
        const char* expression;
    };
    // key, filter field afterwards, expression afterwards
    // clang-format off
    const Keystroke keystrokes[] = {
        {Qt::Key_Backspace, "", "color rgbf<0, 0, 0, >"},
        {Qt::Key_P, "p", "color rgbf<0, 0, 0, p>"},
        {Qt::Key_I, "pi", "color rgbf<0, 0, 0, pi>"},
        {Qt::Key_Slash, "pi/", "color rgbf<0, 0, 0, pi/>"},
        {Qt::Key_2, "pi/2", "color rgbf<0, 0, 0, pi/2>"},
        {Qt::Key_Backspace, "pi/", "color rgbf<0, 0, 0, pi/>"},
        {Qt::Key_4, "pi/4", "color rgbf<0, 0, 0, pi/4>"},
    };
    // clang-format on
    for (const Keystroke& k : keystrokes) {
        SCOPED_TRACE(k.expression);
        user->key(k.key);
        EXPECT_EQ(Text(form->Edit8), k.field);
        EXPECT_EQ(Text(form->Edit1), k.expression);
    }

    // Transmit is added behind the filter with its starting 0, and the keyword grows from rgbf to
    // rgbft.
    user->click(form->CheckBox2);
    EXPECT_EQ(Text(form->Edit1), "color rgbft<0, 0, 0, pi/4, 0>");
    EXPECT_TRUE(form->Edit9->isEnabled());

    // Unticking F takes the filter out of the expression and disables its field, but the field
    // keeps its text. Ticking it again below therefore brings pi/4 back without any typing.
    user->click(form->CheckBox1);
    EXPECT_EQ(Text(form->Edit1), "color rgbt<0, 0, 0, 0>");
    EXPECT_FALSE(form->Edit8->isEnabled());
    EXPECT_EQ(Text(form->Edit8), "pi/4");

    user->click(form->CheckBox1);
    EXPECT_EQ(Text(form->Edit1), "color rgbft<0, 0, 0, pi/4, 0>");
    user->click(form->CheckBox2);
    EXPECT_EQ(Text(form->Edit1), "color rgbf<0, 0, 0, pi/4>");
    EXPECT_FALSE(form->Edit9->isEnabled());
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

// --- Copy, hand edits and quit ----------------------------------------------------

TEST_F(Picker, CopyPutsTheWholeExpressionOnTheClipboardAndLeavesTheCaretAtItsStart)
{
    user->retype(form->Edit2, "255");
    user->click(form->CheckBox1);
    // Foreign text goes on the clipboard first, so the check cannot pass on something left there
    // earlier.
    QGuiApplication::clipboard()->setText("something else");
    user->copy();
    EXPECT_EQ(User::clipboard(), "color rgbf<1, 0, 0, 0>");
    // A caret at 0 with nothing selected shows that copying leaves no selection behind in the
    // field.
    EXPECT_EQ(form->Edit1->cursorPosition(), 0);
    EXPECT_FALSE(form->Edit1->hasSelectedText());
    EXPECT_EQ(Text(form->Edit1), "color rgbf<1, 0, 0, 0>");
}

TEST_F(Picker, HandEditOfTheExpressionIsWhatCopyTakesUntilTheNextRebuild)
{
    editExpressionByHand(" // sky");
    // 0.001 times 255 is 0.255, which rounds to the 0 green already has.
    user->retype(form->Edit6, "0.001");  // same channel: leaving it rebuilds nothing
    user->tab();
    user->copy();
    EXPECT_EQ(User::clipboard(), "color rgb<0, 0, 0> // sky");

    // This click rebuilds. The hand-written tail goes, green's kept 0.001 enters the expression,
    // and blue at 1 gives 1 / 255 = 0.003922.
    user->clickSlider(form->ScrollBar3, Add);
    user->copy();
    EXPECT_EQ(User::clipboard(), "color rgb<0, 0.001, 0.003922>");
}

TEST_F(Picker, CopyRightAfterTypingAChangingFractionTakesTheNewChannel)
{
    user->retype(form->Edit6, "0.3");
    user->copy();  // the field is left for the button first
    // 0.3 times 255 is 76.5, which becomes channel 77, and 77 / 255 is 0.301961. The typed 0.3
    // does not stay, because it changed the channel.
    EXPECT_EQ(User::clipboard(), "color rgb<0, 0.301961, 0>");
    EXPECT_EQ(Text(form->Edit3), "77");
}

TEST_F(Picker, SpinnerAtItsLimitMovesTheFocusButRunsNoChangeHandling)
{
    user->retype(form->Edit2, "255");
    // Moves the focus to another row, so that the spinner click has to bring it back to Edit2.
    user->click(form->Edit6);
    // Comes after the typing and the click, so the one Edit2Enter counted below is the one the
    // spinner causes.
    probe.reset();
    user->spin(form->UpDown1, +1);
    // The spinner takes no focus itself but hands it to its field, with the whole text selected,
    // even though 255 cannot go higher.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->selectedText().toStdString(), "255");
    EXPECT_EQ(probe.runs("Edit2Enter"), 1);
    EXPECT_EQ(probe.runs("Edit2Change"), 0);
    EXPECT_EQ(probe.runs("PaintBox1Paint"), 0);
}

TEST_F(Picker, QuitClosesTheWindowWithoutAQuestion)
{
    user->click(form->Button3);
    // Closing only hides the window here. The fixture still owns the form, so it can be asked
    // afterwards.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

// --- what the window offers the clipboard ---------------------------------------------

// A Wayland compositor ties a selection to the input that asked for it; GNOME's
// mutter ignores a second offer for the same input, and lost the copy when the
// mark was added by offering the copy again.
TEST_F(Picker, RegressionCopyWasOfferedTwiceAndGnomeKeptNeitherOffer)
{
    const QString mark = QStringLiteral("application/x-picker-test-mark");
    // Asks for copies to carry this extra format. The setting outlives a window: it is made once,
    // before the loop, yet holds for each window open() creates.
    tk::MarkCopies(mark);
    // One way to copy, and the text it must leave. The mark is checked on each of them, so the
    // entries cover the buttons, the menus and a field's own copy and cut keys.
    struct Way {
        const char* name;
        std::function<void(User&, TForm1&)> copy;
        const char* copied;
    };
    // way, what the user does, what the clipboard then holds
    // clang-format off
    const Way ways[] = {
        {"Copy", [](User& u, TForm1&) { u.copy(); }, "color rgb<0, 0, 0>"},
        {"sRGB copy from Copy's menu", [](User& u, TForm1& f) { u.copySrgb(f.Button2); }, "color srgb<0, 0, 0>"},
        {"sRGB copy from the field's menu, clicked",
         [](User& u, TForm1& f) { u.copySrgb(f.Edit1, User::Choose::ByClick); }, "color srgb<0, 0, 0>"},
        {"Ctrl+C in the expression field",
         [](User& u, TForm1& f) { u.click(f.Edit1); u.selectAll(); u.key(Qt::Key_C, Qt::ControlModifier); },
         "color rgb<0, 0, 0>"},
        {"Ctrl+X in a number field",
         [](User& u, TForm1& f) { u.retype(f.Edit2, "12"); u.selectAll(); u.key(Qt::Key_X, Qt::ControlModifier); },
         "12"},
    };
    // clang-format on
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        open();
        // Set before the spy exists, so this change of the clipboard is not counted as an offer.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QSignalSpy offers(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        way.copy(*user, *form);
        // Exactly one change: the text and the mark have to arrive in a single offer. Adding the
        // mark in a second step would make this 2.
        EXPECT_EQ(offers.count(), 1);
        EXPECT_EQ(User::clipboard(), way.copied);
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(mark));
    }
    // Takes the mark off again, as it would otherwise stay on the copies of later tests in this
    // process. The loop's own checks are EXPECTs, so a failed one does not keep this line from
    // being reached.
    tk::MarkCopies(QString());
}

// --- sRGB copy ----------------------------------------------------------------------

TEST_F(Picker, CopyButtonAndExpressionFieldOfferTheSrgbCopyInTheirRightClickMenus)
{
    const QString entry = QString::fromUtf8(User::kSrgbEntry);
    QMenu* menu = user->rightClick(form->Button2);
    // Fatal, because the lines below use the menu.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu).front(), entry);
    // Closed before the next right click, so that the second menu is not asked for while the first
    // still holds the mouse and keyboard.
    menu->close();

    // The field's own edit menu, every standard entry first, then ours.
    const std::unique_ptr<QMenu> standard(form->Edit1->createStandardContextMenu());
    menu = user->rightClick(form->Edit1);
    ASSERT_NE(menu, nullptr);
    const QStringList texts = Texts(menu);
    // The first part of the menu must be the standard entries, a separator and the sRGB entry,
    // which is where the + 2 comes from. Entries after those are left out of the comparison.
    EXPECT_EQ(texts.mid(0, standard->actions().size() + 2), Texts(standard.get()) << "-" << entry);
    EXPECT_TRUE(texts.contains(standard->actions().front()->text())) << texts.join(" | ").toStdString();
    menu->close();

    // Opening and closing the menus copies nothing and clicks nothing.
    EXPECT_EQ(probe.runs("Button2Click") + probe.runs("CopySrgb"), 0);
}

// Steps and the two texts they must lead to. The numbers in both are the same and only the keyword
// changes, rgb to srgb, with f and t kept behind it.
struct SrgbCopy {
    const char* name;
    Steps steps;
    const char* srgb;  // what the entry puts on the clipboard
    const char* expression;  // the expression field, which stays as the steps left it
};

// name, steps, sRGB copy, expression field
// clang-format off
const SrgbCopy kSrgbCopies[] = {
    {"black at the start", [](User&, TForm1&) {},
     "color srgb<0, 0, 0>", "color rgb<0, 0, 0>"},
    {"128 grey",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.retype(f.Edit3, "128"); u.retype(f.Edit4, "128"); },
     "color srgb<0.501961, 0.501961, 0.501961>", "color rgb<0.501961, 0.501961, 0.501961>"},
    {"filter",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "255"); u.retype(f.Edit3, "128"); u.click(f.CheckBox1); u.retype(f.Edit8, "0.5"); },
     "color srgbf<1, 0.501961, 0, 0.5>", "color rgbf<1, 0.501961, 0, 0.5>"},
    {"transmit",
     [](User& u, TForm1& f) { u.retype(f.Edit3, "255"); u.click(f.CheckBox2); u.retype(f.Edit9, "0.25"); },
     "color srgbt<0, 1, 0, 0.25>", "color rgbt<0, 1, 0, 0.25>"},
    {"filter and transmit, typed as POV-Ray reads them",
     [](User& u, TForm1& f) { u.click(f.CheckBox1); u.retype(f.Edit8, "pi/4"); u.click(f.CheckBox2); u.retype(f.Edit9, "1"); },
     "color srgbft<0, 0, 0, pi/4, 1>", "color rgbft<0, 0, 0, pi/4, 1>"},
    {"a typed fraction kept at its channel",
     [](User& u, TForm1& f) { u.retype(f.Edit2, "128"); u.retype(f.Edit5, "0.5"); u.tab(); u.clickSlider(f.ScrollBar3, Add); },
     "color srgb<0.5, 0, 0.003922>", "color rgb<0.5, 0, 0.003922>"},
    {"a typed fraction left for the menu is applied first",
     [](User& u, TForm1& f) { u.retype(f.Edit6, "0.3"); },
     "color srgb<0, 0.301961, 0>", "color rgb<0, 0.301961, 0>"},
};
// clang-format on

TEST_F(Picker, SrgbCopyPutsTheRowsExpressionWithSrgbOnTheClipboardAndChangesNothingElse)
{
    using Choose = User::Choose;
    // The two ways differ in both respects, the control whose menu is opened and how the entry is
    // picked from it.
    const std::pair<const char*, Choose> ways[] = {
        {"Copy button, letter", Choose::ByLetter},
        {"expression field, click", Choose::ByClick},
    };
    for (const SrgbCopy& c : kSrgbCopies) {
        // The steps are repeated in a new window for each way, so the second copy cannot profit
        // from the first.
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            SCOPED_TRACE(std::string(c.name) + ", " + ways[way].first);
            open();
            c.steps(*user, *form);
            QGuiApplication::clipboard()->setText("something else");
            // Leaves the steps out of the count, so that CopySrgb has to run exactly once for the
            // copy below.
            probe.reset();
            // The cast gives both branches the common type QWidget*, as a button and a field
            // pointer have no other way to meet in one conditional.
            user->copySrgb(way == 0 ? static_cast<QWidget*>(form->Button2) : form->Edit1, ways[way].second);
            EXPECT_EQ(User::clipboard(), c.srgb);
            EXPECT_EQ(Text(form->Edit1), c.expression);
            EXPECT_EQ(probe.runs("CopySrgb"), 1);
            // Opening the menu on the Copy button and choosing from it must not count as a click
            // on the button, which would put the rgb text on the clipboard.
            EXPECT_EQ(probe.runs("Button2Click"), 0);
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
        }
    }
}

// The two copies have different sources. The sRGB copy is built from the rows, so the typed tail
// is missing from it, while Copy takes the expression field's text as it stands. Both leave the
// field and its tail alone.
TEST_F(Picker, HandEditOfTheExpressionDoesNotFlowIntoTheSrgbCopyWhileCopyStillTakesIt)
{
    user->retype(form->Edit2, "255");
    editExpressionByHand(" // sky");
    user->copySrgb(form->Edit1);
    EXPECT_EQ(User::clipboard(), "color srgb<1, 0, 0>");
    EXPECT_EQ(Text(form->Edit1), "color rgb<1, 0, 0> // sky");
    // The same entry is taken from the other menu, to show that the result does not depend on
    // which control offered it.
    user->copySrgb(form->Button2, User::Choose::ByClick);
    EXPECT_EQ(User::clipboard(), "color srgb<1, 0, 0>");

    user->copy();
    EXPECT_EQ(User::clipboard(), "color rgb<1, 0, 0> // sky");
    EXPECT_EQ(Text(form->Edit1), "color rgb<1, 0, 0> // sky");
}

// The expression field is the one place the keyboard reaches the entry: Tab
// to it, the menu key, S.
TEST_F(Picker, SrgbCopyIsReachedFromTheKeyboardThroughTheExpressionFieldsMenu)
{
    user->retype(form->Edit2, "128");
    // From Edit2 it takes six Tabs with the filter and transmit fields disabled: Edit3, Edit4,
    // Edit5, Edit6, Edit7, Edit1. The bound of 8 ends the loop if the focus never gets there, and
    // the ASSERT below then reports it.
    for (int i = 0; i < 8 && QApplication::focusWidget() != form->Edit1; ++i)
        user->tab();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    QMenu* menu = user->menuKey();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Texts(menu).contains(QString::fromUtf8(User::kSrgbEntry)));
    // Sent to the menu itself, which reads S as the entry's letter and runs it.
    QTest::keyClick(menu, Qt::Key_S);
    EXPECT_EQ(User::clipboard(), "color srgb<0.501961, 0, 0>");
    // Choosing the entry has to close the menu as well.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Picker, CopyAfterAnSrgbCopyStillCopiesTheExpressionFieldAsItStands)
{
    // 200 / 255 is 0.784314, and the ticked T adds its field's starting 0 as the fourth component.
    user->retype(form->Edit4, "200");
    user->click(form->CheckBox2);
    user->copySrgb(form->Button2);
    EXPECT_EQ(User::clipboard(), "color srgbt<0, 0, 0.784314, 0>");
    user->copy();
    // The sRGB copy must not have written its text into the expression field, or srgbt would
    // appear here.
    EXPECT_EQ(User::clipboard(), "color rgbt<0, 0, 0.784314, 0>");
    EXPECT_EQ(form->Edit1->cursorPosition(), 0);
    EXPECT_FALSE(form->Edit1->hasSelectedText());
}

TEST_F(Picker, RegressionSrgbCopyWhileAFractionHoldsUnparsableTextAfterASliderMovedGivesTheWholeRows)
{
    struct Row {
        const char* label;
        // The first two ways open a menu, which takes the focus from the fraction and so restores
        // its text. The third triggers the action with abc still in the field.
        int from;  // 0: Copy's menu, 1: the expression field's menu, 2: the entry itself
    };
    // how the entry is chosen
    const Row rows[] = {{"Copy button", 0}, {"expression field", 1}, {"entry with the fraction still focused", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        open();
        user->retype(form->Edit6, "abc");  // green's fraction keeps the focus
        // Slider clicks do not take the focus, so abc stays where it is while red goes to 1 and
        // blue, by a shaft click, to 16. Both clicks rebuild the expression.
        user->clickSlider(form->ScrollBar1, Add);
        user->clickSlider(form->ScrollBar3, QStyle::SC_ScrollBarAddPage);
        QGuiApplication::clipboard()->setText("something else");
        if (row.from == 2) {
            // A right press takes the focus out of the fraction field first; the
            // entry alone shows that the copy does not read the unparsable text.
            QAction* entry = nullptr;
            // The action belongs to the form's object tree, so it can be found by its text without
            // opening a menu.
            for (QAction* action : form->findChildren<QAction*>()) {
                if (action->text() == QString::fromUtf8(User::kSrgbEntry))
                    entry = action;
            }
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            // Shows that the focus never left the field; otherwise abc would have been replaced
            // and this row would test the same as the others.
            EXPECT_EQ(Text(form->Edit6), "abc");
        } else {
            user->copySrgb(row.from == 1 ? static_cast<QWidget*>(form->Edit1) : form->Button2);
        }
        // Green counts as its channel, 0, in all three cases. Red is 1 / 255 = 0.003922 and blue
        // 16 / 255 = 0.062745.
        EXPECT_EQ(User::clipboard(), "color srgb<0.003922, 0, 0.062745>");
        EXPECT_EQ(Text(form->Edit1), "color rgb<0.003922, 0, 0.062745>");
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    }
}

// --- Where the window departs from the plain chain of handlers ---------------------

TEST_F(Picker, RegressionSliderMovedWhileAnotherRowHoldsUnparsableFractionShowsNoErrorAndEmptiesNoRow)
{
    user->retype(form->Edit6, "abc");  // green's fraction keeps the focus
    user->clickSlider(form->ScrollBar1, Add);
    user->clickSlider(form->ScrollBar3, QStyle::SC_ScrollBarAddPage);
    // Rebuilding reads all three rows, so abc is met twice here, once for each slider click, and
    // must raise no error box.
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    EXPECT_EQ(Text(form->Edit2), "1");
    // Green's integer field keeps its 0: the unreadable fraction must not spread to the rest of
    // its row.
    EXPECT_EQ(Text(form->Edit3), "0");
    EXPECT_EQ(Text(form->Edit4), "16");
    EXPECT_EQ(Text(form->Edit1), "color rgb<0.003922, 0, 0.062745>");
    EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), QColor(1, 0, 16)), "");
    // Only leaving the field judges its text. abc then gives way to the fraction of channel 0.
    user->tab();
    EXPECT_EQ(Text(form->Edit6), "0.000000");
}

TEST_F(Picker, RegressionCopyAfterAnOutOfRangeFractionWasRebuiltNeverCopiesAColourTheRowsDontHold)
{
    user->retype(form->Edit5, "1.5");
    user->clickSlider(form->ScrollBar2, Add);  // a rebuild while red still reads 1.5
    user->copy();  // leaving red's field restores it, without a rebuild
    // Leaving red's field changes its text but not the expression. The earlier rebuild must
    // therefore have used red's channel 0 and not 1.5, or the copy would still carry the 1.5.
    EXPECT_EQ(User::clipboard(), "color rgb<0, 0.003922, 0>");
    EXPECT_EQ(Text(form->Edit5), "0.000000");
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

TEST_F(Picker, RegressionBadFractionLeftAfterItsOwnSliderMovedFallsBackToTheCurrentChannel)
{
    user->click(form->Edit5);  // saved on entry: 0.000000
    // The focus stays in the fraction field while its own channel goes to 2, so the text saved on
    // entry no longer fits the row.
    user->clickSlider(form->ScrollBar1, Add);
    user->clickSlider(form->ScrollBar1, Add);
    user->selectAll();
    user->type("xyz");
    user->tab();
    EXPECT_EQ(Text(form->Edit2), "2");
    // 2 / 255 is 0.007843. Going back to the saved 0.000000 would leave the fraction at odds with
    // the integer field and the slider.
    EXPECT_EQ(Text(form->Edit5), "0.007843");
    EXPECT_EQ(Text(form->Edit1), "color rgb<0.007843, 0, 0>");
}

TEST_F(Picker, RegressionTypedFractionRestoredAfterItsOwnSliderMovedDoesNotDescribeTheOldChannel)
{
    user->retype(form->Edit2, "128");
    user->retype(form->Edit5, "0.5");
    user->tab();
    user->backtab();  // saved on entry: 0.5, which maps to 128
    // A shaft click adds 16, taking red from 128 to 144. The saved 0.5 still stands for 128 and is
    // out of date from here on.
    user->clickSlider(form->ScrollBar1, QStyle::SC_ScrollBarAddPage);
    user->selectAll();
    user->type("-1");
    user->tab();
    EXPECT_EQ(Text(form->Edit2), "144");
    // 144 / 255 is 0.564706. The saved text may come back only while it maps to the current
    // channel.
    EXPECT_EQ(Text(form->Edit5), "0.564706");
}

// A field can rest on any text the integer parser accepts when the slider does
// not move (pasting +7 over 7); the spinner and the arrow keys must still step.
TEST_F(Picker, RegressionSpinnerDidNothingOnAFieldRestingOnANonDecimalText)
{
    struct Row {
        const char* resting;
        bool arrowKey;  // the Up key in the field, else the spinner's up arrow
    };
    // resting text, how the step is made
    const Row rows[] = {{"+7", false}, {"+7", true}, {"$07", false}, {" 7", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.resting) + (row.arrowKey ? " Up key" : " spinner"));
        open();
        // Sets the channel to 7 beforehand, so the pasted text, which also means 7, moves no
        // slider and is not rewritten.
        user->retype(form->Edit2, "7");
        user->selectAll();
        user->paste(QString::fromUtf8(row.resting));
        // Fatal, because the step below proves nothing unless the field really rests on the
        // unusual text.
        ASSERT_EQ(Text(form->Edit2), row.resting);
        if (row.arrowKey)
            user->key(Qt::Key_Up);
        else
            user->spin(form->UpDown1, +1);
        // The step counts from the value 7 and not from the text, and writes the plain decimal 8;
        // 8 / 255 is 0.031373.
        EXPECT_EQ(Text(form->Edit2), "8");
        EXPECT_EQ(form->ScrollBar1->position(), 8);
        EXPECT_EQ(Text(form->Edit5), "0.031373");
        EXPECT_EQ(Text(form->Edit1), "color rgb<0.031373, 0, 0>");
    }
}

TEST_F(Picker, RegressionTextDroppedIntoAChannelFieldThatNeverHadTheFocusEmptiedIt)
{
    struct Row {
        const char* name;
        Steps before;
        std::size_t row;  // 0 red, 1 green, 2 blue
        bool onFraction;  // dropped on the fraction field, else on the integer field
        // Lands behind the text already there. 12 on a field showing 0 makes 012, which is read as
        // 12, while x on a 5 makes 5x and is undone.
        const char* dropped;
        const char* integer;
        // With 9 dropped on 0.3 the field reads 0.39; 0.39 times 255 is 99.45, so the channel
        // becomes 99 and the fraction 99 / 255 = 0.388235.
        const char* fraction;
        const char* expression;  // after F is ticked
    };
    // Makes the steps that click a row's slider n times. Both values are captured by copy, as the
    // returned callable runs long after this call has ended.
    const auto steps = [](std::size_t row, int n) {
        return [row, n](User& u, TForm1& f) {
            tk::ScrollBar* bars[] = {f.ScrollBar1, f.ScrollBar2, f.ScrollBar3};
            for (int i = 0; i < n; ++i)
                u.clickSlider(bars[row], Add);
        };
    };
    const Steps nothing = [](User&, TForm1&) {};
    // name, steps first, row, on the fraction field, dropped text, integer, fraction, expression afterwards
    // clang-format off
    const Row rows[] = {
        {"never focused", nothing, 1, false, "abc", "0", "0.000000", "color rgbf<0, 0, 0, 0>"},
        {"never focused", nothing, 2, false, "-", "0", "0.000000", "color rgbf<0, 0, 0, 0>"},
        {"never focused, slider moved", steps(1, 5), 1, false, "x", "5", "0.019608", "color rgbf<0, 0.019608, 0, 0>"},
        {"never focused, slider moved", steps(2, 3), 2, false, "1e3", "3", "0.011765", "color rgbf<0, 0, 0.011765, 0>"},
        {"never focused, a channel", nothing, 1, false, "12", "12", "0.047059", "color rgbf<0, 0.047059, 0, 0>"},
        {"entered at 0 and left, then its slider moved",
         [](User& u, TForm1& f) { u.click(f.Edit3); u.tab(); for (int i = 0; i < 5; ++i) u.clickSlider(f.ScrollBar2, Add); },
         1, false, "x", "5", "0.019608", "color rgbf<0, 0.019608, 0, 0>"},
        // A fraction field is full at eight characters, but keeps a shorter typed text that stands for its channel.
        {"fraction 0.3 kept at 77", [](User& u, TForm1& f) { u.retype(f.Edit3, "77"); u.retype(f.Edit6, "0.3"); u.tab(); },
         1, true, "x", "77", "0.3", "color rgbf<0, 0.3, 0, 0>"},
        {"fraction 0.3 kept at 77", [](User& u, TForm1& f) { u.retype(f.Edit3, "77"); u.retype(f.Edit6, "0.3"); u.tab(); },
         1, true, "9", "99", "0.388235", "color rgbf<0, 0.388235, 0, 0>"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.dropped + " on row " + std::to_string(r.row));
        open();
        r.before(*user, *form);
        // Taken after the steps, which may move the focus themselves, and just before the drop,
        // which may not.
        QWidget* const focus = QApplication::focusWidget();
        // No field is entered by a drop, so a bad text cannot rely on one saved on entry and has
        // to fall back to the row's channel.
        user->drop(r.onFraction ? fractions()[r.row] : integers()[r.row], QString::fromUtf8(r.dropped));
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(Text(integers()[r.row]), r.integer);
        EXPECT_EQ(sliders()[r.row]->position(), logic::ParseInteger(r.integer));
        EXPECT_EQ(Text(fractions()[r.row]), r.fraction);
        // Once wrongly emptied, the next rebuild showed an error box.
        user->click(form->CheckBox1);
        EXPECT_EQ(Text(form->Edit1), r.expression);
        QColor colour(Qt::black);
        // The rows leave the other two channels at 0, so setting this one on black gives the full
        // expected colour.
        const int channel = logic::ParseInteger(r.integer);
        (r.row == 0 ? colour.setRed(channel) : r.row == 1 ? colour.setGreen(channel) : colour.setBlue(channel));
        EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), colour), "");
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    }
}

TEST_F(Picker, RegressionPastedControlCharactersReachedTheExpression)
{
    struct Row {
        // Pointers to members, because the table is built before the loop opens the windows; they
        // are applied to the current form in each pass.
        tk::Edit* TForm1::*field;
        QCheckBox* TForm1::*toggle;
        // A view with its own length, as one row has a zero character in the middle, where a plain
        // string would end.
        std::u16string_view pasted;
        // Control characters are removed and not replaced by a space, so color, tab, rgb becomes
        // colorrgb. Other characters beyond ASCII, such as a half sign or pi, stay.
        const char* text;
        const char* expression;
    };
    using namespace std::string_view_literals;
    // field, its toggle (none for the expression), pasted over its text, field afterwards, expression afterwards
    // clang-format off
    const Row rows[] = {
        {&TForm1::Edit8, &TForm1::CheckBox1, u"a\nb\tc\0d\x01"sv,            "abcd",     "color rgbf<0, 0, 0, abcd>"},
        {&TForm1::Edit9, &TForm1::CheckBox2, u"0.5\r\n"sv,                  "0.5",      "color rgbt<0, 0, 0, 0.5>"},
        {&TForm1::Edit9, &TForm1::CheckBox2, u"\u0085pi\x7f/\u009f2"sv,      "pi/2",     "color rgbt<0, 0, 0, pi/2>"},
        {&TForm1::Edit8, &TForm1::CheckBox1, u"\u00bd \u00d7 \u03c0"sv,      "\u00bd \u00d7 \u03c0",
                                                                                        "color rgbf<0, 0, 0, \u00bd \u00d7 \u03c0>"},
        {&TForm1::Edit1, nullptr,            u"color\trgb<1,\n0, 0>"sv,      "colorrgb<1,0, 0>", "colorrgb<1,0, 0>"},
    };
    // clang-format on
    for (const Row& r : rows) {
        const QString pasted = QString::fromUtf16(r.pasted.data(), static_cast<qsizetype>(r.pasted.size()));
        // Percent encoding makes the otherwise invisible characters readable in a failure message.
        SCOPED_TRACE(pasted.toUtf8().toPercentEncoding().toStdString());
        open();
        // The filter and transmit fields start disabled and take no input until their box is
        // ticked.
        if (r.toggle != nullptr)
            user->click((*form).*r.toggle);
        tk::Edit* field = (*form).*r.field;
        user->click(field);
        user->selectAll();
        user->paste(pasted);
        EXPECT_EQ(Text(field), r.text);
        EXPECT_EQ(Text(form->Edit1), r.expression);
        user->copy();
        // The clipboard is checked as well, since that is the text handed on to POV-Ray.
        EXPECT_EQ(User::clipboard(), r.expression);
    }
}

// A right-to-left override pasted with the filter made POV-Ray refuse the
// expression while the window looked right. The eight number fields drop
// format characters and line and paragraph separators; the expression field
// drops the separators only.
TEST_F(Picker, RegressionInvisibleCharactersReachedTheExpression)
{
    struct Row {
        tk::Edit* TForm1::*field;
        QCheckBox* TForm1::*toggle;
        std::u16string_view pasted;
        // UTF-16 like the pasted text, so that a zero-width space which has to stay in the
        // expression field can be compared exactly.
        std::u16string_view text;
        const char* expression;
    };
    using namespace std::string_view_literals;
    // field, its toggle, pasted over its text, field and expression after Tab
    // clang-format off
    const Row rows[] = {
        {&TForm1::Edit2, nullptr,            u"\u202e128"sv,              u"128",      "color rgb<0.501961, 0, 0>"},
        {&TForm1::Edit3, nullptr,            u"2\u200b55"sv,              u"255",      "color rgb<0, 1, 0>"},
        {&TForm1::Edit4, nullptr,            u"\ufeff1\u2028"sv,          u"1",        "color rgb<0, 0, 0.003922>"},
        {&TForm1::Edit5, nullptr,            u"\u200e0.5"sv,              u"0.501961", "color rgb<0.501961, 0, 0>"},
        {&TForm1::Edit6, nullptr,            u"1\u2029"sv,                u"1.000000", "color rgb<0, 1, 0>"},
        {&TForm1::Edit7, nullptr,            u"0.\u202d25"sv,             u"0.250980", "color rgb<0, 0, 0.25098>"},
        {&TForm1::Edit8, &TForm1::CheckBox1, u"\u202e0.5"sv,              u"0.5",      "color rgbf<0, 0, 0, 0.5>"},
        {&TForm1::Edit9, &TForm1::CheckBox2, u"0\u200b.25\u2028"sv,       u"0.25",     "color rgbt<0, 0, 0, 0.25>"},
        {&TForm1::Edit1, nullptr,            u"rgb<1,\u2029 0, 0>\u200b"sv, u"rgb<1, 0, 0>\u200b", "rgb<1, 0, 0>\u200b"},
    };
    // clang-format on
    const auto text = [](std::u16string_view s) {
        // Passes the length explicitly, since a view need not end in a zero, and copies the
        // characters into the QString.
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(text(r.pasted).toUtf8().toPercentEncoding().toStdString());
        open();
        if (r.toggle != nullptr)
            user->click((*form).*r.toggle);
        tk::Edit* field = (*form).*r.field;
        user->click(field);
        user->selectAll();
        user->paste(text(r.pasted));
        // The fraction fields are applied on leaving, so their rows show the result of the whole
        // path: 0.5 becomes 128 and then 0.501961, and 0.25 becomes 64 and then 0.250980.
        user->tab();
        EXPECT_EQ(field->text(), text(r.text));
        EXPECT_EQ(Text(form->Edit1), r.expression);
    }
}

// A rebuild that leaves the expression as it is still moves the caret to its
// end and drops any selection, as one that changes it does.
TEST_F(Picker, RebuildWithAnUnchangedExpressionPutsTheCaretAtTheEnd)
{
    struct Row {
        const char* name;
        Steps beforeRebuild;  // leaves the caret or a selection in the expression
        Steps rebuild;  // red, already 7, written as +7: the same colour
    };
    // name, steps leaving the caret, steps rebuilding with the same text
    // clang-format off
    const Row rows[] = {
        {"caret at the start, then +7 pasted over red",
         [](User& u, TForm1& f) { u.click(f.Edit1); u.key(Qt::Key_Home); },
         [](User& u, TForm1& f) { u.click(f.Edit2); u.selectAll(); u.paste("+7"); }},
        {"all selected and kept focused, then + dropped before red's 7",
         [](User& u, TForm1& f) { u.click(f.Edit1); u.selectAll(); },
         [](User& u, TForm1& f) { u.drop(f.Edit2, "+", 0); }},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        // Red must be 7 already, so that writing it as +7 runs the change handling without
        // altering the colour.
        user->retype(form->Edit2, "7");
        const std::string expression = Text(form->Edit1);
        r.beforeRebuild(*user, *form);
        // Makes sure that the caret is not at the end with nothing selected beforehand, as the
        // checks below would then pass without any rebuild.
        ASSERT_TRUE(form->Edit1->cursorPosition() == 0 || form->Edit1->hasSelectedText());
        probe.reset();
        r.rebuild(*user, *form);
        // Still +7 and not 7: the slider did not move, so nothing rewrote the field.
        EXPECT_EQ(Text(form->Edit2), "+7");
        // One run and no nested one, so the caret was moved by a single rebuild from the changed
        // text.
        EXPECT_EQ(probe.runs("Edit2Change"), 1);
        EXPECT_EQ(Text(form->Edit1), expression);
        EXPECT_EQ(form->Edit1->cursorPosition(), form->Edit1->text().size());
        EXPECT_FALSE(form->Edit1->hasSelectedText());
    }
}

}  // namespace
