#pragma once
// Reads another program's clipboard without letting that program decide how
// long the window waits: Qt's own read blocks the window's thread for as long
// as the owner takes (about 10 s for an owner that never answers on X11, for
// ever for one that trickles on Wayland) and fetches all it is sent.

#include <QtGlobal>

#include <functional>
#include <system_error>

class QMimeData;
class QObject;

namespace platform {

// The longest a read takes, whatever the owner does; a read still going then
// ends with std::errc::timed_out and whatever came late is dropped.
inline constexpr int kClipboardReadDeadlineMs = 1200;
// The longest application/x-color read (four 16-bit values, or a name).
inline constexpr qsizetype kMaxColourBytes = 64;

// Called once per read, on the receiver's thread through its event loop (or
// at once where the read needs no waiting), never after the receiver is gone.
//   data     the types fetched, under the names the owner offered them: one
//            text type (on X11 UTF8_STRING, else text/plain;charset=utf-8,
//            STRING, TEXT, asked in turn when the owner names no targets; on
//            Wayland text/plain;charset=utf-8 however spelt, else text/plain,
//            UTF8_STRING, STRING, TEXT), and application/x-color when offered;
//            no types when nobody owns the clipboard or it offers neither;
//            nullptr when the read failed
//   failure  {} when data is there; std::errc::message_size when the text
//            offered is longer than maxBytes (nothing beyond maxBytes + 4 is
//            fetched); std::errc::timed_out when the owner did not finish
//            within kClipboardReadDeadlineMs; std::errc::function_not_supported
//            when the display offers no way to read it but Qt's (the caller
//            reads through QClipboard then)
using ClipboardReadDone = std::function<void(const QMimeData* data, std::errc failure)>;

// read(receiver, maxBytes, done) starts a read and returns at once.
using ClipboardReader = std::function<void(QObject* receiver, qsizetype maxBytes, ClipboardReadDone done)>;

// Call once, after the application object exists. On X11, and under
// XWayland, the reader asks the CLIPBOARD's owner on an X connection and a
// window of its own, on a thread of its own: TARGETS, then the text type and
// application/x-color; a text in pieces (INCR) is taken piece by piece up to
// maxBytes. Natively on Wayland it reads the selection through the
// compositor's data-control protocol (sway, KWin), on a Wayland connection of
// its own, from a pipe; where the compositor has none (GNOME's mutter,
// weston) every read ends with function_not_supported. The program's own
// copy is read from Qt at once. Elsewhere (offscreen) it returns an empty
// reader: Qt's read is the only one.
//   reader(form, 4 * 32767, done) with "color rgb<1, 0, 0>" from xclip
//       -> done({UTF8_STRING: "color rgb<1, 0, 0>"}, {})
//   an owner that never answers, or sends 8 bytes a second -> done(nullptr, timed_out) after 1.2 s
//   an owner of 100 MB -> done(nullptr, message_size) after the first piece
// At the program's end a read still going is given up and its thread joined.
// Only the X server or the compositor could hold the thread longer: their
// replies (atoms, properties, the selection's owner) are waited for plainly.
ClipboardReader PrepareClipboardReading();

// read(into, maxBytes) fetches what an XDND drop under way offers into `into`,
// as the clipboard reader does (the same types, limits and failures), from
// XdndSelection at the drop's time, waiting on the calling thread: the drop
// must be read before it ends, as the source may let its data go then.
using DropReader = std::function<std::errc(QMimeData* into, qsizetype maxBytes)>;

// Call once, after the application object exists. On X11 and under XWayland
// it watches for the program's drops (their time, which Qt keeps to itself);
// elsewhere it returns an empty reader (natively on Wayland a drop's offer is
// Qt's alone, read by Qt). The reader says function_not_supported until a
// drop came. The window waits for it (the drop must end after its read), at
// most kClipboardReadDeadlineMs.
//   a drag source that never answers -> timed_out after 1.2 s (Qt's own
//   read waited 5 s)
DropReader PrepareDropReading();

}  // namespace platform
