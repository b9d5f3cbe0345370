// The colour-map dialog with the real window, offscreen: opened from both
// menus and made only then; entries added, selected, dragged, typed and
// removed by mouse and keyboard; the selected entry edited through every
// control of the window's rows, the strip following; another entry's colour
// put into the rows as a colour read in; the copy; closing and reopening;
// what a screen reader finds.

#include "Picker.h"

#include "logic/ColourMap.h"
#include "logic/ColourMapReader.h"
#include "logic/ColourMapText.h"
#include "logic/Conversions.h"
#include "toolkit/ColourMapMarkers.h"
#include "toolkit/ColourMapStrip.h"
#include "toolkit/PaintBox.h"
#include "toolkit/UpDown.h"
#include "ui/ColourMapDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <string>
#include <vector>

using logic::Light;
using logic::MapColour;
using ui::ColourMapDialog;

namespace {

constexpr const char* kMapEntry = User::kColourMapEntry;

}  // namespace

namespace logic {
void PrintTo(const MapColour& c, std::ostream* out)
{
    *out << "{" << c.red << ", " << c.green << ", " << c.blue << (c.filter ? " F+'" : " F-'") << c.filterText
         << (c.transmit ? "' T+'" : "' T-'") << c.transmitText << "'}";
}
void PrintTo(const MapEntry& e, std::ostream* out)
{
    *out << e.value << " ";
    PrintTo(e.colour, out);
}
}  // namespace logic

namespace {

std::string Layout(const logic::ColourMap& map) { return logic::ColourMapText(map, Light::AsWritten); }

class ColourMap : public Picker {
protected:
    ColourMapDialog* dialog() const { return form->findChild<ColourMapDialog*>(); }

    ColourMapDialog* openFromSwatch()
    {
        user->choose(form->PaintBox1, kMapEntry);
        return shown();
    }
    ColourMapDialog* openFromCopy()
    {
        user->choose(form->Button2, kMapEntry, User::Choose::ByClick);
        return shown();
    }
    // From the keyboard: the expression field's menu by Shift+F10, then M.
    ColourMapDialog* openByKeyboard()
    {
        user->click(form->Edit1);
        user->key(Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr)
            return nullptr;
        QTest::keyClick(menu, Qt::Key_M);
        return shown();
    }
    ColourMapDialog* shown()
    {
        ColourMapDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        if (d != nullptr)
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
        return d;
    }

    // Opened on red to black, the black end selected and the window active
    // again, its red at 0.
    ColourMapDialog* openRedToBlack()
    {
        user->retype(form->Edit2, QStringLiteral("255"));
        ColourMapDialog* d = openFromSwatch();
        if (d == nullptr)
            return nullptr;
        clickMarker(1);
        toWindow();
        user->retype(form->Edit2, QStringLiteral("0"));
        return d;
    }

    // Back to the main window, as a click on it does. The window handle is
    // active before the application hears of it.
    void toWindow()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }

    // The colour the rows hold, as an entry holds one.
    MapColour rows() const
    {
        return {form->Edit2->text().toInt(),      form->Edit3->text().toInt(),  form->Edit4->text().toInt(),
                form->CheckBox1->isChecked(),     form->CheckBox2->isChecked(), form->Edit8->text().toStdString(),
                form->Edit9->text().toStdString()};
    }
    MapColour selectedColour() const { return dialog()->map().entries()[dialog()->selected()].colour; }

    QPoint marker(double value) const { return {dialog()->markers()->columnOf(value), tk::kMarkerHeight / 2}; }
    void clickMarker(double value)
    {
        QTest::mouseClick(dialog()->markers(), Qt::LeftButton, Qt::NoModifier, marker(value));
    }
    // Another program's text dropped on the strip at a value.
    void dropOnStrip(double value, const QString& text)
    {
        tk::ColourMapStrip* strip = dialog()->strip();
        user->drop(strip, text, tk::ColumnOfValue(value, strip->width()));
        QCoreApplication::processEvents();
    }
    // A map text read in by the dialog's clipboard entry, chosen from the
    // menu of the strip or of the markers.
    void readFromClipboard(QWidget* from, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        user->choose(from, User::kReadClipboardEntry);
    }
    // What the dialog's コピー copies.
    std::string copied()
    {
        QTest::mouseClick(dialog()->copyButton(), Qt::LeftButton);
        return User::clipboard();
    }

