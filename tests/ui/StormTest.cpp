// Thousands of seeded random user actions on one window, with the window's
// invariants checked after every one. A failure prints the seed and the
// actions that led to it; the same seed replays them.
//
// STORM_ACTIONS sets the number of actions (default 2400), spread over
// windows of kActionsPerWindow each; STORM_SEED sets the first window's seed.

#include "User.h"

#include "logic/Conversions.h"
#include "toolkit/Edit.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/UpDown.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using ui::TForm1;

namespace {

constexpr int kDefaultActions = 2400;
constexpr int kActionsPerWindow = 800;

int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Texts people paste: canonical and odd channel texts, fractions in and out of
// range, words, blanks and overlong ones.
// clang-format off
const char* const kPastes[] = {
    "+7",  "$07",  "$FF", "x1f",  "0X9",  " 12",  "07", "255", "256", "-0",  "-1", "12345678901",
    "0.5", "1e-5", "1.5", "-0.1", "0.30", "1e400", ".", "5.",  "1e",  "0,5", "1",  "0.9", "0.001",
    "abc", "pi/2", "",    "  ",
};
// clang-format on
const char kTyped[] = "01234567890123456789..+-$xeE ,a";

// Colours read in from the clipboard or a drop.
const char* const kColours[] = {
    "color rgb<0.8, 0.4, 0.2>", "#FF8000",
    "rgb(20%, 40%, 60%)",       "colour rgbft <0.5, 0.5, 0.5, 1, 0>",
    "pigment { rgbt 0.25 }",    "color blue 1 red 0.2",
};

// Whether the expression field has been edited by hand since the last rebuild.
class HandEdits : public QObject {
public:
    explicit HandEdits(tk::Edit* expression)
    {
        // Qt announces a user's edit with textEdited just before textChanged; a
        // rebuild's assignment comes with textChanged alone.
        connect(expression, &QLineEdit::textEdited, this, [this] { edited_ = true; });
        connect(expression, &QLineEdit::textChanged, this, [this] {
            byHand_ = edited_;
            edited_ = false;
        });
    }
    bool since() const { return byHand_; }

private:
    bool edited_ = false;  // textEdited seen, its textChanged not yet
    bool byHand_ = false;
};

class Storm {
public:
    Storm(TForm1& form, unsigned seed) : f_(form), user_(form), random_(seed), hand_(form.Edit1) {}

    // Performs one random action and says what it was.
    std::string act();
    // What is wrong with the window at rest, or "".
    std::string fault();

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }
    std::string typeRandom();
    std::string clickSlider();
    std::string dragSlider();
    std::string chooseColour();
    std::string copy();
    std::string key();
    std::string clickField();
    std::string dropText();
    std::string pasteControls();
    std::string readColour();

    std::array<tk::Edit*, 3> integers() const { return {f_.Edit2, f_.Edit3, f_.Edit4}; }
    std::array<tk::Edit*, 3> fractions() const { return {f_.Edit5, f_.Edit6, f_.Edit7}; }
    std::array<tk::ScrollBar*, 3> sliders() const { return {f_.ScrollBar1, f_.ScrollBar2, f_.ScrollBar3}; }

    TForm1& f_;
    User user_;
    std::mt19937 random_;
    HandEdits hand_;
    std::string copyFault_;
};

