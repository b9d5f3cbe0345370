/*
 * Paints a colour map over a checker and converts between pixel columns and map values.
 * ColourMapPicture samples the map once per column, lays each sample over both greys and builds
 * the image from two prepared pixel rows. The widget keeps only a map and a light; changing either
 * rebuilds the accessible description and requests a repaint, which draws the picture afresh at
 * the current size. A left double click passes through ValueAtColumn and leaves as a signal.
 */
#include "toolkit/ColourMapStrip.h"

#include "logic/ColourMapText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tk {

namespace {

QRgb Pixel(const logic::Rgb& colour, logic::Light light)
{
    return qRgb(logic::StoredByte(colour.red, light), logic::StoredByte(colour.green, light),
                logic::StoredByte(colour.blue, light));
}

// A checker grey as the scene writes it: the same number as a channel of the map.
logic::Rgb CheckerGrey(int channel, logic::Light light)
{
    const logic::Rgbft grey = logic::ColourNumbers({channel, channel, channel}, light);
    return {grey.red, grey.green, grey.blue};
}

}  // namespace

QImage ColourMapPicture(const logic::ColourMap& map, logic::Light light, QSize size)
{
    // Leaves early so that the division by width below never meets zero.
    if (size.isEmpty())
        return {};
    const int width = size.width();
    const logic::Rgb pale = CheckerGrey(kCheckerLight, light);
    const logic::Rgb dark = CheckerGrey(kCheckerDark, light);
    // Each column over either grey; a row of squares is one of two pixel rows.
    std::vector<QRgb> rows[2] = {std::vector<QRgb>(static_cast<std::size_t>(width)),
                                 std::vector<QRgb>(static_cast<std::size_t>(width))};
    for (int i = 0; i < width; ++i) {
        // Samples column centres: width 4 reads the map at 0.125, 0.375, 0.625 and 0.875.
        const logic::Rgbft colour = map.At((i + 0.5) / width, light);
        const QRgb overLight = Pixel(logic::Composite(colour, pale), light);
        const QRgb overDark = Pixel(logic::Composite(colour, dark), light);
        // Columns 0 to 7 start on the light grey, 8 to 15 on the dark; the second row swaps them.
        const bool lightFirst = (i / kCheckerSquare) % 2 == 0;
        rows[0][static_cast<std::size_t>(i)] = lightFirst ? overLight : overDark;
        rows[1][static_cast<std::size_t>(i)] = lightFirst ? overDark : overLight;
    }
    QImage image(size, QImage::Format_RGB32);
    // Copied line by line through scanLine; Format_RGB32 stores one QRgb per pixel, so the row's
    // bytes fit as they are.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), rows[(y / kCheckerSquare) % 2].data(), sizeof(QRgb) * rows[0].size());
    return image;
}

double ValueAtColumn(int x, int width)
{
    // Widths below 2 must be caught here, as width - 1 is the divisor below.
    if (width < 2 || x <= 0)
        return 0.0;
    if (x >= width - 1)
        return 1.0;
    const double scale = std::pow(10.0, kPointerDecimals);
    // Column 10 of 256: 10 * 1000 / 255 = 39.2, rounded to 39, gives 0.039.
    return std::round(x * scale / (width - 1)) / scale;
}

int ColumnOfValue(double value, int width)
{
    // The reverse: 0.039 * 255 = 9.945 rounds to column 10. A width of 0 gives column 0.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * std::max(0, width - 1)));
}

ColourMapStrip::ColourMapStrip(const logic::ColourMap& map, QWidget* parent) : QWidget(parent), map_(map)
{
    setAccessibleName(QStringLiteral("カラーマップ"));
    // Every pixel is painted: nothing behind needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    describe();
}

void ColourMapStrip::setMap(const logic::ColourMap& map)
{
    map_ = map;
    // Must follow the assignment, since describe() reads the stored map and light.
    describe();
    update();
}

void ColourMapStrip::setLight(logic::Light light)
{
    light_ = light;
    describe();
    update();
}

QSize ColourMapStrip::sizeHint() const { return {256, 3 * kCheckerSquare}; }

QSize ColourMapStrip::minimumSizeHint() const { return {2 * kCheckerSquare, kCheckerSquare}; }

void ColourMapStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, ColourMapPicture(map_, light_, size()));
}

void ColourMapStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked(ValueAtColumn(event->position().toPoint().x(), width()));
}

void ColourMapStrip::describe()
{
    setAccessibleDescription(QString::fromStdString(logic::ColourMapText(map_, light_)));
}

}  // namespace tk