    // The strip's own pixel at a value, as painted.
    QRgb stripAt(double value) const
    {
        tk::ColourMapStrip* strip = dialog()->strip();
        return strip->grab().toImage().pixel(tk::ColumnOfValue(value, strip->width()), 0);
    }
    QRgb pictureAt(const logic::ColourMap& map, double value) const
    {
        tk::ColourMapStrip* strip = dialog()->strip();
        return tk::ColourMapPicture(map, dialog()->light(), strip->size())
            .pixel(tk::ColumnOfValue(value, strip->width()), 0);
    }
};

TEST_F(ColourMap, NothingOfItExistsBeforeItFirstOpensFromEveryMenu)
{
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(form->findChildren<tk::ColourMapStrip*>().isEmpty());
    EXPECT_TRUE(form->findChildren<tk::ColourMapMarkers*>().isEmpty());

    // A menu that shows the entry makes nothing either (ColourInTest checks
    // where the entry stands).
    QMenu* menu = user->rightClick(form->PaintBox1);
    ASSERT_NE(menu, nullptr);
    menu->close();
    EXPECT_EQ(dialog(), nullptr);

    user->retype(form->Edit2, QStringLiteral("200"));
    ColourMapDialog* first = openFromSwatch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("カラーマップ"));
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), form.get());
    const MapColour red {200, 0, 0};
    EXPECT_EQ(first->map().entries(), (std::vector<logic::MapEntry> {{0, red}, {1, red}}));
    EXPECT_EQ(first->selected(), 0U);
    EXPECT_TRUE(boxes.seen().isEmpty());

    // From Copy's menu and from the keyboard the same dialog, on the same map.
    first->close();
    toWindow();
    EXPECT_EQ(openFromCopy(), first);
    first->close();
    toWindow();
    EXPECT_EQ(openByKeyboard(), first);
    EXPECT_EQ(first->map().entries(), (std::vector<logic::MapEntry> {{0, red}, {1, red}}));
    EXPECT_EQ(form->findChildren<ColourMapDialog*>().size(), 1);
}

