// Colours read into the window, offscreen: from the clipboard through the
// swatch's and Copy's menus, from the expression field's own text, and
// dropped on the swatch. A read takes the whole colour as if the user had
// typed it, or shows why not and changes nothing; what the window copies
// always reads back to the same state.

#include "Picker.h"

#include "logic/ColourReader.h"
#include "logic/Conversions.h"
#include "toolkit/PaintBox.h"
#include "ui/ColourIn.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>

#include <array>
#include <functional>
#include <string>
#include <vector>

using ui::TForm1;

namespace {

// Everything a read may change, as the user sees it.
struct State {
    std::array<std::string, 3> integers, fractions;
    std::array<int, 3> sliders {};
    bool filter = false, transmit = false;
    std::string filterText, transmitText;
    bool filterEnabled = false, transmitEnabled = false;
    std::string expression;

    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s)
{
    out << s.integers[0] << "," << s.integers[1] << "," << s.integers[2] << " [" << s.fractions[0] << ","
        << s.fractions[1] << "," << s.fractions[2] << "] sliders " << s.sliders[0] << "," << s.sliders[1] << ","
        << s.sliders[2] << " F" << s.filter << (s.filterEnabled ? "+" : "-") << "'" << s.filterText << "' T"
        << s.transmit << (s.transmitEnabled ? "+" : "-") << "'" << s.transmitText << "' '" << s.expression << "'";
    return out;
}

// The ways in; each reads `text` and leaves the clipboard as it found it,
// but for the clipboard reads, which find the text there.
enum class Way { SwatchMenu, CopyMenu, ExpressionField, DropOnSwatch };
const std::pair<Way, const char*> kWays[] = {
    {Way::SwatchMenu, "swatch menu, V"},
    {Way::CopyMenu, "Copy's menu, clicked"},
    {Way::ExpressionField, "expression field, pasted, E"},
    {Way::DropOnSwatch, "dropped on the swatch"},
};

class ColourIn : public Picker {
protected:
    State state() const
    {
        State s;
        for (std::size_t i = 0; i < 3; ++i) {
            s.integers[i] = Text(integers()[i]);
            s.fractions[i] = Text(fractions()[i]);
            s.sliders[i] = sliders()[i]->position();
        }
        s.filter = form->CheckBox1->isChecked();
        s.transmit = form->CheckBox2->isChecked();
        s.filterText = Text(form->Edit8);
        s.transmitText = Text(form->Edit9);
        s.filterEnabled = form->Edit8->isEnabled();
        s.transmitEnabled = form->Edit9->isEnabled();
        s.expression = Text(form->Edit1);
        return s;
    }

    void read(Way way, const QString& text)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        switch (way) {
        case Way::SwatchMenu:
            clipboard->setText(text);
            user->choose(form->PaintBox1, User::kReadClipboardEntry);
            break;
        case Way::CopyMenu:
            clipboard->setText(text);
            user->choose(form->Button2, User::kReadClipboardEntry, User::Choose::ByClick);
            break;
        case Way::ExpressionField:
            user->click(form->Edit1);
            user->selectAll();
            user->paste(text);
            clipboard->setText(QStringLiteral("something else"));
            user->choose(form->Edit1, User::kReadExpressionEntry);
            break;
        case Way::DropOnSwatch: {
            clipboard->setText(QStringLiteral("something else"));
            QMimeData data;
            data.setText(text);
            user->drop(form->PaintBox1, data);
            break;
        }
        }
    }

    // A state other than the fresh window's: reads must change or keep all of it.
    void leaveSomeState()
    {
        form->Edit2->setText(QStringLiteral("10"));
        form->Edit3->setText(QStringLiteral("20"));
        form->Edit4->setText(QStringLiteral("30"));
        user->click(form->CheckBox1);
        form->Edit8->setText(QStringLiteral("0.7"));
        form->Edit9->setText(QStringLiteral("pi/4"));
    }
};