std::string Storm::act()
{
    // Weighted towards the fields and sliders, where the handlers chain.
    switch (pick(27)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return clickField();
    case 4:
    case 5:
    case 6:
    case 7:
        return typeRandom();
    case 8:
    case 9: {
        const QString text = QString::fromLatin1(kPastes[pick(static_cast<int>(std::size(kPastes)))]);
        user_.paste(text);
        return "paste '" + text.toStdString() + "'";
    }
    case 10:
    case 11:
    case 12:
        return key();
    case 13:
    case 14:
    case 15:
    case 16:
        return clickSlider();
    case 17:
    case 18:
        return dragSlider();
    case 19: {
        tk::UpDown* spinners[] = {f_.UpDown1, f_.UpDown2, f_.UpDown3};
        const int row = pick(3);
        const int direction = chance(50) ? 1 : -1;
        user_.spin(spinners[row], direction);
        return "spinner " + std::to_string(row + 1) + (direction > 0 ? " up" : " down");
    }
    case 20: {
        QCheckBox* box = chance(50) ? f_.CheckBox1 : f_.CheckBox2;
        user_.click(box);
        return "click " + box->text().toStdString();
    }
    case 21:
        return chooseColour();
    case 22: {
        user_.click(f_.Edit1);
        user_.key(Qt::Key_End);
        user_.type(chance(50) ? "!" : " // x");
        return "hand edit of the expression";
    }
    case 23:
        return dropText();
    case 24:
        return pasteControls();
    case 25:
        return readColour();
    default:
        return copy();
    }
}

std::string Storm::clickField()
{
    std::vector<tk::Edit*> fields = {f_.Edit1, f_.Edit2, f_.Edit3, f_.Edit4, f_.Edit5,
                                     f_.Edit6, f_.Edit7, f_.Edit5, f_.Edit6, f_.Edit7};
    for (tk::Edit* e : {f_.Edit8, f_.Edit9}) {
        if (e->isEnabled())
            fields.push_back(e);
    }
    tk::Edit* field = fields[static_cast<std::size_t>(pick(static_cast<int>(fields.size())))];
    const int x = 2 + pick(field->width() - 4);
    user_.click(field, QPoint(x, field->height() / 2));
    return "click field '" + field->toolTip().toStdString() + "' at x " + std::to_string(x);
}

// A text dragged in from another program onto any field that takes it, the
// focus staying where it is: the field may never have had the focus.
std::string Storm::dropText()
{
    std::vector<tk::Edit*> fields;
    for (tk::Edit* e : {f_.Edit1, f_.Edit2, f_.Edit3, f_.Edit4, f_.Edit5, f_.Edit6, f_.Edit7, f_.Edit8, f_.Edit9}) {
        if (e->isEnabled())
            fields.push_back(e);
    }
    tk::Edit* field = fields[static_cast<std::size_t>(pick(static_cast<int>(fields.size())))];
    const QString text = QString::fromLatin1(kPastes[pick(static_cast<int>(std::size(kPastes)))]);
    const int x = 2 + pick(field->width() - 4);
    user_.drop(field, text, x);
    return "drop '" + text.toStdString() + "' on '" + field->toolTip().toStdString() + "' at x " + std::to_string(x);
}

// A pasted text with a control character in it, as copied from a terminal or
// a multi-line document.
std::string Storm::pasteControls()
{
    const char16_t controls[] = {u'\n', u'\t', u'\r', u'\0', u'\x1b', u'\x7f', u'\x85', u'\x9f'};
    QString text = QString::fromLatin1(kPastes[pick(static_cast<int>(std::size(kPastes)))]);
    const char16_t control = controls[pick(static_cast<int>(std::size(controls)))];
    text.insert(pick(static_cast<int>(text.size()) + 1), QChar(control));
    user_.paste(text);
    return "paste '" + text.toUtf8().toPercentEncoding(" +$.,/").toStdString() + "'";
}

// A colour read from the clipboard through the swatch's menu, or dropped on
// the swatch, wherever the focus is and whatever a field holds.
std::string Storm::readColour()
{
    const QString text = QString::fromLatin1(kColours[pick(static_cast<int>(std::size(kColours)))]);
    if (chance(50)) {
        QGuiApplication::clipboard()->setText(text);
        user_.choose(f_.PaintBox1, User::kReadClipboardEntry);
        return "read '" + text.toStdString() + "' from the clipboard";
    }
    QMimeData data;
    data.setText(text);
    user_.drop(f_.PaintBox1, data);
    return "drop '" + text.toStdString() + "' on the swatch";
}