TEST_F(ColourMap, EveryControlOfTheRowsRecoloursTheSelectedEntryAndTheStrip)
{
    ASSERT_NE(openFromSwatch(), nullptr);
    toWindow();
    struct Row {
        const char* label;
        std::function<void()> edit;
        MapColour colour;
    };
    // clang-format off
    const std::vector<Row> edits = {
        // label | edit in the window | the selected entry's colour after it
        {"slider", [&] { user->slideTo(form->ScrollBar1, 200); }, {200, 0, 0}},
        {"spinner", [&] { user->spin(form->UpDown2, +1); }, {200, 1, 0}},
        {"integer field", [&] { user->retype(form->Edit4, QStringLiteral("77")); }, {200, 1, 77}},
        {"fraction field", [&] { user->retype(form->Edit5, QStringLiteral("0.5")); user->tab(); }, {128, 1, 77}},
        {"F", [&] { user->click(form->CheckBox1); }, {128, 1, 77, true}},
        {"F's value", [&] { user->retype(form->Edit8, QStringLiteral("0.25")); }, {128, 1, 77, true, false, "0.25"}},
        {"T and its value", [&] { user->click(form->CheckBox2); user->retype(form->Edit9, QStringLiteral("0.5")); },
         {128, 1, 77, true, true, "0.25", "0.5"}},
        {"colour dialog", [&] { user->chooseColour(QColor(10, 20, 30)); }, {10, 20, 30, true, true, "0.25", "0.5"}},
        {"colour read in", [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("color rgbt<0, 1, 0, 0.5>"));
             user->choose(form->PaintBox1, User::kReadClipboardEntry);
         },
         {0, 255, 0, false, true, "0.25", "0.5"}},
    };
    // clang-format on
    for (const Row& row : edits) {
        SCOPED_TRACE(row.label);
        row.edit();
        EXPECT_EQ(selectedColour(), row.colour);
        EXPECT_EQ(rows(), row.colour);
        EXPECT_EQ(dialog()->map().entries()[1].colour, (MapColour {0, 0, 0}));
        EXPECT_EQ(dialog()->strip()->map().entries(), dialog()->map().entries());
        EXPECT_EQ(stripAt(0), pictureAt(dialog()->map(), 0));
    }
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(ColourMap, TransmitTextBeingTypedKeepsTheEntryUntilItIsANumber)
{
    ASSERT_NE(openFromSwatch(), nullptr);
    toWindow();
    user->click(form->CheckBox2);
    user->retype(form->Edit9, QStringLiteral("0.5"));
    ASSERT_EQ(selectedColour().transmitText, "0.5");
    // Emptied on the way to another number: the entry keeps its colour and says why.
    user->click(form->Edit9);
    user->selectAll();
    user->key(Qt::Key_Backspace);
    EXPECT_EQ(selectedColour().transmitText, "0.5");
    EXPECT_FALSE(dialog()->note()->text().isEmpty());
    user->type(QStringLiteral("0.75"));
    EXPECT_EQ(selectedColour().transmitText, "0.75");
    EXPECT_TRUE(dialog()->note()->text().isEmpty());
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(ColourMap, SelectingAnEntryPutsItsColourIntoTheRowsAsAColourReadIn)
{
    user->click(form->CheckBox1);
    user->retype(form->Edit8, QStringLiteral("0.3"));
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    // Entry 1 made pale blue without a filter, through the rows.
    clickMarker(1);
    toWindow();
    user->retype(form->Edit2, QStringLiteral("100"));
    user->retype(form->Edit3, QStringLiteral("150"));
    user->retype(form->Edit4, QStringLiteral("250"));
    user->click(form->CheckBox1);
    const std::string before = Layout(d->map());

    probe.reset();
    clickMarker(0);
    EXPECT_EQ(d->selected(), 0U);
    // The map is what it was: the rows' passing states reached no entry.
    EXPECT_EQ(Layout(d->map()), before);
    EXPECT_EQ(rows(), (MapColour {0, 0, 0, true, false, "0.3"}));
    EXPECT_EQ(Text(form->Edit1), "color rgbf<0, 0, 0, 0.3>");
    // Through the integer fields, each once, as a colour read in goes.
    EXPECT_EQ(probe.runs("Edit2Change"), 1);
    EXPECT_EQ(probe.runs("Edit3Change"), 1);
    EXPECT_EQ(probe.runs("Edit4Change"), 1);
    EXPECT_EQ(probe.runs("CheckBox1Click"), 1);

    clickMarker(1);
    EXPECT_EQ(rows(), (MapColour {100, 150, 250, false, false, "0.3"}));
    EXPECT_EQ(form->ScrollBar3->position(), 250);
    EXPECT_EQ(Text(form->Edit7), "0.980392");
    EXPECT_EQ(Text(form->Edit1), "color rgb<0.392157, 0.588235, 0.980392>");
    EXPECT_EQ(Layout(d->map()), before);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(ColourMap, MouseAddsSelectsDragsAndTheValueFieldMoves)
{
    ColourMapDialog* d = openRedToBlack();
    ASSERT_NE(d, nullptr);
    user->retype(form->Edit4, QStringLiteral("255"));
    const logic::ColourMap redToBlue = d->map();

    // A double click on the strip adds the colour the map shows there.
    tk::ColourMapStrip* strip = d->strip();
    const int middle = tk::ColumnOfValue(0.5, strip->width());
    QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(middle, 5));
    ASSERT_EQ(d->map().size(), 3U);
    EXPECT_EQ(d->selected(), 1U);
    const double there = tk::ValueAtColumn(middle, strip->width());
    EXPECT_EQ(d->map().entries()[1].value, there);
    EXPECT_EQ(selectedColour(), logic::EntryColour(redToBlue.At(there, Light::AsWritten), Light::AsWritten));
    EXPECT_EQ(rows(), selectedColour());
    EXPECT_EQ(stripAt(0.25), pictureAt(redToBlue, 0.25));

    // Pressed on its marker and dragged: it follows the pointer.
    QTest::mousePress(d->markers(), Qt::LeftButton, Qt::NoModifier, marker(there));
    QTest::mouseMove(d->markers(), marker(0.3));
    QTest::mouseRelease(d->markers(), Qt::LeftButton, Qt::NoModifier, marker(0.3));
    EXPECT_NEAR(d->map().entries()[1].value, 0.3, 0.002);
    EXPECT_EQ(d->valueField()->text().toStdString(), logic::FormatGeneral(d->map().entries()[1].value));

    // Typed, applied on Return; anything but a value in 0..1 goes back.
    struct Row {
        const char* typed;
        double value;
        const char* shown;
    };
    // clang-format off
    const std::vector<Row> typed = {
        // typed | the entry's value | the field afterwards
        {"0.25", 0.25, "0.25"}, {"1.5", 0.25, "0.25"}, {"abc", 0.25, "0.25"}, {"-0", 0, "0"}, {".75", 0.75, "0.75"},
    };
    // clang-format on
    for (const Row& row : typed) {
        SCOPED_TRACE(row.typed);
        d->valueField()->setFocus();
        d->valueField()->selectAll();
        QTest::keyClicks(d->valueField(), QString::fromUtf8(row.typed));
        QTest::keyClick(d->valueField(), Qt::Key_Return);
        EXPECT_EQ(d->map().entries()[d->selected()].value, row.value);
        EXPECT_EQ(d->valueField()->text().toStdString(), row.shown);
    }
    EXPECT_EQ(d->map().size(), 3U);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(ColourMap, MarkerDraggedPastANeighbourPassesItAndKeepsTheMapInOrder)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    const auto doubleClick = [d](double value) {
        QTest::mouseDClick(d->strip(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(tk::ColumnOfValue(value, d->strip()->width()), 5));
    };
    doubleClick(0.4);
    toWindow();
    user->retype(form->Edit2, QStringLiteral("255"));
    doubleClick(0.7);
    ASSERT_EQ(d->map().size(), 4U);
    const double seventh = d->map().entries()[2].value;
    const MapColour red {255, 0, 0};
    clickMarker(d->map().entries()[1].value);
    ASSERT_EQ(selectedColour(), red);

    // Right past the entry at 0.7: it now comes after it.
    QTest::mousePress(d->markers(), Qt::LeftButton, Qt::NoModifier, marker(d->map().entries()[1].value));
    QTest::mouseMove(d->markers(), marker(0.9));
    EXPECT_EQ(d->selected(), 2U);
    EXPECT_EQ(d->map().entries()[1].value, seventh);
    // Beyond the strip's end it goes onto the last marker, a step before it.
    QTest::mouseMove(d->markers(), marker(1) + QPoint(20, 0));
    EXPECT_EQ(d->selected(), 2U);
    EXPECT_EQ(d->map().entries()[2], (logic::MapEntry {1, red}));
    // Back left past 0.7 and onto the first marker: a step after it.
    QTest::mouseMove(d->markers(), marker(0) - QPoint(20, 0));
    QTest::mouseRelease(d->markers(), Qt::LeftButton, Qt::NoModifier, marker(0));
    EXPECT_EQ(d->selected(), 1U);
    EXPECT_EQ(d->map().entries()[1], (logic::MapEntry {0, red}));
    EXPECT_EQ(d->map().entries()[2].value, seventh);
    EXPECT_EQ(rows(), red);
    // Copied in the order shown.
    QTest::mouseClick(d->copyButton(), Qt::LeftButton);
    EXPECT_EQ(User::clipboard(), Layout(d->map()));
}

TEST_F(ColourMap, KeyboardReachesEveryAction)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    // The markers have the focus when the dialog opens.
    ASSERT_EQ(QApplication::focusWidget(), d->markers());
    user->key(Qt::Key_Insert);
    ASSERT_EQ(d->map().size(), 3U);
    EXPECT_EQ(d->map().entries()[1].value, 0.5);
    EXPECT_EQ(d->selected(), 1U);
    user->key(Qt::Key_Right, Qt::ShiftModifier);
    user->key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_NEAR(d->map().entries()[1].value, 0.511, 1e-12);
    user->key(Qt::Key_Left);
    EXPECT_EQ(d->selected(), 0U);
    user->key(Qt::Key_End);
    EXPECT_EQ(d->selected(), 2U);
    user->key(Qt::Key_Insert);  // halfway to its left neighbour
    EXPECT_NEAR(d->map().entries()[2].value, 0.7555, 1e-3);
    EXPECT_EQ(d->selected(), 2U);

    // The mnemonics: the value field, then back to the markers.
    user->key(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->valueField());
    user->selectAll();
    user->type(QStringLiteral("0.8"));
    user->key(Qt::Key_Return);
    EXPECT_EQ(d->map().entries()[2].value, 0.8);
    user->key(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->markers());
    // A button's letter clicks it a moment later, as a pressed button shows.
    user->key(Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->light() == Light::Linear; }));
    user->key(Qt::Key_C, Qt::AltModifier);
    const std::string copied = logic::ColourMapText(d->map(), Light::Linear);
    EXPECT_TRUE(QTest::qWaitFor([&copied] { return User::clipboard() == copied; })) << User::clipboard();

    // Delete down to the minimum, then nothing.
    user->key(Qt::Key_I, Qt::AltModifier);
    user->key(Qt::Key_Delete);
    user->key(Qt::Key_Delete);
    EXPECT_EQ(d->map().size(), logic::kMinEntries);
    EXPECT_FALSE(d->removeButton()->isEnabled());
    user->key(Qt::Key_Delete);
    EXPECT_EQ(d->map().size(), logic::kMinEntries);
    user->key(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->map().size() == 3; }));
    user->key(Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->map().size() == 2; }));
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(ColourMap, CopyGivesExactlyTheMapInTheLightChosen)
{
    ColourMapDialog* d = openRedToBlack();
    ASSERT_NE(d, nullptr);
    user->retype(form->Edit3, QStringLiteral("128"));
    user->click(form->CheckBox1);
    user->retype(form->Edit8, QStringLiteral("0.5"));
    QTest::mouseClick(d->copyButton(), Qt::LeftButton);
    EXPECT_EQ(User::clipboard(), "color_map {\n"
                                 "  [0 color rgb<1, 0, 0>]\n"
                                 "  [1 color rgbf<0, 0.501961, 0, 0.5>]\n"
                                 "}");
    QTest::mouseClick(d->linearButton(), Qt::LeftButton);
    QTest::mouseClick(d->copyButton(), Qt::LeftButton);
    EXPECT_EQ(User::clipboard(), "color_map {\n"
                                 "  [0 color srgb<1, 0, 0>]\n"
                                 "  [1 color srgbf<0, 0.501961, 0, 0.5>]\n"
                                 "}");
    // The strip shows the light chosen.
    EXPECT_EQ(d->strip()->light(), Light::Linear);
}

