#pragma once
// The colour map's entries as markers under its strip (ColourMapStrip.h):
// one triangle per entry, its tip at the entry's value, filled with the
// entry's colour; the selected one is drawn raised and underlined. The
// widget keeps no map: it shows what it is given and asks its owner, by
// signals, to select, move, add or remove, so that the owner's map stays the
// one record. Its track is the strip's width, kMarkerInset pixels in from
// either side, so that the markers at 0 and 1 show whole; values and columns
// map as ValueAtColumn and ColumnOfValue say.
//
// Mouse: a press on a marker selects it (the nearest within
// kMarkerHalfWidth + 1 pixels; the selected one first where markers
// overlap); dragging it asks for moves to the value under the pointer, less
// where on the marker it was grabbed.
// Keyboard (the widget takes the focus by Tab and by click):
//   Left, Right        the marker to the left or right (by value, then in
//                      the order written), Home and End the outermost
//   Shift+Left, Right  move the selected by kKeyStep; with Ctrl by kFineStep
//   Insert             add an entry halfway to the selected marker's right
//                      neighbour (its left one at the right end)
//   Delete             remove the selected entry
// A move from the keyboard asks for a value within 0..1, rounded to
// kFineStep; the selected marker at an end stays there.
//
// A screen reader finds the widget as a list and each marker as an item
// named "項目 N: VALUE" with the entry's colour as its description
// (ColourMapMarkersAccessible).

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace tk {

inline constexpr int kMarkerHalfWidth = 5;
inline constexpr int kMarkerInset = kMarkerHalfWidth;
inline constexpr int kMarkerHeight = 14;
inline constexpr double kKeyStep = 0.01;
inline constexpr double kFineStep = 0.001;

struct Marker {
    double value = 0;
    QColor colour;  // opaque: what the marker is filled with
    QString description;  // for a screen reader: the entry's colour as written
};

// The markers' order across the track: by value, then in the order given.
//   values 0.5, 0.2, 0.5, 0 -> 3, 1, 0, 2
std::vector<std::size_t> MarkerOrder(const std::vector<Marker>& markers);

// The marker a press at x (widget column) takes: the nearest whose tip is
// within kMarkerHalfWidth + 1 columns, the selected one first; none beyond.
std::optional<std::size_t> MarkerAt(const std::vector<Marker>& markers, std::optional<std::size_t> selected, int x,
                                    int width);

// Where an added entry goes from the keyboard: halfway between the selected
// marker and its right neighbour in MarkerOrder, or its left neighbour when
// it is the rightmost.
//   0, 0.5, 1 with 0.5 selected -> 0.75; with 1 selected -> 0.75; 0 selected -> 0.25
double InsertValue(const std::vector<Marker>& markers, std::size_t selected);

// Paints the markers of a widget of `size`; the selected one raised and
// underlined, with a focus frame when `focused`.
void PaintMarkers(QPainter& painter, QSize size, const std::vector<Marker>& markers,
                  std::optional<std::size_t> selected, bool focused);

class ColourMapMarkers : public QWidget {
    Q_OBJECT
public:
    explicit ColourMapMarkers(QWidget* parent = nullptr);
    ~ColourMapMarkers() override;
    ColourMapMarkers(const ColourMapMarkers&) = delete;
    ColourMapMarkers& operator=(const ColourMapMarkers&) = delete;

    const std::vector<Marker>& markers() const { return markers_; }
    std::optional<std::size_t> selected() const { return selected_; }
    // Both repaint and tell a screen reader.
    void setMarkers(std::vector<Marker> markers, std::optional<std::size_t> selected);

    // The strip's width plus the insets either side; kMarkerHeight high.
    void setTrackWidth(int width);
    int trackWidth() const { return width() - 2 * kMarkerInset; }
    QSize sizeHint() const override;
    // The widget's column of a value, and the marker's screen area.
    int columnOf(double value) const;
    QRect markerRect(std::size_t index) const;

signals:
    void selectRequested(std::size_t index);
    void moveRequested(std::size_t index, double value);
    void addRequested(double value);
    void removeRequested(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void step(int direction);
    void moveBy(double amount);
    std::vector<Marker> markers_;
    std::optional<std::size_t> selected_;
    int trackWidth_ = 256;
    // Columns between the pointer and the tip of the marker being dragged.
    std::optional<int> grab_;

    friend class ColourMapMarkersAccessible;
};

namespace detail {
// Qt's accessibility asks this factory for the markers' interface; installed
// with the first markers widget (ColourMapMarkersAccessible.cpp).
void InstallMarkersAccessibility();
// Tells a screen reader which marker is selected and that the list changed.
void AnnounceMarkers(ColourMapMarkers* markers);
}  // namespace detail

}  // namespace tk
