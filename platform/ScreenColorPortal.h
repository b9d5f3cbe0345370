#pragma once
// The desktop portal's colour pick (org.freedesktop.portal.Screenshot's
// PickColor, from its version 2) over the session bus. Every call is
// asynchronous and bounded by kCallTimeoutMs: the answers come back as
// signals, the program never waits on the portal.
//
// Any client on the session bus can send a Response to a request's path,
// which anyone can foresee. A pick takes an answer only
// - from the portal: the unique name that owns its well-known name when the
//   pick starts (GetNameOwner) and that replies to PickColor. A pick started
//   while no one owns the name, or whose name changes hands before the
//   reply, ends without a colour;
// - at its request's path: the one its handle token names until the reply
//   gives the handle, then that one. It listens before it asks, as the
//   portal may answer ahead of its reply; each pick of the process has a
//   token of its own;
// - once: the first answer ends the pick, any after it is dropped.
// A colour is three components, each a number in 0..1 give or take
// kComponentSlack, rounded to the nearest byte; an answer with any other
// (NaN, infinite, negative, above 1) ends the pick without a colour.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class QDBusMessage;
class QDBusPendingCall;
class QDBusPendingCallWatcher;

namespace platform {

class ScreenColorPortal : public QObject {
    Q_OBJECT
public:
    // How far outside 0..1 a picked component may stray and still count as
    // 0 or 1: rounding, a fortieth of a byte step.
    static constexpr double kComponentSlack = 1e-4;
    // A portal started on demand answers well within this; one that does
    // not answer at all must not leave the dialog waiting for ever.
    static constexpr int kCallTimeoutMs = 10000;

    explicit ScreenColorPortal(QObject* parent = nullptr);
    ~ScreenColorPortal() override;

    // Asks whether the portal offers the pick; answers with offered(): yes
    // only for a version property of the declared type, uint32, of at least 2.
    void probe();
    // Lets the user pick a colour on the screen, the portal's dialog placed
    // over parentWindow ("x11:<hex id>", or empty when there is none to name).
    void pick(const QString& parentWindow);
    // Withdraws a pick in progress; its answer, if any, is dropped.
    void cancel();

signals:
    void offered(bool yes);
    void picked(const QColor& colour);
    void pickEnded();  // after picked(), a cancel or a failure

private slots:
    void respond(uint code, const QVariantMap& results, const QDBusMessage& message);

private:
    void ask(const QString& portal, const QString& parentWindow);
    // Runs then with the call's answer unless the pick is withdrawn first.
    void await(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then);
    bool withdraw();  // whether a pick was in progress
    void listen();
    void end();

    QString portal_;  // unique bus name of the portal answering the pick
    QString request_;  // object path of the pick in progress
    QDBusPendingCallWatcher* pending_ = nullptr;  // the pick's call in flight
};

}  // namespace platform