TEST_F(ColourMap, DroppedColourAddsAnEntryThereAndARefusedOneChangesNothing)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    tk::ColourMapStrip* strip = d->strip();
    dropOnStrip(0.3, QStringLiteral("pigment { color rgbf <1, 0.5, 0, 0.2> }"));
    ASSERT_EQ(d->map().size(), 3U);
    EXPECT_EQ(d->selected(), 1U);
    const double there = tk::ValueAtColumn(tk::ColumnOfValue(0.3, strip->width()), strip->width());
    EXPECT_EQ(d->map().entries()[1], (logic::MapEntry {there, {255, 128, 0, true, false, "0.2"}}));
    EXPECT_EQ(rows(), selectedColour());
    EXPECT_TRUE(boxes.seen().isEmpty());

    const std::string before = Layout(d->map());
    const MapColour rowsBefore = rows();
    dropOnStrip(0.6, QStringLiteral("color rgb <2, 0, 0>"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(Layout(d->map()), before);
    EXPECT_EQ(rows(), rowsBefore);
}

TEST_F(ColourMap, MapReadFromTheClipboardReplacesTheMapAndSetsTheLight)
{
    ColourMapDialog* d = openRedToBlack();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->addButton(), Qt::LeftButton);
    struct Row {
        const char* label;
        QWidget* from;
        const char* text;
        std::vector<logic::MapEntry> entries;
        Light light;
    };
    // clang-format off
    const std::vector<Row> reads = {
        // label | menu of | clipboard | the map read | its light
        {"scene line", d->strip(),
         "pigment { gradient x color_map { [0 color rgb<1,0,0>] [0.5 rgbf <1,0.5,0,0.5>] [1 rgb <0,0,1>] } }",
         {{0, {255, 0, 0}}, {0.5, {255, 128, 0, true, false, "0.5"}}, {1, {0, 0, 255}}}, Light::AsWritten},
        {"srgb, two-colour entry", d->markers(),
         "colour_map { [0.2, 0.5 color srgb 1 color srgbt <0,0,1,0.6>] [1 srgb <0.8,0.5,0.2>] }",
         {{0.2, {255, 255, 255}}, {0.5, {0, 0, 255, false, true, "0", "0.6"}}, {1, {204, 128, 51}}}, Light::Linear},
        {"back to as written", d->strip(), "color_map { [1/4 rgb 0.5] [3/4 color red 1 filter 0.5] }",
         {{0.25, {128, 128, 128}}, {0.75, {255, 0, 0, true, false, "0.5"}}}, Light::AsWritten},
    };
    // clang-format on
    for (const Row& row : reads) {
        SCOPED_TRACE(row.label);
        // Another entry selected first, so that the read's selection shows.
        clickMarker(d->map().entries().back().value);
        readFromClipboard(row.from, QString::fromUtf8(row.text));
        EXPECT_EQ(d->map().entries(), row.entries);
        EXPECT_EQ(d->light(), row.light);
        EXPECT_EQ(d->strip()->light(), row.light);
        EXPECT_EQ(d->strip()->map().entries(), row.entries);
        EXPECT_EQ(d->markers()->markers().size(), row.entries.size());
        EXPECT_EQ(d->selected(), 0U);
        EXPECT_EQ(rows(), row.entries.front().colour);
        EXPECT_EQ(Text(d->valueField()), logic::FormatGeneral(row.entries.front().value));
    }
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
    EXPECT_TRUE(d->markers()->isEnabled());
}

