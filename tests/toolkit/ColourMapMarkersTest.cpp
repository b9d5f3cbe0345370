// The colour map's markers on a real widget, offscreen: the headers' examples
// of where values lie, what a press takes, the keyboard's requests, a drag's
// moves, the painting, and what a screen reader is told. The strip's double
// click is here too, as it is the other way to point at a value.
#include "toolkit/ColourMapMarkers.h"
#include "toolkit/ColourMapStrip.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tk::Marker;

// Markers at the given values in the given order, which need not be ascending; the indices the
// tests expect are places in this list. All are red with the same text, so a test that tells
// colours apart must change one.
std::vector<Marker> At(std::initializer_list<double> values)
{
    std::vector<Marker> markers;
    for (const double value : values)
        markers.push_back({value, QColor(255, 0, 0), QStringLiteral("color rgb<1, 0, 0>")});
    return markers;
}

// A value is the column over width - 1, held to 0..1 and rounded to three decimals: column 100 of
// 512 is 100 / 511 = 0.19569, so 0.196. That rounding is off by at most 0.0005, about a quarter of
// a column at width 512, which is why each column can come back from its own value.
TEST(ColourMapMarkers, ValuesAndColumnsMapBothWays)
{
    struct Row {
        int width, column;
        double value;
    };
    // clang-format off
    const std::vector<Row> toValue = {
        // width | column | value
        {501, 0, 0}, {501, 250, 0.5}, {501, 500, 1}, {501, -3, 0}, {501, 900, 1}, {512, 100, 0.196},
    };
    const std::vector<Row> toColumn = {
        // width | column | value
        {501, 250, 0.5}, {501, 500, 1}, {501, 0, 0}, {512, 511, 1}, {512, 0, -1},
    };
    // clang-format on
    for (const Row& row : toValue) {
        SCOPED_TRACE(std::to_string(row.width) + " " + std::to_string(row.column));
        EXPECT_EQ(tk::ValueAtColumn(row.column, row.width), row.value);
    }
    for (const Row& row : toColumn) {
        SCOPED_TRACE(std::to_string(row.width) + " " + std::to_string(row.value));
        EXPECT_EQ(tk::ColumnOfValue(row.value, row.width), row.column);
    }
    // Every column of a strip comes back from its own value.
    for (int column = 0; column < 512; ++column)
        EXPECT_EQ(tk::ColumnOfValue(tk::ValueAtColumn(column, 512), 512), column) << column;
}

TEST(ColourMapMarkers, OrderPressAndInsertAsTheHeaderSays)
{
    // Indices in ascending order of value; equal values stay as written, so the 0.5 at index 0
    // comes before the one at index 2.
    EXPECT_EQ(tk::MarkerOrder(At({0.5, 0.2, 0.5, 0})), (std::vector<std::size_t> {3, 1, 0, 2}));

    // The new value lies halfway to the next marker: from 0.5 towards 1 it is 0.75. The last
    // marker has none after it, so halfway to the one before is taken, again 0.75.
    struct Insert {
        std::size_t selected;
        double value;
    };
    // clang-format off
    const std::vector<Insert> inserts = {
        // selected | value added
        {1, 0.75}, {2, 0.75}, {0, 0.25},
    };
    // clang-format on
    for (const Insert& row : inserts) {
        SCOPED_TRACE(row.selected);
        EXPECT_EQ(tk::InsertValue(At({0, 0.5, 1}), row.selected), row.value);
    }

    // A track of 101 columns, 5 inset: value v's tip at column 5 + 100 v.
    const int width = 100 + 1 + 2 * tk::kMarkerInset;
    // A marker is taken up to kMarkerHalfWidth + 1 columns from its tip, and being selected
    // doesn't widen that. With 0.5 and 0.53 the tips are at columns 55 and 58, so a press at 57
    // takes the second.
    struct Press {
        std::vector<Marker> markers;
        std::optional<std::size_t> selected;
        int x;
        std::optional<std::size_t> taken;
    };
    // clang-format off
    const std::vector<Press> presses = {
        // markers | selected | column | taken
        {At({0, 0.5, 1}), 0, 55, 1},
        {At({0, 0.5, 1}), 0, 55 + tk::kMarkerHalfWidth + 1, 1},
        {At({0, 0.5, 1}), 0, 55 + tk::kMarkerHalfWidth + 2, std::nullopt},
        {At({0, 0.5, 1}), 1, 55 + tk::kMarkerHalfWidth + 2, std::nullopt},
        {At({0, 0.5, 0.5, 1}), 2, 55, 2},   // overlapping: the selected first
        {At({0, 0.5, 0.5, 1}), 0, 55, 1},   // else the first written
        {At({0.5, 0.53}), std::nullopt, 57, 1},  // the nearer
        {At({0, 1}), 0, 2, 0},
    };
    // clang-format on
    for (const Press& row : presses) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(tk::MarkerAt(row.markers, row.selected, row.x, width), row.taken);
    }
}