std::string Storm::typeRandom()
{
    // A space would press a focused button, and Button1's dialog needs an answer.
    const bool inField = qobject_cast<tk::Edit*>(QApplication::focusWidget()) != nullptr;
    QString text;
    for (int n = 1 + pick(3); n > 0; --n) {
        const char c = kTyped[pick(static_cast<int>(std::size(kTyped)) - 1)];
        text += QLatin1Char(c == ' ' && !inField ? '0' : c);
    }
    // People mostly type over the whole text.
    const bool over = chance(40);
    if (over)
        user_.selectAll();
    user_.type(text);
    return std::string(over ? "type over all '" : "type '") + text.toStdString() + "'";
}

std::string Storm::key()
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    static const Key keys[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Home, Qt::NoModifier, "Home"},
        {Qt::Key_End, Qt::NoModifier, "End"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    };
    const Key& k = keys[pick(static_cast<int>(std::size(keys)))];
    user_.key(k.key, k.modifiers);
    return std::string("key ") + k.name;
}

std::string Storm::clickSlider()
{
    const int row = pick(3);
    tk::ScrollBar* bar = sliders()[static_cast<std::size_t>(row)];
    // Anywhere along it: arrows, shaft or thumb.
    const int x = pick(bar->width());
    user_.click(bar, QPoint(x, bar->height() / 2));
    return "click slider " + std::to_string(row + 1) + " at x " + std::to_string(x);
}

std::string Storm::dragSlider()
{
    const int row = pick(3);
    const int pixels = pick(321) - 160;
    const int steps = 1 + pick(4);
    user_.dragThumb(sliders()[static_cast<std::size_t>(row)], pixels, steps);
    return "drag thumb " + std::to_string(row + 1) + " by " + std::to_string(pixels) + " in " + std::to_string(steps) +
           " steps";
}

std::string Storm::chooseColour()
{
    switch (pick(3)) {
    case 0:
        user_.chooseColour(std::nullopt);
        return "colour dialog, cancelled";
    case 1: {
        const QColor c(pick(256), pick(256), pick(256));
        user_.chooseColour(c);
        return "colour dialog, accepted " + c.name().toStdString();
    }
    default: {
        const QColor c(sliders()[0]->position(), sliders()[1]->position(), sliders()[2]->position());
        user_.chooseColour(c);
        return "colour dialog, accepted the channels' own " + c.name().toStdString();
    }
    }
}

std::string Storm::copy()
{
    // The click first moves the focus, which can rebuild; what is copied is the
    // field as the copy finds it. An empty field has nothing to select, and
    // copying nothing leaves the clipboard as it was.
    const std::string before = User::clipboard();
    user_.copy();
    const std::string shown = Text(f_.Edit1);
    const std::string want = shown.empty() ? before : shown;
    copyFault_.clear();
    if (User::clipboard() != want)
        copyFault_ = "copy put '" + User::clipboard() + "' on the clipboard, the field shows '" + shown + "'";
    else if (f_.Edit1->cursorPosition() != 0 || f_.Edit1->hasSelectedText())
        copyFault_ = "after copy the caret is at " + std::to_string(f_.Edit1->cursorPosition());
    return "copy";
}