TEST_F(ColourMap, MapDroppedOnTheStripReplacesTheMapAndAColourStillAddsAnEntry)
{
    ColourMapDialog* d = openRedToBlack();
    ASSERT_NE(d, nullptr);
    dropOnStrip(0.5, QStringLiteral("#declare M = color_map { [0 srgb <0.8,0.5,0.2>] [0.4 srgb 1] [1 srgb 0] }"));
    const std::vector<logic::MapEntry> read {{0, {204, 128, 51}}, {0.4, {255, 255, 255}}, {1, {0, 0, 0}}};
    EXPECT_EQ(d->map().entries(), read);
    EXPECT_EQ(d->light(), Light::Linear);
    EXPECT_EQ(d->selected(), 0U);
    EXPECT_EQ(rows(), read.front().colour);
    // A colour alone is one entry more, a map in a comment being none.
    dropOnStrip(0.7, QStringLiteral("/* color_map { [0 rgb 1] [1 rgb 0] } */ color rgb <0, 1, 0>"));
    ASSERT_EQ(d->map().size(), 4U);
    EXPECT_EQ(selectedColour(), (MapColour {0, 255, 0}));
    EXPECT_EQ(d->map().entries().front(), read.front());
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

TEST_F(ColourMap, UnreadableMapShowsTheReadersMessageAndChangesNothing)
{
    ColourMapDialog* d = openRedToBlack();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->addButton(), Qt::LeftButton);
    QTest::mouseClick(d->linearButton(), Qt::LeftButton);
    clickMarker(1);
    const std::string before = copied();
    const std::size_t selected = d->selected();
    const MapColour rowsBefore = rows();
    enum class Way { Clipboard, Drop };
    struct Row {
        const char* label;
        Way way;
        const char* text;
    };
    // clang-format off
    const std::vector<Row> reads = {
        // label | how it comes in | text
        {"value beyond 1", Way::Clipboard, "color_map { [0 color rgb 1] [1.5 color rgb 0] }"},
        {"value beyond 1, dropped", Way::Drop, "color_map { [0 color rgb 1] [1.5 color rgb 0] }"},
        {"unknown name", Way::Clipboard, "color_map { [0 color NoSuchColour] [1 rgb 1] }"},
        {"colour beyond 1, dropped", Way::Drop, "colour_map { [0 rgb 2] [1 rgb 0] }"},
        {"one colour, no map", Way::Clipboard, "color rgb <1, 0, 0>"},
        {"rgb and srgb mixed", Way::Drop, "color_map { [0 rgb 0.5] [1 srgb 0.5] }"},
    };
    // clang-format on
    for (const Row& row : reads) {
        SCOPED_TRACE(row.label);
        std::string message;
        try {
            logic::ReadColourMapWithInclude(row.text);
            ADD_FAILURE() << "the reader takes it";
        } catch (const logic::ColourReadError& error) {
            message = std::string(error.what()) + ".";  // the box ends it as a sentence
        }
        const qsizetype shown = boxes.seen().size();
        if (row.way == Way::Clipboard)
            readFromClipboard(d->strip(), QString::fromUtf8(row.text));
        else
            dropOnStrip(0.3, QString::fromUtf8(row.text));
        ASSERT_EQ(boxes.seen().size(), shown + 1);
        EXPECT_EQ(boxes.seen().back().toStdString(), message);
        EXPECT_EQ(copied(), before);
        EXPECT_EQ(d->light(), Light::Linear);
        EXPECT_EQ(d->selected(), selected);
        EXPECT_EQ(d->strip()->map().entries(), d->map().entries());
        EXPECT_EQ(rows(), rowsBefore);
    }
}

