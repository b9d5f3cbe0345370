#pragma once
// The desktop portal's colour pick (org.freedesktop.portal.Screenshot's
// PickColor, from its version 2) over the session bus. Every call is
// asynchronous and bounded: the answers come back as signals, the program
// never waits on the portal.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusPendingCallWatcher;

namespace platform {

class ScreenColorPortal : public QObject {
    Q_OBJECT
public:
    explicit ScreenColorPortal(QObject* parent = nullptr);
    ~ScreenColorPortal() override;

    // Asks whether the portal offers the pick; answers with offered().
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
    void respond(uint code, const QVariantMap& results);

private:
    bool withdraw();  // whether a pick was in progress
    void listen(const QString& request);
    void stopListening();
    void end();

    QString request_;  // object path of the pick in progress
    QDBusPendingCallWatcher* pending_ = nullptr;
    int serial_ = 0;
};

}  // namespace platform