TEST_F(ColourIn, MenusOfferTheReadsAfterWhatTheyOfferedBefore)
{
    QMenu* menu = user->rightClick(form->PaintBox1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu),
              (QStringList {QString::fromUtf8(User::kReadClipboardEntry), QString::fromUtf8(User::kColourMapEntry)}));
    menu->close();

    menu = user->rightClick(form->Button2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu),
              (QStringList {QString::fromUtf8(User::kSrgbEntry), QString::fromUtf8(User::kReadClipboardEntry),
                            QString::fromUtf8(User::kColourMapEntry)}));
    menu->close();

    const std::unique_ptr<QMenu> standard(form->Edit1->createStandardContextMenu());
    menu = user->rightClick(form->Edit1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu), Texts(standard.get()) << "-" << QString::fromUtf8(User::kSrgbEntry)
                                                 << QString::fromUtf8(User::kReadExpressionEntry)
                                                 << QString::fromUtf8(User::kColourMapEntry));
    // The reading's and the colour map's letters are free among the standard entries' letters.
    for (const QString& text : Texts(standard.get())) {
        EXPECT_FALSE(text.contains(QStringLiteral("&E"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("&M"), Qt::CaseInsensitive)) << text.toStdString();
    }
    menu->close();

    // Opening menus reads nothing; a plain click on the swatch does nothing either.
    const State before = state();
    QGuiApplication::clipboard()->setText(QStringLiteral("color rgb 1"));
    user->click(form->PaintBox1, {20, 20});
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(probe.entered().empty() || probe.runs("ReadClipboardColour") == 0);
    EXPECT_EQ(User::clipboard(), "color rgb 1");
}

// A scene line pasted into the expression field with the keyboard, then its
// colour taken from the field's menu: Tab to it, Ctrl+V, the menu key, E.
TEST_F(ColourIn, ExpressionFieldsReadIsReachedFromTheKeyboard)
{
    for (int i = 0; i < 8 && QApplication::focusWidget() != form->Edit1; ++i)
        user->tab();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    user->selectAll();
    user->paste(QStringLiteral("  pigment { colour rgbt <0.2, 0.4, 0.6, 0.5> }"));
    QMenu* menu = user->menuKey();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_E);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Text(form->Edit1), "color rgbt<0.2, 0.4, 0.6, 0.5>");
    EXPECT_EQ(Text(form->Edit3), "102");
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

struct Taken {
    const char* text;
    std::array<const char*, 3> integers;
    const char* filterText;  // nullptr: F unticked, the field's text kept
    const char* transmitText;  // the same for T
    const char* expression;
};

// text read, integer fields, filter, transmit, expression
// clang-format off
const Taken kTaken[] = {
    {"pigment { color rgb<0.8, 0.4, 0.2> }", {"204", "102", "51"}, nullptr, nullptr, "color rgb<0.8, 0.4, 0.2>"},
    {"#declare Gold = colour srgbf <1, .84, 0, 0.2>;", {"255", "214", "0"}, "0.2", nullptr, "color rgbf<1, 0.839216, 0, 0.2>"},
    {"color rgbt<0, 1, 0, 0.25>", {"0", "255", "0"}, nullptr, "0.25", "color rgbt<0, 1, 0, 0.25>"},
    {"colour rgbft <0.5, 0.5, 0.5, 1, 0>", {"128", "128", "128"}, "1", "0", "color rgbft<0.501961, 0.501961, 0.501961, 1, 0>"},
    {"color blue 1 red 0.2", {"51", "0", "255"}, nullptr, nullptr, "color rgb<0.2, 0, 1>"},
    {"rgbf 1e-3", {"0", "0", "0"}, "0.001", nullptr, "color rgbf<0, 0, 0, 0.001>"},
    {"Background: #FF8000", {"255", "128", "0"}, nullptr, nullptr, "color rgb<1, 0.501961, 0>"},
    {"rgb(20%, 40%, 60%)", {"51", "102", "153"}, nullptr, nullptr, "color rgb<0.2, 0.4, 0.6>"},
    {"/* sky */ color rgb <0, 0, 1> // blue", {"0", "0", "255"}, nullptr, nullptr, "color rgb<0, 0, 1>"},
    // scene arithmetic, as POV-Ray evaluates it; the fields show the values
    {"pigment { rgb <255/255, 201/255, 107/255> }", {"255", "201", "107"}, nullptr, nullptr, "color rgb<1, 0.788235, 0.419608>"},
    {"[0.9 color rgb <0.8,0.6,0.4>*0.5]", {"102", "77", "51"}, nullptr, nullptr, "color rgb<0.4, 0.301961, 0.2>"},
    {"rgbf <1,1,1,0.5>*<0.2,0.4,0.6,0.25>", {"51", "102", "153"}, "0.125", nullptr, "color rgbf<0.2, 0.4, 0.6, 0.125>"},
    {"checker colour rgb x colour rgb y", {"255", "0", "0"}, nullptr, nullptr, "color rgb<1, 0, 0>"},
};
// clang-format on