TEST_F(ColourMap, MapReadInIsCopiedOutAsTheSameEntries)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    // the map read in
    for (const char* text : {"color_map { [0.1 color rgbft <0.2, 0.4, 0.6, 0.25, 0.125>] [1/3, 0.9 color rgb 1 "
                             "color rgb <0.123456789, 0, 1>] }",
                             "colour_map { [0 srgbf <0.8, 0.5, 0.2, 0.5>] [0.75 srgb 1] [1 srgbt 0.3] }"}) {
        SCOPED_TRACE(text);
        readFromClipboard(d->strip(), QString::fromUtf8(text));
        const logic::ColourMap read = d->map();
        const std::string out = copied();
        EXPECT_EQ(logic::ReadColourMap(out).map.entries(), read.entries());
        // And read back in through the dialog, to itself.
        readFromClipboard(d->markers(), QString::fromStdString(out));
        EXPECT_EQ(d->map().entries(), read.entries());
        EXPECT_EQ(copied(), out);
    }
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join("; ").toStdString();
}

TEST_F(ColourMap, ClosedAndReopenedItShowsTheSameMap)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    user->key(Qt::Key_Insert);
    toWindow();
    user->retype(form->Edit3, QStringLiteral("99"));
    const std::string map = Layout(d->map());
    d->close();
    toWindow();
    // While closed the rows are the window's alone.
    user->retype(form->Edit3, QStringLiteral("7"));
    EXPECT_EQ(Layout(d->map()), map);
    ASSERT_EQ(openFromCopy(), d);
    EXPECT_EQ(Layout(d->map()), map);
    EXPECT_EQ(d->selected(), 1U);
    // The selected entry's colour is back in the rows.
    EXPECT_EQ(Text(form->Edit3), "99");
    EXPECT_EQ(rows(), selectedColour());
}

