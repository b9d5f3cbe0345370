#pragma once
// A control colours are dragged from and dropped on, as between Qt and KDE
// programs, and what another program offers as a colour, by a drop or on the
// clipboard. A click on the control still does what it did: a drag starts only
// once the left button has moved the platform's drag distance, and right
// clicks are left to the control.

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRgba64>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <system_error>

class QMimeData;
class QWidget;

namespace tk {

// What another program offers: its text, and its colour when it offers
// application/x-color (four 16-bit values, red, green, blue, alpha, as Qt,
// KDE and GTK write them). Either may be missing, or both. The text is read
// from any type Qt's own text drops take, on X11 and on Wayland: text/plain,
// text/plain;charset=utf-8 (however spelt; all that GTK 4 and browsers offer
// on Wayland), UTF8_STRING, and STRING or TEXT as Latin-1; a file's address
// is no text here.
struct ColourOffer {
    std::optional<QString> text;
    std::optional<QRgba64> colour;
};

ColourOffer OfferOf(const QMimeData* data);  // nullptr: nothing offered
ColourOffer ClipboardOffer();  // the clipboard's (not the primary selection's), read by Qt

// A read of the clipboard that cannot hold up the window: fetch(receiver,
// maxBytes, done) starts it and returns; done(data, failure) comes later on
// the receiver's thread (or at once), as platform::ClipboardReader reports:
// data with the types fetched, or nullptr and std::errc::message_size (more
// than maxBytes of text), std::errc::timed_out (the owner did not answer in
// time) or std::errc::function_not_supported (only Qt can read it here).
using ClipboardFetch = std::function<void(QObject* receiver, qsizetype maxBytes,
                                          std::function<void(const QMimeData* data, std::errc failure)> done)>;
// Set once at start-up; without it (offscreen) Qt's own read serves.
void FetchClipboardWith(ClipboardFetch fetch);

// What a read of the clipboard came to: the offer, or why there is none
// (std::errc::message_size, std::errc::timed_out).
struct ClipboardRead {
    std::errc failure {};
    ColourOffer offer;
};
// Reads the clipboard's offer through the fetch set, else through Qt (which
// waits as long as the owner takes, on the window's thread). A text longer
// than maxBytes in UTF-8 fails with message_size either way. done is called
// once, on the receiver's thread, never after the receiver is gone; with
// Qt's read before this returns.
void ReadClipboardOffer(QObject* receiver, qsizetype maxBytes, std::function<void(const ClipboardRead&)> done);

// A read of a drop under way that cannot hold up the window for long:
// fetch(into, maxBytes) fills `into` with what the drop offers and returns {},
// or fails as ClipboardFetch's done does (function_not_supported: only Qt
// can read this drop). Set once at start-up; without it Qt reads the drop.
using DropFetch = std::function<std::errc(QMimeData* into, qsizetype maxBytes)>;
void FetchDropsWith(DropFetch fetch);

// What a drag from the well carries: the colour as application/x-color and
// the text as plain text.
struct ColourDrag {
    QColor colour;
    QString text;
};

class ColourWell : public QObject {
    Q_OBJECT
public:
    // Lives as the well's child. content() is asked when a drag starts;
    // without it the well only takes drops, and the left button's moves are
    // left to the control.
    ColourWell(QWidget* well, std::function<ColourDrag()> content);

    // Where the last drop reported by dropped() or dropFailed() landed, in
    // the well's coordinates.
    QPoint dropPosition() const { return dropPosition_; }

    // The most text, in UTF-8 bytes, a drop is read for; a longer one fails
    // with message_size. No limit unless set.
    void setMaxTextBytes(qsizetype bytes) { maxTextBytes_ = bytes; }

signals:
    // A drop offering text or a colour. Emitted once the drop has ended, so
    // that a box it opens does not hold up the program the drag came from;
    // drops of the well's own drags are not reported.
    void dropped(const tk::ColourOffer& offer);
    // A drop whose offer could not be read: std::errc::message_size (more
    // text than setMaxTextBytes allows) or std::errc::timed_out (the source
    // did not answer in time). The drop is refused; reported as dropped is.
    void dropFailed(std::errc failure);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag();

    QWidget* well_;
    std::function<ColourDrag()> content_;
    std::optional<QPoint> pressedAt_;
    QPoint dropPosition_;
    qsizetype maxTextBytes_ = std::numeric_limits<qsizetype>::max();
};

}  // namespace tk
