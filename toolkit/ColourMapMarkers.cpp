#include "toolkit/ColourMapMarkers.h"

#include "toolkit/ColourMapStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace tk {

namespace {

// A marker's triangle: the tip on the track's top edge, the base below.
QPainterPath Triangle(int column, int height)
{
    QPainterPath path;
    path.moveTo(column + 0.5, 0.5);
    path.lineTo(column + 0.5 + kMarkerHalfWidth, height - 3.5);
    path.lineTo(column + 0.5 - kMarkerHalfWidth, height - 3.5);
    path.closeSubpath();
    return path;
}

int Column(double value, int width) { return kMarkerInset + ColumnOfValue(value, width - 2 * kMarkerInset); }

double Rounded(double value)
{
    const double steps = std::round(std::clamp(value, 0.0, 1.0) / kFineStep);
    return steps * kFineStep;
}

}  // namespace

std::vector<std::size_t> MarkerOrder(const std::vector<Marker>& markers)
{
    std::vector<std::size_t> order(markers.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    std::stable_sort(order.begin(), order.end(),
                     [&markers](std::size_t a, std::size_t b) { return markers[a].value < markers[b].value; });
    return order;
}

std::optional<std::size_t> MarkerAt(const std::vector<Marker>& markers, std::optional<std::size_t> selected, int x,
                                    int width)
{
    std::optional<std::size_t> nearest;
    int best = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const int distance = std::abs(Column(markers[i].value, width) - x);
        if (distance > kMarkerHalfWidth + 1)
            continue;
        if (!nearest || distance < best || (distance == best && selected == i)) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

double InsertValue(const std::vector<Marker>& markers, std::size_t selected)
{
    const std::vector<std::size_t> order = MarkerOrder(markers);
    const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), selected) - order.begin());
    const std::size_t other = at + 1 < order.size() ? order[at + 1] : order[at - 1];
    return (markers[selected].value + markers[other].value) / 2;
}

void PaintMarkers(QPainter& painter, QSize size, const std::vector<Marker>& markers,
                  std::optional<std::size_t> selected, bool focused)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](std::size_t i, bool raised) {
        const int column = Column(markers[i].value, size.width());
        painter.setPen(QPen(raised ? Qt::black : Qt::darkGray, raised ? 2 : 1));
        painter.setBrush(markers[i].colour);
        painter.drawPath(Triangle(column, size.height()));
        if (raised) {
            painter.fillRect(column - kMarkerHalfWidth, size.height() - 2, 2 * kMarkerHalfWidth + 1, 2, Qt::black);
        }
    };
    // Drawn in the order written, the selected one last so that it shows whole.
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (i != selected)
            draw(i, false);
    }
    if (selected && *selected < markers.size()) {
        draw(*selected, true);
        if (focused) {
            const int column = Column(markers[*selected].value, size.width());
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(column - kMarkerHalfWidth - 1, 0, 2 * kMarkerHalfWidth + 2, size.height() - 1);
        }
    }
}

ColourMapMarkers::ColourMapMarkers(QWidget* parent) : QWidget(parent)
{
    detail::InstallMarkersAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("カラーマップの項目"));
    setFixedSize(sizeHint());
}

ColourMapMarkers::~ColourMapMarkers() = default;

void ColourMapMarkers::setMarkers(std::vector<Marker> markers, std::optional<std::size_t> selected)
{
    markers_ = std::move(markers);
    selected_ = selected && *selected < markers_.size() ? selected : std::nullopt;
    update();
    detail::AnnounceMarkers(this);
}

void ColourMapMarkers::setTrackWidth(int width)
{
    trackWidth_ = width;
    setFixedSize(sizeHint());
}

QSize ColourMapMarkers::sizeHint() const { return {trackWidth_ + 2 * kMarkerInset, kMarkerHeight}; }

int ColourMapMarkers::columnOf(double value) const { return Column(value, width()); }

QRect ColourMapMarkers::markerRect(std::size_t index) const
{
    if (index >= markers_.size())
        return {};
    return {columnOf(markers_[index].value) - kMarkerHalfWidth, 0, 2 * kMarkerHalfWidth + 1, height()};
}

void ColourMapMarkers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintMarkers(painter, size(), markers_, selected_, hasFocus());
}

void ColourMapMarkers::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    const std::optional<std::size_t> hit = MarkerAt(markers_, selected_, x, width());
    if (!hit)
        return;
    grab_ = x - columnOf(markers_[*hit].value);
    if (hit != selected_)
        emit selectRequested(*hit);
}

void ColourMapMarkers::mouseMoveEvent(QMouseEvent* event)
{
    if (!grab_ || !selected_ || !(event->buttons() & Qt::LeftButton))
        return;
    const int column = event->position().toPoint().x() - *grab_ - kMarkerInset;
    const double value = ValueAtColumn(column, trackWidth());
    if (value != markers_[*selected_].value)
        emit moveRequested(*selected_, value);
}

void ColourMapMarkers::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        grab_.reset();
    QWidget::mouseReleaseEvent(event);
}

void ColourMapMarkers::keyPressEvent(QKeyEvent* event)
{
    if (!selected_)
        return QWidget::keyPressEvent(event);
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const double amount = modifiers & Qt::ControlModifier ? kFineStep : kKeyStep;
    switch (event->key()) {
    case Qt::Key_Left:
        if (shift)
            moveBy(-amount);
        else
            step(-1);
        break;
    case Qt::Key_Right:
        if (shift)
            moveBy(amount);
        else
            step(1);
        break;
    case Qt::Key_Home:
        emit selectRequested(MarkerOrder(markers_).front());
        break;
    case Qt::Key_End:
        emit selectRequested(MarkerOrder(markers_).back());
        break;
    case Qt::Key_Insert:
        emit addRequested(Rounded(InsertValue(markers_, *selected_)));
        break;
    case Qt::Key_Delete:
        emit removeRequested(*selected_);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ColourMapMarkers::step(int direction)
{
    const std::vector<std::size_t> order = MarkerOrder(markers_);
    const auto at = std::find(order.begin(), order.end(), *selected_) - order.begin();
    const auto to = at + direction;
    if (to >= 0 && to < static_cast<std::ptrdiff_t>(order.size()))
        emit selectRequested(order[static_cast<std::size_t>(to)]);
}

void ColourMapMarkers::moveBy(double amount)
{
    const double value = Rounded(markers_[*selected_].value + amount);
    if (value != markers_[*selected_].value)
        emit moveRequested(*selected_, value);
}

void ColourMapMarkers::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ColourMapMarkers::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace tk