TEST_F(ColourMap, TakenMapIsShownAndItsFullnessRefusesOneMore)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    std::vector<logic::MapEntry> entries;
    for (std::size_t i = 0; i < logic::kMaxEntries; ++i)
        entries.push_back({static_cast<double>(i) / (logic::kMaxEntries - 1), {static_cast<int>(i), 0, 0}});
    d->takeMap(logic::ColourMap(entries));
    EXPECT_EQ(d->selected(), 0U);
    EXPECT_EQ(d->markers()->markers().size(), logic::kMaxEntries);
    user->key(Qt::Key_End);
    EXPECT_EQ(Text(form->Edit2), "255");
    user->key(Qt::Key_Insert);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().front(), QStringLiteral("カラーマップの項目は 256 個までです."));
    EXPECT_EQ(d->map().size(), logic::kMaxEntries);
}

TEST_F(ColourMap, ScreenReaderNamesTheStripAndEveryMarker)
{
    ColourMapDialog* d = openFromSwatch();
    ASSERT_NE(d, nullptr);
    user->key(Qt::Key_Insert);
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(d->strip());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("カラーマップ"));
    EXPECT_EQ(strip->text(QAccessible::Description).toStdString(), Layout(d->map()));
    QAccessibleInterface* markers = QAccessible::queryAccessibleInterface(d->markers());
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->childCount(), 3);
    EXPECT_EQ(markers->child(1)->text(QAccessible::Name), QStringLiteral("項目 2: 0.5"));
    EXPECT_EQ(markers->child(1)->text(QAccessible::Description), QStringLiteral("color rgb<0, 0, 0>"));
    EXPECT_TRUE(markers->child(1)->state().selected);
    // Every control of the dialog is named or labelled for the reader.
    for (QWidget* w : {static_cast<QWidget*>(d->valueField()), static_cast<QWidget*>(d->markers())}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    }
}

}  // namespace