TEST_F(ColourIn, ReadTakesTheWholeColourThroughTheFieldsAsIfTyped)
{
    for (const Taken& row : kTaken) {
        for (const auto& [way, wayName] : kWays) {
            SCOPED_TRACE(std::string(row.text) + ", " + wayName);
            open();
            leaveSomeState();
            probe.reset();
            read(way, QString::fromUtf8(row.text));
            const State s = state();
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(s.integers[i], row.integers[i]);
                const int channel = std::stoi(row.integers[i]);
                EXPECT_EQ(s.sliders[i], channel);
                EXPECT_EQ(s.fractions[i], logic::FormatFraction(channel));
            }
            EXPECT_EQ(s.filter, row.filterText != nullptr);
            EXPECT_EQ(s.filterEnabled, s.filter);
            EXPECT_EQ(s.filterText, row.filterText != nullptr ? row.filterText : "0.7");
            EXPECT_EQ(s.transmit, row.transmitText != nullptr);
            EXPECT_EQ(s.transmitEnabled, s.transmit);
            EXPECT_EQ(s.transmitText, row.transmitText != nullptr ? row.transmitText : "pi/4");
            EXPECT_EQ(s.expression, row.expression);
            const std::array<int, 3> c {std::stoi(row.integers[0]), std::stoi(row.integers[1]),
                                        std::stoi(row.integers[2])};
            EXPECT_EQ(SwatchFault(SwatchOnScreen(*form), QColor(c[0], c[1], c[2])), "");
            // The integer fields' own handlers did the work, and nothing was copied.
            EXPECT_GE(probe.runs("Edit2Change") + probe.runs("Edit3Change") + probe.runs("Edit4Change"), 1);
            EXPECT_EQ(User::clipboard(), way == Way::SwatchMenu || way == Way::CopyMenu ? row.text : "something else");
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
        }
    }
}

TEST_F(ColourIn, ColourWithoutFilterOrTransmitUnticksThemAndKeepsTheirTexts)
{
    user->click(form->CheckBox1);
    user->retype(form->Edit8, "0.7");
    user->click(form->CheckBox2);
    user->retype(form->Edit9, "pi/4");
    read(Way::SwatchMenu, QStringLiteral("#336699"));
    EXPECT_EQ(Text(form->Edit1), "color rgb<0.2, 0.4, 0.6>");
    EXPECT_FALSE(form->Edit8->isEnabled());
    user->click(form->CheckBox1);
    user->click(form->CheckBox2);
    EXPECT_EQ(Text(form->Edit1), "color rgbft<0.2, 0.4, 0.6, 0.7, pi/4>");
}

struct Refused {
    const char* text;
    const char* message;  // the error box's text
};

// text read, the box's text
// clang-format off
const Refused kRefused[] = {
    {"0.8, 0.5, 0.1", "'0.8, 0.5, 0.1' 数の並びだけでは 0～1 か 0～255 か分かりません。読める形式: color rgb<0.8, 0.5, 0.1>、"
                      "#CC8019、rgb(204, 128, 25)、rgb(80%, 50%, 10%)、colors.inc の色名."},
    {"hello", "'hello' 色が見つかりません."},
    {"", "色が見つかりません."},
    {"pigment { color rgb<1.5, 0, 0> }", "'1.5' 範囲外の値です."},
    {"rgb(256, 0, 0)", "'256' 範囲外の値です."},
    {"#FF800080", "'#FF800080' 不透明ではありません."},
    {"color rgb <1,0,0>*2", "'<1,0,0>*2' 範囲外の値です."},
    {"light_source { 0 color colWater2*10 }", "'colWater2' 定数ではありません."},
    {"pigment { color rgb clock }", "'clock' 定数ではありません."},
    {"background { rgb 1/0 }", "'1/0' 0 で割っています."},
};
// clang-format on

