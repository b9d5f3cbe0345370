// Stands in for the desktop portal's colour pick on a private session bus.
//
//   stand-in-portal [--version [TYPE:]N] ANSWER...
//
// Each PickColor takes the next ANSWER: one or more responses joined by "+",
// sent back to back as a portal that answers twice would. A response is
// "r,g,b" (0..1 each, nan and inf read as such) that picks that colour (any
// other count of numbers is sent as a colour of that many), "none" a success
// without a colour, "cancel" a user who cancels (response 1), "fail" a failed
// pick (2). Before them, any of these prefixes:
//   early:     answers before the call's reply, the race the portal API has;
//   wait:      answers once a line arrives on standard input, one per line;
//   own-path:  at a request path of its own choosing, as portals older than
//              the handle_token option do.
// "hold" never answers.
// --version N is the Screenshot interface's version as declared (uint32);
// TYPE:N sends it as that D-Bus type instead: s, i, x, t or d.
//
// Prints "ready" once it owns the portal's name, then "version" per read of
// its version, "pick <parent_window> <handle_token>" per PickColor ("-" for
// no parent), "close <handle>" per Request.Close and "answered <handle>" once
// it has sent an answer that waited.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The version as given: N alone is the declared uint32.
std::optional<QVariant> Version(const QString& given)
{
    const QString type = given.contains(QLatin1Char(':')) ? given.section(QLatin1Char(':'), 0, 0) : QStringLiteral("u");
    const QString number = given.section(QLatin1Char(':'), -1);
    bool ok = false;
    QVariant version;
    if (type == QLatin1String("u")) {
        version = number.toUInt(&ok);
    } else if (type == QLatin1String("i")) {
        version = number.toInt(&ok);
    } else if (type == QLatin1String("x")) {
        version = number.toLongLong(&ok);
    } else if (type == QLatin1String("t")) {
        version = number.toULongLong(&ok);
    } else if (type == QLatin1String("d")) {
        version = number.toDouble(&ok);
    } else if (type == QLatin1String("s")) {
        version = number;
        ok = true;
    }
    return ok ? std::optional(version) : std::nullopt;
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
    // QVariant, so that the version goes out as whatever type it was given.
    Q_PROPERTY(QVariant version READ version CONSTANT)
public:
    Screenshot(QVariant version, QStringList answers) : version_(std::move(version)), answers_(std::move(answers))
    {
        connect(&input_, &QSocketNotifier::activated, this, &Screenshot::release);
    }
    QVariant version() const
    {
        Say(QStringLiteral("version"));
        return version_;
    }

public slots:
    QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& call)
    {
        QString answer = answers_.isEmpty() ? QStringLiteral("fail") : answers_.takeFirst();
        bool early = false;
        bool wait = false;
        bool ownPath = false;
        for (;;) {
            if (answer.startsWith(QLatin1String("early:"))) {
                early = true;
            } else if (answer.startsWith(QLatin1String("wait:"))) {
                wait = true;
            } else if (answer.startsWith(QLatin1String("own-path:"))) {
                ownPath = true;
            } else {
                break;
            }
            answer = answer.section(QLatin1Char(':'), 1);
        }

        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QString sender = call.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("%1/request/%2/%3")
                                 .arg(kPortalPath, sender, ownPath ? QStringLiteral("own%1").arg(++ownPaths_) : token);
        Say(QStringLiteral("pick %1 %2").arg(parentWindow.isEmpty() ? QStringLiteral("-") : parentWindow, token));
        QDBusConnection::sessionBus().registerObject(path, new Request(path, this), QDBusConnection::ExportAllSlots);

        const Answer pending {call.service(), path, answer};
        if (answer == QLatin1String("hold")) {
            // never answers
        } else if (early) {
            respond(pending);  // goes out ahead of this call's reply
        } else if (wait) {
            waiting_ << pending;
        } else {
            // After this call's reply, as a portal answers once the user is done.
            QTimer::singleShot(0, this, [pending] { respond(pending); });
        }
        return QDBusObjectPath(path);
    }

private:
    struct Answer {
        QString client;
        QString path;
        QString responses;
    };

    void release()
    {
        char lines[256];
        const ssize_t size = ::read(STDIN_FILENO, lines, sizeof lines);
        if (size <= 0) {
            input_.setEnabled(false);  // end of input: nothing more to release
            return;
        }
        for (const char c : std::string_view(lines, static_cast<size_t>(size))) {
            if (c == '\n' && !waiting_.isEmpty()) {
                const Answer answer = waiting_.takeFirst();
                respond(answer);
                Say(QStringLiteral("answered ") + answer.path);
            }
        }
    }

    static void respond(const Answer& answer)
    {
        for (const QString& response : answer.responses.split(QLatin1Char('+'))) {
            send(answer.client, answer.path, response);
        }
        QDBusConnection::sessionBus().unregisterObject(answer.path);
    }

    static void send(const QString& client, const QString& path, const QString& response)
    {
        uint code = 2;
        QVariantMap results;
        bool number = false;
        response.section(QLatin1Char(','), 0, 0).toDouble(&number);
        if (response == QLatin1String("cancel")) {
            code = 1;
        } else if (response == QLatin1String("none")) {
            code = 0;
        } else if (number) {
            code = 0;
            QDBusArgument colour;
            colour.beginStructure();
            for (const QString& component : response.split(QLatin1Char(','))) {
                colour << component.toDouble();
            }
            colour.endStructure();
            results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
        }
        QDBusMessage message = QDBusMessage::createTargetedSignal(
            client, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        message << code << results;
        QDBusConnection::sessionBus().send(message);
    }

    QVariant version_;
    QStringList answers_;
    QList<Answer> waiting_;
    QSocketNotifier input_ {STDIN_FILENO, QSocketNotifier::Read};
    int ownPaths_ = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList answers = QCoreApplication::arguments().mid(1);
    std::optional<QVariant> version = 2U;
    if (answers.size() >= 2 && answers[0] == QLatin1String("--version")) {
        version = Version(answers[1]);
        answers = answers.mid(2);
    }
    if (!version) {
        std::fprintf(stderr, "stand-in-portal: a version is [u|s|i|x|t|d:]NUMBER\n");
        return 2;
    }
    Screenshot screenshot(*version, answers);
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
