// Stands in for the desktop portal's colour pick on a private session bus.
//
//   stand-in-portal [--version N] ANSWER...
//
// Each PickColor takes the next ANSWER: "r,g,b" (0..1 each) picks that colour
// (any other count of numbers is sent as a colour of that many), "none" is a
// success without a colour, "cancel" a user who cancels (response 1), "fail"
// a failed pick (2), "hold" never answers. Prints "ready" once it owns the portal's name, then
// "version" per read of its version, "pick <parent_window> <handle_token>"
// per PickColor ("-" for no parent) and "close <handle>" per Request.Close.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class Request : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit Request(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}
public slots:
    void Close() { Say(QStringLiteral("close ") + path_); }

private:
    QString path_;
};

class Screenshot : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version CONSTANT)
public:
    Screenshot(uint version, QStringList answers) : version_(version), answers_(std::move(answers)) {}
    uint version() const
    {
        Say(QStringLiteral("version"));
        return version_;
    }

public slots:
    QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& call)
    {
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QString sender = call.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
        Say(QStringLiteral("pick %1 %2").arg(parentWindow.isEmpty() ? QStringLiteral("-") : parentWindow, token));
        QDBusConnection::sessionBus().registerObject(path, new Request(path, this), QDBusConnection::ExportAllSlots);

        const QString answer = answers_.isEmpty() ? QStringLiteral("fail") : answers_.takeFirst();
        if (answer != QLatin1String("hold")) {
            // After this call's reply, as a portal answers once the user is done.
            QTimer::singleShot(0, this, [=] { respond(call.service(), path, answer); });
        }
        return QDBusObjectPath(path);
    }

private:
    static void respond(const QString& client, const QString& path, const QString& answer)
    {
        uint code = 2;
        QVariantMap results;
        bool number = false;
        answer.section(QLatin1Char(','), 0, 0).toDouble(&number);
        if (answer == QLatin1String("cancel")) {
            code = 1;
        } else if (answer == QLatin1String("none")) {
            code = 0;
        } else if (number || answer.startsWith(QLatin1String("nan"))) {
            code = 0;
            QDBusArgument colour;
            colour.beginStructure();
            for (const QString& component : answer.split(QLatin1Char(','))) {
                colour << component.toDouble();
            }
            colour.endStructure();
            results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
        }
        QDBusMessage response = QDBusMessage::createTargetedSignal(
            client, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        QDBusConnection::sessionBus().send(response);
        QDBusConnection::sessionBus().unregisterObject(path);
    }

    uint version_;
    QStringList answers_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList answers = QCoreApplication::arguments().mid(1);
    uint version = 2;
    if (answers.size() >= 2 && answers[0] == QLatin1String("--version")) {
        version = answers[1].toUInt();
        answers = answers.mid(2);
    }
    Screenshot screenshot(version, answers);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPortalPath, &screenshot,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "stand-in-portal: cannot take the portal's name\n");
        return 1;
    }
    Say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "StandInPortal.moc"