// A shown, focused widget with four markers, the second selected. It only asks for changes through
// its signals, and the spies record them; nothing here answers, so a test that needs the change
// made calls setMarkers itself.
class MarkersWidget : public testing::Test {
protected:
    void SetUp() override
    {
        markers.setTrackWidth(101);
        markers.setMarkers(At({0, 0.3, 0.6, 1}), 1);
        markers.show();
        // setFocus() gives keyboard focus only in an active window, so the key tests depend on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&markers));
        markers.setFocus();
    }

    int column(double value) const { return markers.columnOf(value); }

    tk::ColourMapMarkers markers;
    // The spies must stay below markers: members are initialised in order of declaration, and each
    // spy connects to it at once.
    QSignalSpy selects {&markers, &tk::ColourMapMarkers::selectRequested};
    QSignalSpy moves {&markers, &tk::ColourMapMarkers::moveRequested};
    QSignalSpy adds {&markers, &tk::ColourMapMarkers::addRequested};
    QSignalSpy removes {&markers, &tk::ColourMapMarkers::removeRequested};
};

TEST_F(MarkersWidget, KeysAskForWhatTheKeyboardMapSays)
{
    // An empty field means that signal must not come. The value serves two signals: with a move it
    // is the move's target, without one it is where a marker is added.
    struct Row {
        const char* label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::size_t> select, move, remove;
        std::optional<double> value;  // moved to or added at
    };
    // Each row starts from 0.3 selected, as no request is carried out. Shift moves by 0.01 and
    // Ctrl+Shift by 0.001, while Insert asks for 0.45, halfway from 0.3 to 0.6.
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers fine = Qt::ShiftModifier | Qt::ControlModifier;
    // clang-format off
    const std::vector<Row> rows = {
        // label | key | modifiers | select | move | remove | value
        {"Left", Qt::Key_Left, none, 0, {}, {}, {}},
        {"Right", Qt::Key_Right, none, 2, {}, {}, {}},
        {"Home", Qt::Key_Home, none, 0, {}, {}, {}},
        {"End", Qt::Key_End, none, 3, {}, {}, {}},
        {"Shift+Left", Qt::Key_Left, shift, {}, 1, {}, 0.29},
        {"Shift+Right", Qt::Key_Right, shift, {}, 1, {}, 0.31},
        {"Ctrl+Shift+Right", Qt::Key_Right, fine, {}, 1, {}, 0.301},
        {"Insert", Qt::Key_Insert, none, {}, {}, {}, 0.45},
        {"Delete", Qt::Key_Delete, none, {}, {}, 1, {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        selects.clear(), moves.clear(), adds.clear(), removes.clear();
        QTest::keyClick(&markers, row.key, row.modifiers);
        // The counts are asserted, not just expected, because front() on an empty spy is
        // undefined.
        ASSERT_EQ(selects.count(), row.select ? 1 : 0);
        if (row.select)
            EXPECT_EQ(selects.front().front().value<std::size_t>(), *row.select);
        ASSERT_EQ(moves.count(), row.move ? 1 : 0);
        if (row.move) {
            EXPECT_EQ(moves.front().at(0).value<std::size_t>(), *row.move);
            // Near, not equal, as sums such as 0.3 + 0.01 need not give the double nearest 0.31.
            EXPECT_NEAR(moves.front().at(1).toDouble(), *row.value, 1e-12);
        }
        ASSERT_EQ(adds.count(), !row.move && row.value ? 1 : 0);
        if (!row.move && row.value)
            EXPECT_NEAR(adds.front().front().toDouble(), *row.value, 1e-12);
        ASSERT_EQ(removes.count(), row.remove ? 1 : 0);
        if (row.remove)
            EXPECT_EQ(removes.front().front().value<std::size_t>(), *row.remove);
    }
    // At the ends nothing is asked: no marker beyond, no value beyond 0..1.
    markers.setMarkers(At({0, 1}), 0);
    selects.clear(), moves.clear();
    QTest::keyClick(&markers, Qt::Key_Left);
    QTest::keyClick(&markers, Qt::Key_Left, shift);
    EXPECT_EQ(selects.count(), 0);
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(MarkersWidget, PressSelectsAndDragAsksForTheValueUnderThePointer)
{
    // Grabbed two columns right of its tip: the tip follows two columns left
    // of the pointer.
    const QPoint grab(column(0.6) + 2, 6);
    QTest::mousePress(&markers, Qt::LeftButton, Qt::NoModifier, grab);
    ASSERT_EQ(selects.count(), 1);
    EXPECT_EQ(selects.front().front().value<std::size_t>(), 2U);
    markers.setMarkers(At({0, 0.3, 0.6, 1}), 2);  // as the owner answers
    QTest::mouseMove(&markers, QPoint(column(0.8) + 2, 6));
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.front().at(0).value<std::size_t>(), 2U);
    // On the track of 101 columns 0.8 is column 80. The pointer is at 82, and the two columns
    // between tip and grab are taken off again; without that the marker would jump to 0.82.
    EXPECT_DOUBLE_EQ(moves.front().at(1).toDouble(), 0.8);
    QTest::mouseRelease(&markers, Qt::LeftButton, Qt::NoModifier, QPoint(column(0.8) + 2, 6));
    QTest::mouseMove(&markers, QPoint(column(0.9), 6));
    // Still the one move from before the release: a pointer without the button held asks for
    // nothing.
    EXPECT_EQ(moves.count(), 1);
    // A press beside every marker takes none.
    QTest::mousePress(&markers, Qt::LeftButton, Qt::NoModifier, QPoint(column(0.45), 6));
    EXPECT_EQ(selects.count(), 1);
}

TEST_F(MarkersWidget, PaintsEachMarkerInItsColourTheSelectedOneUnderlined)
{
    std::vector<Marker> shown = At({0.2, 0.7});
    // A second colour shows that each marker is painted in its own.
    shown[1].colour = QColor(0, 0, 255);
    markers.setMarkers(shown, 1);
    QImage image(markers.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Painted straight onto the white image instead of grabbing the widget, so pixels still white
    // were left alone by PaintMarkers.
    tk::PaintMarkers(painter, image.size(), markers.markers(), markers.selected(), false);
    painter.end();
    // A row above the underline, which is checked at kMarkerHeight - 1, so that fill and underline
    // are tested apart.
    const int inside = tk::kMarkerHeight - 6;
    EXPECT_EQ(image.pixel(column(0.2), inside), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(column(0.7), inside), qRgb(0, 0, 255));
    // The underline under the selected one alone.
    EXPECT_EQ(image.pixel(column(0.7), tk::kMarkerHeight - 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(column(0.2), tk::kMarkerHeight - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(column(0.45), inside), qRgb(255, 255, 255));
}

TEST_F(MarkersWidget, ScreenReaderFindsAListOfNamedMarkers)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&markers);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("カラーマップの項目"));
    ASSERT_EQ(list->childCount(), 4);
    // Numbers count from 1 although the indices start at 0, and the value follows.
    const QStringList names = {QStringLiteral("項目 1: 0"), QStringLiteral("項目 2: 0.3"),
                               QStringLiteral("項目 3: 0.6"), QStringLiteral("項目 4: 1")};
    const double values[] = {0, 0.3, 0.6, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), names[i]);
        EXPECT_EQ(item->text(QAccessible::Description), QStringLiteral("color rgb<1, 0, 0>"));
        EXPECT_EQ(item->state().selected, i == 1);
        // Parent and child must name each other by the same pointers, so asking for a child again
        // must return the same interface, not a fresh one.
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        // rect() is in screen coordinates, hence mapToGlobal.
        EXPECT_TRUE(item->rect().contains(markers.mapToGlobal(QPoint(column(values[i]), 3))));
    }
    // The widget holds the keyboard focus, but a screen reader is told that the selected marker
    // has it.
    EXPECT_EQ(list->focusChild(), list->child(1));
    // One entry fewer: the list follows.
    markers.setMarkers(At({0, 1}), 0);
    EXPECT_EQ(list->childCount(), 2);
    // Index 1 now stands for value 1 instead of 0.3, so the name must come from the current
    // markers.
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("項目 2: 1"));
}

TEST(ColourMapStrip, DoubleClickTellsTheValueUnderThePointer)
{
    // 501 columns make 500 steps, so column 125 is exactly 0.25 and can be compared without a
    // tolerance.
    tk::ColourMapStrip strip(logic::ColourMap({{0, {255, 0, 0}}, {1, {0, 0, 255}}}));
    strip.resize(501, 24);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QSignalSpy clicked(&strip, &tk::ColourMapStrip::doubleClicked);
    QTest::mouseDClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(125, 10));
    QTest::mouseDClick(&strip, Qt::RightButton, Qt::NoModifier, QPoint(300, 10));
    // One signal for two double clicks: the right button's is ignored.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.front().front().toDouble(), 0.25);
}

}  // namespace
