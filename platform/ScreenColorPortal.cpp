#include "platform/ScreenColorPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// A component as a byte, as Qt's own picker reads the screen; none when it
// is no number in 0..1 give or take the slack.
std::optional<int> Byte(double unit)
{
    constexpr double kSlack = ScreenColorPortal::kComponentSlack;
    if (!(unit >= -kSlack && unit <= 1.0 + kSlack)) {
        return std::nullopt;  // also NaN
    }
    return static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// "color" as (ddd), each component to the nearest byte. Invalid when absent
// or malformed.
QColor PortalColour(const QVariantMap& results)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return {};
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        return {};
    }
    double r = 0;
    double g = 0;
    double b = 0;
    argument.beginStructure();
    argument >> r >> g >> b;
    argument.endStructure();
    const std::optional<int> red = Byte(r);
    const std::optional<int> green = Byte(g);
    const std::optional<int> blue = Byte(b);
    if (!red || !green || !blue) {
        return {};
    }
    return QColor(*red, *green, *blue);
}

}  // namespace

ScreenColorPortal::ScreenColorPortal(QObject* parent) : QObject(parent) {}

ScreenColorPortal::~ScreenColorPortal() { withdraw(); }

void ScreenColorPortal::probe()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        emit offered(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kScreenshot << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        // The version is declared uint32; any other type is no version at
        // all, not one to convert (a string "2", an int32 -1).
        QVariant version;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("v")) {
            version = reply.arguments().constFirst().value<QDBusVariant>().variant();
        }
        emit offered(version.metaType() == QMetaType::fromType<uint>() && version.toUInt() >= 2);
    });
}

void ScreenColorPortal::pick(const QString& parentWindow)
{
    withdraw();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        emit pickEnded();
        return;
    }
    // Any client can send a Response to a request's path; only the
    // connection that owns the portal's name is believed, so find it first.
    QDBusMessage owner = QDBusMessage::createMethodCall(kBus, kBusPath, kBus, QStringLiteral("GetNameOwner"));
    owner << kService;
    await(bus.asyncCall(owner, kCallTimeoutMs), [this, parentWindow](const QDBusMessage& reply) {
        const QString portal = reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("s")
                                   ? reply.arguments().constFirst().toString()
                                   : QString();
        if (portal.isEmpty()) {
            end();
            emit pickEnded();
            return;
        }
        ask(portal, parentWindow);
    });
}

void ScreenColorPortal::ask(const QString& portal, const QString& parentWindow)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    portal_ = portal;
    // The portal names the request after our bus name and this token.
    // Listening before asking means no answer can come too early. Each pick
    // of the process its own path, so that no late answer meets a pick that
    // takes it for its own.
    static int serial = 0;
    const QString token = QStringLiteral("povcolor%1").arg(++serial);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    request_ = QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);
    listen();

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("PickColor"));
    call << parentWindow << QVariantMap {{QStringLiteral("handle_token"), token}};
    await(bus.asyncCall(call, kCallTimeoutMs), [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            end();
            emit pickEnded();
            return;
        }
        if (reply.service() != portal_) {
            // The name changed hands since it was looked up: its new owner's
            // answer would not be heard.
            withdraw();
            emit pickEnded();
            return;
        }
        // Portals older than the handle_token option choose their own path.
        const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        if (!handle.isEmpty()) {
            request_ = handle;
        }
    });
}

void ScreenColorPortal::await(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then)
{
    pending_ = new QDBusPendingCallWatcher(call, this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this,
            [this, then = std::move(then)](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                if (watcher != pending_) {
                    return;  // withdrawn meanwhile
                }
                pending_ = nullptr;
                then(watcher->reply());
            });
}

void ScreenColorPortal::cancel()
{
    if (withdraw()) {
        emit pickEnded();
    }
}

bool ScreenColorPortal::withdraw()
{
    if (pending_ == nullptr && request_.isEmpty()) {
        return false;
    }
    if (!request_.isEmpty()) {
        // Closes the portal's picker too; harmless if it has not opened yet.
        QDBusConnection::sessionBus().send(
            QDBusMessage::createMethodCall(portal_, request_, kRequest, QStringLiteral("Close")));
    }
    end();
    return true;
}

void ScreenColorPortal::respond(uint code, const QVariantMap& results, const QDBusMessage& message)
{
    if (message.service() != portal_) {
        return;  // another client's word, not the portal's
    }
    // Signals already queued when the first answer ended the pick still
    // arrive after it: only the pick in progress, at its own path, counts.
    if (request_.isEmpty() || message.path() != request_) {
        return;
    }
    // 0 picked, 1 cancelled by the user, 2 failed.
    const QColor colour = code == 0 ? PortalColour(results) : QColor();
    end();
    if (colour.isValid()) {
        emit picked(colour);
    }
    emit pickEnded();
}

void ScreenColorPortal::listen()
{
    // The portal's alone: the bus filters broadcasts by sender, but a
    // Response sent to us alone gets through whoever sent it; respond() checks.
    // At any path, respond() checks that too: a portal that chooses its own
    // may answer right after its reply, before the path is known here.
    QDBusConnection::sessionBus().connect(portal_, QString(), kRequest, QStringLiteral("Response"), this,
                                          SLOT(respond(uint, QVariantMap, QDBusMessage)));
}

void ScreenColorPortal::end()
{
    pending_ = nullptr;
    if (!request_.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(portal_, QString(), kRequest, QStringLiteral("Response"), this,
                                                 SLOT(respond(uint, QVariantMap, QDBusMessage)));
        request_.clear();
    }
}

}  // namespace platform