TEST_F(ColourIn, FailedReadShowsWhatWasNotUnderstoodAndChangesNothing)
{
    for (const Refused& row : kRefused) {
        for (const auto& [way, wayName] : kWays) {
            SCOPED_TRACE(std::string(row.text) + ", " + wayName);
            if (way == Way::DropOnSwatch && *row.text == '\0')
                continue;  // an empty text is no drop
            open();
            leaveSomeState();
            State before = state();
            if (way == Way::ExpressionField)
                before.expression = row.text;  // the user's paste stays
            const int shown = static_cast<int>(boxes.seen().size());
            read(way, QString::fromUtf8(row.text));
            ASSERT_EQ(boxes.seen().size(), shown + 1);
            EXPECT_EQ(boxes.seen().back().toStdString(), row.message);
            EXPECT_EQ(state(), before);
            EXPECT_EQ(User::clipboard(), way == Way::SwatchMenu || way == Way::CopyMenu ? row.text : "something else");
        }
    }
}

TEST_F(ColourIn, NamesComeFromPovRaysColorsIncOrAreRefusedSayingWhy)
{
    const std::optional<std::string> colorsInc = logic::FindColorsInc();
    leaveSomeState();
    const State before = state();
    read(Way::SwatchMenu, QStringLiteral("color NoSuchColour"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().back().toStdString(), colorsInc
                                                     ? "'NoSuchColour' colors.inc の色名として読めません."
                                                     : "'colors.inc' colors.inc が見つかりません (POV-Ray が必要です)");
    EXPECT_EQ(state(), before);
    if (!colorsInc)
        GTEST_SKIP() << "POV-Ray's colors.inc is not installed";

    // The channels are the reader's for the same text: the values are POV-Ray's.
    // Every way in reads names, the expression field's own text too.
    for (const char* text : {"color Red", "color SkyBlue", "Scarlet", "pigment { color Gray50 }",
                             "texture { pigment { color White*0.9 } }"}) {
        for (const auto& [way, wayName] : kWays) {
            SCOPED_TRACE(std::string(text) + ", " + wayName);
            const logic::ColourReading want = logic::ReadColourWithInclude(text);
            leaveSomeState();
            read(way, QString::fromUtf8(text));
            EXPECT_EQ(Text(form->Edit2), logic::FormatInteger(*logic::FractionToChannel(want.red)));
            EXPECT_EQ(Text(form->Edit3), logic::FormatInteger(*logic::FractionToChannel(want.green)));
            EXPECT_EQ(Text(form->Edit4), logic::FormatInteger(*logic::FractionToChannel(want.blue)));
            EXPECT_FALSE(form->CheckBox1->isChecked());
        }
    }
    EXPECT_EQ(boxes.seen().size(), 1) << boxes.seen().join("; ").toStdString();
}

// The read ends in a rebuild even when the colour is the one the rows hold:
// the field may hold the scene line the colour was read from.
TEST_F(ColourIn, ReadOfTheRowsOwnColourStillRebuildsTheExpression)
{
    struct Row {
        const char* text;
        const char* expression;
    };
    // the fresh window's colour read back, expression afterwards
    const Row rows[] = {
        {"pigment { color rgb<0, 0, 0> }", "color rgb<0, 0, 0>"},
        {"#declare Black = rgb 0;", "color rgb<0, 0, 0>"},
        {"#000", "color rgb<0, 0, 0>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        open();
        const State fresh = state();
        ASSERT_EQ(fresh.expression, row.expression);
        read(Way::ExpressionField, QString::fromUtf8(row.text));
        EXPECT_EQ(state(), fresh);
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    }
}

// A text with a NUL showed only "'hello." in the box: the message ended at the
// NUL. The whole message shows, the control character as its picture; the
// expression field never holds one, as a paste leaves control characters out.
TEST_F(ColourIn, RegressionNulInTheTextCutTheMessageShort)
{
    const QString text = QString::fromUtf16(u"hello\0world rgb", 15);
    for (const auto& [way, wayName] : kWays) {
        SCOPED_TRACE(wayName);
        open();
        leaveSomeState();
        State before = state();
        if (way == Way::ExpressionField)
            before.expression = "helloworld rgb";
        const int shown = static_cast<int>(boxes.seen().size());
        read(way, text);
        ASSERT_EQ(boxes.seen().size(), shown + 1);
        EXPECT_EQ(boxes.seen().back().toStdString(), way == Way::ExpressionField
                                                         ? "'helloworld rgb' 色が見つかりません."
                                                         : "'hello\u2400world rgb' 色が見つかりません.");
        EXPECT_EQ(state(), before);
    }
}

// A drop or a clipboard whose text came only as text/plain;charset=utf-8 (GTK 4
// and browsers on Wayland) was turned away at the swatch; the X11 names of
// text as a Wayland program may offer them are read as well.
TEST_F(ColourIn, RegressionTextOfferedOnlyAsUtf8PlainTextWasRefusedAtTheSwatch)
{
    struct Row {
        const char* format;
        QByteArray content;
    };
    // the one type offered, its bytes
    const Row rows[] = {
        {"text/plain;charset=utf-8", "pigment { color rgb<0.2, 0.4, 0.6> } // \xc3\xa9"},
        {"UTF8_STRING", "pigment { color rgb<0.2, 0.4, 0.6> } // \xc3\xa9"},
        {"STRING", "pigment { color rgb<0.2, 0.4, 0.6> } // \xe9"},
    };
    for (const Row& row : rows) {
        for (const bool dropped : {true, false}) {
            SCOPED_TRACE(std::string(row.format) + (dropped ? ", dropped" : ", on the clipboard"));
            open();
            leaveSomeState();
            if (dropped) {
                QMimeData data;
                data.setData(QString::fromLatin1(row.format), row.content);
                user->drop(form->PaintBox1, data);
            } else {
                auto* data = new QMimeData;
                data->setData(QString::fromLatin1(row.format), row.content);
                QGuiApplication::clipboard()->setMimeData(data);
                user->choose(form->PaintBox1, User::kReadClipboardEntry);
            }
            EXPECT_EQ(Text(form->Edit1), "color rgb<0.2, 0.4, 0.6>");
            EXPECT_EQ(Text(form->Edit3), "102");
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
        }
    }
}

TEST_F(ColourIn, DroppedColourIsTakenAndTextWinsOverIt)
{
    struct Row {
        const char* name;
        std::function<void(QMimeData&)> fill;
        const char* expression;
        const char* box;  // nullptr: none
    };
    // name, what the drop carries, expression, box
    const Row rows[] = {
        {"a colour", [](QMimeData& d) { d.setColorData(QColor(255, 128, 0)); }, "color rgb<1, 0.501961, 0>", nullptr},
        {"another program's colour",
         [](QMimeData& d) {
             const std::array<quint16, 4> v {0, 0x3333, 0xFFFF, 0xFFFF};
             d.setData(QStringLiteral("application/x-color"),
                       QByteArray(reinterpret_cast<const char*>(v.data()), sizeof v));
         },
         "color rgb<0, 0.2, 1>", nullptr},
        {"text and colour",
         [](QMimeData& d) {
             d.setText(QStringLiteral("color rgbf<0, 0, 1, 0.5>"));
             d.setColorData(QColor(0, 0, 255));
         },
         "color rgbf<0, 0, 1, 0.5>", nullptr},
        {"text without a colour and a colour",
         [](QMimeData& d) {
             d.setText(QStringLiteral("Blau"));
             d.setColorData(QColor(0, 0, 255));
         },
         "color rgb<0, 0, 1>", nullptr},
        {"a translucent colour", [](QMimeData& d) { d.setColorData(QColor(0, 0, 255, 128)); },
         "color rgbf<0.039216, 0.078431, 0.117647, 0.7>", "'#0000FF80' 不透明ではありません."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open();
        leaveSomeState();
        QMimeData data;
        row.fill(data);
        const int shown = static_cast<int>(boxes.seen().size());
        user->drop(form->PaintBox1, data);
        EXPECT_EQ(Text(form->Edit1), row.expression);
        ASSERT_EQ(boxes.seen().size(), shown + (row.box != nullptr ? 1 : 0));
        if (row.box != nullptr)
            EXPECT_EQ(boxes.seen().back().toStdString(), row.box);
    }
}

// The clipboard read fetches no more than the reader can use: a text of the
// reader's longest length is read even when every character after the colour
// takes four bytes in UTF-8; one character more is refused as the reader
// refuses it, and nothing changes. The entry is offered again after either.
TEST_F(ColourIn, ClipboardTextIsReadUpToTheReadersLimitInBytesAndRefusedBeyond)
{
    const QString colour = QStringLiteral("color rgb<0.2, 0.4, 0.6> ");
    const auto padded = [&colour](qsizetype characters, const QString& filler) {
        QString text = colour;
        while (text.size() < characters)
            text += filler;  // one character, or a pair of surrogates for one
        return text;
    };
    const QString clef = QString::fromUcs4(U"\U0001D11E");  // four bytes in UTF-8
    const auto limit = static_cast<qsizetype>(logic::kMaxColourTextLength);
    struct Row {
        const char* name;
        QString text;
        bool read;
    };
    const Row rows[] = {
        {"longest, one byte each", padded(limit, QStringLiteral("a")), true},
        {"longest, four bytes each", padded(colour.size() + 2 * (limit - colour.size()), clef), true},
        {"one more, one byte each", padded(limit + 1, QStringLiteral("a")), false},
        {"one more, four bytes each", padded(colour.size() + 2 * (limit + 1 - colour.size()), clef), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(static_cast<std::size_t>(row.text.toUcs4().size()), logic::kMaxColourTextLength + (row.read ? 0 : 1));
        open();
        leaveSomeState();
        const State before = state();
        const int shown = static_cast<int>(boxes.seen().size());
        read(Way::SwatchMenu, row.text);
        if (row.read) {
            EXPECT_EQ(Text(form->Edit1), "color rgb<0.2, 0.4, 0.6>");
            EXPECT_EQ(boxes.seen().size(), shown);
        } else {
            ASSERT_EQ(boxes.seen().size(), shown + 1);
            EXPECT_EQ(boxes.seen().back().toStdString(), "長すぎます.");
            EXPECT_EQ(state(), before);
        }
        QMenu* menu = user->rightClick(form->PaintBox1);
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions())
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        menu->close();
    }
}

// Every state the rows and toggles can show reads back from what Copy copies
// and from what the sRGB copy copies, after the window has moved elsewhere.
TEST_F(ColourIn, WhatTheWindowCopiesReadsBackToTheSameState)
{
    const int values[] = {0, 1, 2, 3, 51, 127, 128, 129, 200, 253, 254, 255};
    const std::array<const char*, 4> filters {"0", "0.5", "1", "0.25"};
    std::size_t n = 0;
    for (std::size_t position = 0; position < 3; ++position) {
        for (int value : values) {
            for (int toggles = 0; toggles < 4; ++toggles) {
                for (bool srgb : {false, true}) {
                    SCOPED_TRACE(std::to_string(value) + " at " + std::to_string(position) + ", toggles " +
                                 std::to_string(toggles) + (srgb ? ", sRGB copy" : ", copy"));
                    // Set the state as a slider and the toggles would.
                    for (std::size_t i = 0; i < 3; ++i)
                        integers()[i]->setText(
                            QString::number(i == position ? value : (value + 85 * static_cast<int>(i)) % 256));
                    form->Edit8->setText(QString::fromUtf8(filters[n % filters.size()]));
                    form->Edit9->setText(QString::fromUtf8(filters[(n + 1) % filters.size()]));
                    ++n;
                    if (form->CheckBox1->isChecked() != ((toggles & 1) != 0))
                        user->click(form->CheckBox1);
                    if (form->CheckBox2->isChecked() != ((toggles & 2) != 0))
                        user->click(form->CheckBox2);
                    const State copied = state();
                    if (srgb)
                        user->copySrgb(form->Button2);
                    else
                        user->copy();
                    const std::string text = User::clipboard();

                    // Elsewhere: other channels, toggles flipped, other texts.
                    for (tk::Edit* integer : integers())
                        integer->setText(QString::number(255 - integer->text().toInt()));
                    user->click(form->CheckBox1);
                    user->click(form->CheckBox2);
                    form->Edit8->setText(QStringLiteral("0.9"));
                    form->Edit9->setText(QStringLiteral("0.1"));

                    user->choose(form->PaintBox1, User::kReadClipboardEntry);
                    State back = state();
                    // An unticked field keeps whatever it held: only a ticked one's value counts.
                    State want = copied;
                    if (!want.filter)
                        want.filterText = back.filterText;
                    if (!want.transmit)
                        want.transmitText = back.transmitText;
                    ASSERT_EQ(back, want) << "read back from " << text;
                }
            }
        }
    }
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

}  // namespace
