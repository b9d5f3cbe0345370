#include "toolkit/ColourWell.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tk {
namespace {

constexpr const char* kColourType = "application/x-color";
// The square that follows the pointer while a colour is dragged.
constexpr int kDragImageSize = 24;

// "text/plain;charset=utf-8" in any case, with or without a space before
// the parameter: all that GTK 4 and browsers offer on Wayland.
bool IsUtf8Text(QStringView format)
{
    const qsizetype semicolon = format.indexOf(u';');
    if (semicolon < 0 || format.first(semicolon).trimmed().compare(u"text/plain", Qt::CaseInsensitive) != 0)
        return false;
    const QStringView parameter = format.sliced(semicolon + 1).trimmed();
    return parameter.compare(u"charset=utf-8", Qt::CaseInsensitive) == 0 ||
           parameter.compare(u"charset=\"utf-8\"", Qt::CaseInsensitive) == 0;
}

// The text of an offer, from the types Qt's own text drops read: plain text
// as Qt's platform plugins map it (xcb turns UTF8_STRING, STRING and TEXT
// into text/plain; Wayland takes text/plain;charset=utf-8 for it), UTF-8 text
// under any spelling of its type, and the X11 names as a Wayland program may
// offer them itself. Not a file's address, which QMimeData::hasText() also
// counts. nullopt when no text is offered.
std::optional<QString> TextOf(const QMimeData& data)
{
    const QStringList formats = data.formats();
    for (const QString& format : formats)
        if (IsUtf8Text(format))
            return QString::fromUtf8(data.data(format));
    if (data.hasFormat(QStringLiteral("text/plain")))
        return data.text();
    if (formats.contains(QStringLiteral("UTF8_STRING")))
        return QString::fromUtf8(data.data(QStringLiteral("UTF8_STRING")));
    // ICCCM: STRING is Latin-1, and Qt reads TEXT as such too.
    for (const QString& format : {QStringLiteral("STRING"), QStringLiteral("TEXT")})
        if (formats.contains(format))
            return QString::fromLatin1(data.data(format));
    return std::nullopt;
}

// The same question without fetching the text, while a drag only passes over.
bool HasText(const QMimeData& data)
{
    if (data.hasFormat(QStringLiteral("text/plain")))
        return true;
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString& format) {
        return IsUtf8Text(format) || format == u"UTF8_STRING" || format == u"STRING" || format == u"TEXT";
    });
}

bool OffersSomething(const QMimeData* data)
{
    return data != nullptr && (HasText(*data) || data->hasFormat(QString::fromLatin1(kColourType)));
}

QPixmap DragImage(const QColor& colour, qreal ratio)
{
    QPixmap image(QSize(kDragImageSize, kDragImageSize) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, kDragImageSize - 1, kDragImageSize - 1);
    return image;
}

// Another program's application/x-color is four native-endian 16-bit values
// (Qt and KDE on X11, GTK); Qt on Wayland sends the colour's "#rrggbb" name,
// and a drag within the program carries the QColor itself, both of which Qt's
// colorData() turns into a QColor. Anything else is no colour.
std::optional<QRgba64> ColourOf(const QMimeData& data)
{
    const QByteArray bytes = data.data(QString::fromLatin1(kColourType));
    if (bytes.size() == static_cast<qsizetype>(4 * sizeof(quint16))) {
        std::array<quint16, 4> v {};
        std::memcpy(v.data(), bytes.constData(), sizeof v);
        return QRgba64::fromRgba64(v[0], v[1], v[2], v[3]);
    }
    const QVariant value = data.colorData();
    if (value.metaType() == QMetaType::fromType<QColor>() && value.value<QColor>().isValid())
        return value.value<QColor>().rgba64();
    return std::nullopt;
}

}  // namespace

ColourOffer OfferOf(const QMimeData* data)
{
    ColourOffer offer;
    if (data == nullptr)
        return offer;
    offer.text = TextOf(*data);
    if (data->hasFormat(QString::fromLatin1(kColourType)))
        offer.colour = ColourOf(*data);
    return offer;
}

ColourOffer ClipboardOffer() { return OfferOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)); }

namespace {

ClipboardFetch& Fetch()
{
    static ClipboardFetch fetch;
    return fetch;
}

// The offer of what was fetched, or message_size for a text that is longer
// than maxBytes once in UTF-8 (a Latin-1 STRING grows so).
ClipboardRead ReadOf(const QMimeData* data, qsizetype maxBytes)
{
    ClipboardRead read;
    read.offer = OfferOf(data);
    if (read.offer.text && read.offer.text->toUtf8().size() > maxBytes)
        return {std::errc::message_size, {}};
    return read;
}

}  // namespace

void FetchClipboardWith(ClipboardFetch fetch) { Fetch() = std::move(fetch); }

namespace {

DropFetch& DropFetcher()
{
    static DropFetch fetch;
    return fetch;
}

}  // namespace

void FetchDropsWith(DropFetch fetch) { DropFetcher() = std::move(fetch); }

void ReadClipboardOffer(QObject* receiver, qsizetype maxBytes, std::function<void(const ClipboardRead&)> done)
{
    const auto byQt = [maxBytes, done] {
        done(ReadOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard), maxBytes));
    };
    if (!Fetch()) {
        byQt();
        return;
    }
    Fetch()(receiver, maxBytes, [maxBytes, done, byQt](const QMimeData* data, std::errc failure) {
        if (failure == std::errc::function_not_supported)
            byQt();
        else if (failure != std::errc {})
            done({failure, {}});
        else
            done(ReadOf(data, maxBytes));
    });
}

ColourWell::ColourWell(QWidget* well, std::function<ColourDrag()> content)
    : QObject(well), well_(well), content_(std::move(content))
{
    well->setAcceptDrops(true);
    well->installEventFilter(this);
}

bool ColourWell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != well_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && content_)
            pressedAt_ = press->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (pressedAt_ && (move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            pressedAt_.reset();
            startDrag();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() != well_ && OffersSomething(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == well_ || !OffersSomething(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        dropPosition_ = drop->position().toPoint();
        // The data is only there while the drop lasts.
        ClipboardRead read;
        QMimeData fetched;
        const std::errc failure =
            DropFetcher() ? DropFetcher()(&fetched, maxTextBytes_) : std::errc::function_not_supported;
        if (failure == std::errc::function_not_supported)
            read = ReadOf(drop->mimeData(), maxTextBytes_);
        else if (failure == std::errc {})
            read = ReadOf(&fetched, maxTextBytes_);
        else
            read.failure = failure;
        if (read.failure != std::errc {}) {
            drop->ignore();
            QTimer::singleShot(0, this, [this, failed = read.failure] { emit dropFailed(failed); });
            return true;
        }
        const ColourOffer offer = read.offer;
        drop->acceptProposedAction();
        QTimer::singleShot(0, this, [this, offer] { emit dropped(offer); });
        return true;
    }
    default:
        return false;
    }
}

void ColourWell::startDrag()
{
    const ColourDrag content = content_();
    auto* data = new QMimeData;
    data->setColorData(content.colour);
    data->setText(content.text);
    auto* drag = new QDrag(well_);
    drag->setMimeData(data);
    drag->setPixmap(DragImage(content.colour, well_->devicePixelRatioF()));
    drag->setHotSpot(QPoint(kDragImageSize / 2, kDragImageSize / 2));
    drag->exec(Qt::CopyAction);
}

}  // namespace tk