std::string Storm::fault()
{
    if (!copyFault_.empty())
        return std::exchange(copyFault_, {});
    std::array<int, 3> channel {};
    const QWidget* focus = QApplication::focusWidget();
    for (std::size_t row = 0; row < 3; ++row) {
        const std::string name = "row " + std::to_string(row + 1) + ": ";
        int v = -1;
        try {
            v = logic::ParseInteger(Text(integers()[row]));
        } catch (const logic::ConversionError&) {}
        if (v < 0 || v > 255)
            return name + "the integer field reads '" + Text(integers()[row]) + "'";
        channel[row] = v;
        if (sliders()[row]->position() != v)
            return name + "the slider is at " + std::to_string(sliders()[row]->position()) + ", the field reads " +
                   std::to_string(v);
        const std::string fraction = Text(fractions()[row]);
        if (focus != fractions()[row] && fraction != logic::FormatFraction(v)) {
            std::optional<int> maps;
            try {
                maps = logic::FractionToChannel(logic::ParseDecimal(fraction));
            } catch (const logic::ConversionError&) {}
            if (maps != v)
                return name + "the fraction field holds '" + fraction + "' at channel " + std::to_string(v);
        }
    }
    const std::string swatch = SwatchFault(SwatchOnScreen(f_), QColor(channel[0], channel[1], channel[2]));
    if (!swatch.empty())
        return "swatch: " + swatch;
    for (const tk::Edit* e :
         {f_.Edit1, f_.Edit2, f_.Edit3, f_.Edit4, f_.Edit5, f_.Edit6, f_.Edit7, f_.Edit8, f_.Edit9}) {
        if (std::any_of(e->text().cbegin(), e->text().cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            return "'" + e->toolTip().toStdString() + "' holds a control character";
    }
    if (f_.Edit8->isEnabled() != f_.CheckBox1->isChecked() || f_.Edit9->isEnabled() != f_.CheckBox2->isChecked())
        return "a filter or transmit field's enabled state differs from its toggle";
    if (hand_.since())
        return {};

    const bool filter = f_.CheckBox1->isChecked();
    const bool transmit = f_.CheckBox2->isChecked();
    const std::string head = std::string("color rgb") + (filter ? "f" : "") + (transmit ? "t" : "") + "<";
    const std::string tail = (filter ? ", " + Text(f_.Edit8) : "") + (transmit ? ", " + Text(f_.Edit9) : "") + ">";
    const std::string expression = Text(f_.Edit1);
    const std::string wrong = "the expression '" + expression + "' ";
    if (expression.size() < head.size() + tail.size() || expression.compare(0, head.size(), head) != 0 ||
        expression.compare(expression.size() - tail.size(), tail.size(), tail) != 0)
        return wrong + "does not match the toggles and texts: " + head + "..." + tail;
    std::istringstream vector(expression.substr(head.size(), expression.size() - head.size() - tail.size()));
    std::string component;
    for (std::size_t row = 0; row < 3; ++row) {
        if (!std::getline(vector, component, ','))
            return wrong + "has fewer than three colour components";
        try {
            if (logic::FractionToChannel(logic::ParseDecimal(component)) != channel[row])
                return wrong + "has a component that is not channel " + std::to_string(channel[row]);
        } catch (const logic::ConversionError&) {
            return wrong + "has a component that is no number";
        }
    }
    if (std::getline(vector, component))
        return wrong + "has more than three colour components";
    return {};
}

TEST(Storm, RandomUserActionsKeepEveryInvariant)
{
    const int total = std::max(1, EnvInt("STORM_ACTIONS", kDefaultActions));
    const int firstSeed = EnvInt("STORM_SEED", 1);
    MessageBoxWatch boxes;
    HandlerProbe probe;
    int done = 0;
    for (int seed = firstSeed; done < total; ++seed) {
        auto form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Storm storm(*form, static_cast<unsigned>(seed));
        std::vector<std::string> actions;
        for (int i = 0; i < kActionsPerWindow && done < total; ++i, ++done) {
            probe.reset();
            actions.push_back(storm.act());
            QCoreApplication::processEvents();
            std::string fault = storm.fault();
            // Two runs for a chain, three for a restored text such as +7 whose
            // channel has moved since it was entered.
            if (fault.empty() && probe.deepestChannelChange() > 3)
                fault = "the integer fields' change handling nested " + std::to_string(probe.deepestChannelChange()) +
                        " deep";
            if (fault.empty() && !boxes.seen().isEmpty())
                fault = "a message box appeared: " + boxes.seen().join("; ").toStdString();
            if (!fault.empty()) {
                std::ostringstream replay;
                for (std::size_t n = 0; n < actions.size(); ++n)
                    replay << "  " << n + 1 << ". " << actions[n] << "\n";
                FAIL() << fault << "\nafter action " << actions.size() << " of seed " << seed
                       << " (replay: STORM_SEED=" << seed << " STORM_ACTIONS=" << actions.size() << ")\n"
                       << replay.str();
            }
        }
    }
    RecordProperty("actions", done);
}

}  // namespace
