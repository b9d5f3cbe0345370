#pragma once
// The desktop portal's colour pick (org.freedesktop.portal.Screenshot's
// PickColor, from its version 2) over the session bus. Every call is
// asynchronous and bounded: the answers come back as signals, the program
// never waits on the portal.
//
// Any client on the session bus can send a Response to a request's path,
// which is easy to foresee. A pick believes only the connection that owns
// the portal's name when the pick starts (GetNameOwner) and that replies to
// PickColor; a pick whose name changed hands in between ends without a
// colour, and so does one started while no one owns the name. It takes the
// answer only at its request's path (the one its handle token names, heard
// from before the call since the portal may answer ahead of its reply, or
// the handle the reply gives), each pick of the process a path of its own,
// and only once: the first answer ends the pick, any after it is dropped.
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
    void listen(const QString& request);
    void stopListening();
    void end();

    QString portal_;  // unique bus name of the portal answering the pick
    QString request_;  // object path of the pick in progress
    QDBusPendingCallWatcher* pending_ = nullptr;  // the pick's call in flight
};

}  // namespace platform
