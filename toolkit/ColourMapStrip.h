#pragma once
// The colour-map strip: the map as POV-Ray 3.7 renders
// `pigment { gradient x color_map { … } }` from 0 at the left edge to 1 at
// the right, in front of a checker so that filter and transmit show, in the
// light the user's scene works in (logic::Light). Column i shows the map at
// x = (i + 0.5) / width, as a pixel of a render of the same width does
// (tests/povray/StripTest.cpp compares every pixel with POV-Ray's).

#include "logic/ColourMap.h"

#include <QImage>
#include <QSize>
#include <QWidget>

namespace tk {

// The checker behind the map: squares of kCheckerSquare pixels, the top left
// one light; the channel value of both greys, as the image stores them (in a
// linear-light scene they are `srgb` colours, so they show the same).
inline constexpr int kCheckerSquare = 8;
inline constexpr int kCheckerLight = 204;
inline constexpr int kCheckerDark = 153;

// The strip's picture at `size`, apart from any widget: what paintEvent draws
// and what a marker layer would draw over. An empty size gives a null image.
//   [0 rgbt<1,0,0,1>][1 rgbt<1,0,0,1>]: the checker alone, 204 and 153
//   [0 rgb<1,0,0>][1 rgb<0,0,1>], width 4: columns (223, 0, 32) (159, 0, 96) (96, 0, 159) (32, 0, 223)
QImage ColourMapPicture(const logic::ColourMap& map, logic::Light light, QSize size);

// Where a value lies across a strip `width` pixels wide, and back: 0 at the
// first column, 1 at the last, so that the pointer reaches both ends; a value
// pointed at is rounded to kPointerDecimals decimals (a column of a strip 512
// pixels wide is 0.002 of the map). Columns outside the strip give its ends.
//   width 501: ValueAtColumn 0 -> 0, 250 -> 0.5, 500 -> 1, -3 -> 0, 900 -> 1;
//              ColumnOfValue 0.5 -> 250, 1 -> 500
//   width 512: ValueAtColumn 100 -> 0.196 (100 / 511 = 0.19569…)
inline constexpr int kPointerDecimals = 3;
double ValueAtColumn(int x, int width);
int ColumnOfValue(double value, int width);

class ColourMapStrip : public QWidget {
    Q_OBJECT
public:
    explicit ColourMapStrip(const logic::ColourMap& map, QWidget* parent = nullptr);

    const logic::ColourMap& map() const { return map_; }
    // Both repaint; the accessible description follows (the map as copied).
    void setMap(const logic::ColourMap& map);
    logic::Light light() const { return light_; }
    void setLight(logic::Light light);

    // Three checker squares high, 256 columns wide.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A double click of the left button, at the value under the pointer.
    void doubleClicked(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void describe();
    logic::ColourMap map_;
    logic::Light light_ = logic::Light::AsWritten;
};

}  // namespace tk
