// The colour dialog's eyedropper as the session decides it: an X client given
// WAYLAND_DISPLAY is what an XWayland client is, and the stand-in portal on
// the tests' private bus answers PickColor as a desktop's portal does.

#include "../toolkit/Support.h"

#include "platform/ScreenColorPortal.h"
#include "toolkit/ColorDialog.h"
#include "toolkit/Edit.h"
#include "ui/Unit1.h"

#include <QColorDialog>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using ui::TForm1;

void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name().toStdString(); }
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tk {
void PrintTo(ColorDialog::Eyedropper eyedropper, std::ostream* out)
{
    const char* names[] = {"Qt", "Asking", "Portal", "None"};
    *out << names[static_cast<int>(eyedropper)];
}
}  // namespace tk

namespace {

using Eyedropper = tk::ColorDialog::Eyedropper;

// The stand-in portal for as long as it lives, and what it was asked.
class StandIn {
public:
    explicit StandIn(const QStringList& arguments)
    {
        process_.start(QStringLiteral(STAND_IN_PORTAL), arguments);
        EXPECT_TRUE(waitFor(QStringLiteral("ready"))) << "the stand-in portal did not start";
    }
    ~StandIn()
    {
        process_.terminate();
        process_.waitForFinished();
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Its lines after "ready", as far as it has printed them.
    QStringList asked()
    {
        read();
        return lines_.mid(1);
    }
    // Waits until it has printed count lines starting with start.
    bool waitFor(const QString& start, qsizetype count = 1)
    {
        return QTest::qWaitFor([&] {
            read();
            return std::count_if(lines_.begin(), lines_.end(), [&](const QString& l) { return l.startsWith(start); }) >=
                   count;
        });
    }
    // Lets the oldest answer given as "wait:" go; returns once it is sent.
    void answer()
    {
        process_.write("\n");
        EXPECT_TRUE(waitFor(QStringLiteral("answered "), ++answered_));
    }

private:
    void read()
    {
        while (process_.canReadLine()) {
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        }
    }

    QProcess process_;
    QStringList lines_;
    qsizetype answered_ = 0;
};

// The stand-in's answer of these three components, exactly.
QString Components(double r, double g, double b)
{
    return QStringLiteral("%1,%2,%3").arg(r, 0, 'g', 17).arg(g, 0, 'g', 17).arg(b, 0, 'g', 17);
}

// The path of the program's request named token, where the portal answers.
QString RequestPath(const QString& token)
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Returns once all that peer (a bus name) sent before now has reached the
// program and its slots have run: the bus keeps each sender's order, so what
// peer sent comes ahead of its answer to this ping.
void Settle(const QString& peer)
{
    const QDBusMessage pong = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        peer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    EXPECT_EQ(pong.type(), QDBusMessage::ReplyMessage) << qPrintable(pong.errorMessage());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A second client on the session bus, sending what only the portal should.
class Forger {
public:
    Forger() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName))
    {
        EXPECT_TRUE(bus_.isConnected());
        EXPECT_NE(bus_.baseService(), QDBusConnection::sessionBus().baseService());
    }
    ~Forger() { QDBusConnection::disconnectFromBus(kName); }
    Forger(const Forger&) = delete;
    Forger& operator=(const Forger&) = delete;

    // A Response at path with code and, for 0, a colour: sent to the
    // program's connection alone (targeted) or to everyone.
    void respond(const QString& path, bool targeted, uint code)
    {
        const QString interface = QStringLiteral("org.freedesktop.portal.Request");
        const QString name = QStringLiteral("Response");
        QDBusMessage response =
            targeted
                ? QDBusMessage::createTargetedSignal(QDBusConnection::sessionBus().baseService(), path, interface, name)
                : QDBusMessage::createSignal(path, interface, name);
        QVariantMap results;
        if (code == 0) {
            QDBusArgument colour;
            colour.beginStructure();
            colour << 0.8 << 0.1 << 0.1;
            colour.endStructure();
            results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
        }
        response << code << results;
        EXPECT_TRUE(bus_.send(response));
        // Once the bus has answered this connection, it has passed the
        // response on; Settle then waits for it at the program.
        bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        Settle(QStringLiteral("org.freedesktop.DBus"));
    }

private:
    static inline const QString kName = QStringLiteral("forger");
    QDBusConnection bus_;
};

// The session the program finds itself in: X11 unless given a Wayland display
// or a Wayland login.
void Session(const char* waylandDisplay, const char* sessionType = nullptr)
{
    if (waylandDisplay != nullptr) {
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
    } else {
        qunsetenv("WAYLAND_DISPLAY");
    }
    if (sessionType != nullptr) {
        qputenv("XDG_SESSION_TYPE", sessionType);
    } else {
        qunsetenv("XDG_SESSION_TYPE");
    }
}

QList<QPushButton*> PickButtons(const QColorDialog* dialog)
{
    QList<QPushButton*> found;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QColorDialog::tr("&Pick Screen Color")) {
            found << button;
        }
    }
    return found;
}

bool Settled(const tk::ColorDialog& dialog)
{
    return QTest::qWaitFor([&] { return dialog.eyedropper() != Eyedropper::Asking; });
}

// Calls look on the colour dialog once it runs modal; closes it should look
// stop early on a failed check.
void OnDialog(std::function<void(QColorDialog*)> look)
{
    probe::OnNextModal([look = std::move(look)](QWidget* widget) {
        auto* shown = qobject_cast<QColorDialog*>(widget);
        if (shown == nullptr) {
            ADD_FAILURE() << "the modal widget is no colour dialog";
        } else {
            look(shown);
        }
        if (widget->isVisible()) {
            widget->close();
        }
    });
}

QPushButton* OkOrCancel(const QColorDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

class EyedropperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.setGeometry(100, 100, 536, 195);
        probe::ShowActive(owner);
    }
    void TearDown() override { Session(nullptr); }

    // Clicks the eyedropper and waits until its pick has ended.
    static void pick(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }));
    }

    struct Answer {
        QString answer;  // the stand-in's
        QColor colour;  // the dialog's after it, picked from (9, 9, 9)
    };
    // Picks once per answer in a Wayland session, each from a colour no row
    // gives, so that each sets all three components or none.
    void pickEach(const std::vector<Answer>& rows)
    {
        Session("wayland-1");
        QStringList answers;
        for (const Answer& row : rows) {
            answers << row.answer;
        }
        StandIn portal(answers);
        tk::ColorDialog dialog(&owner);
        OnDialog([&](QColorDialog* shown) {
            ASSERT_TRUE(Settled(dialog));
            ASSERT_EQ(PickButtons(shown).size(), 1);
            for (const Answer& row : rows) {
                SCOPED_TRACE(row.answer.toStdString());
                shown->setCurrentColor(QColor(9, 9, 9));
                pick(PickButtons(shown).front());
                EXPECT_EQ(shown->currentColor(), row.colour);
            }
            QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.execute(), std::nullopt);
    }

    QWidget owner;
};

TEST_F(EyedropperTest, UnderXWaylandThePortalsPickFillsTheDialogAndACancelOrFailureLeavesIt)
{
    Session("wayland-1");
    StandIn portal({"0.2,0.4,0.6", "cancel", "fail", "none", "0.1,0.1", "0,0,1"});
    tk::ColorDialog dialog(&owner);

    // colour in the dialog after each pick, in the stand-in's order of answers
    // clang-format off
    const QColor after[] = {
        QColor(51, 102, 153),  // picked
        QColor(51, 102, 153),  // cancelled: unchanged
        QColor(51, 102, 153),  // failed: unchanged
        QColor(51, 102, 153),  // success without a colour: unchanged
        QColor(51, 102, 153),  // a colour of two components: unchanged
        QColor(0, 0, 255),     // picked
    };
    // clang-format on
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(dialog));
        EXPECT_EQ(dialog.eyedropper(), Eyedropper::Portal);
        // Qt's own button, its X11 grab swapped for the portal; the line
        // under it that follows Qt's grab is gone.
        const QList<QPushButton*> buttons = PickButtons(shown);
        ASSERT_EQ(buttons.size(), 1);
        QPushButton* eyedropper = buttons.front();
        EXPECT_TRUE(eyedropper->isVisible());
        for (const QLabel* label : shown->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->isVisible() && label->text() == QLatin1String("\n"));
        }
        int step = 0;
        for (const QColor& colour : after) {
            SCOPED_TRACE(step++);
            pick(eyedropper);
            EXPECT_EQ(shown->currentColor(), colour);
            EXPECT_TRUE(OkOrCancel(shown, QDialogButtonBox::Ok)->isEnabled());
        }
        // Each pick named the dialog as the portal's parent and a request
        // token of its own.
        const QStringList asked = portal.asked();
        ASSERT_EQ(asked.size(), step + 1);
        EXPECT_EQ(asked.constFirst(), QStringLiteral("version"));
        const QRegularExpression named(QRegularExpression::anchoredPattern(
            QStringLiteral("pick x11:%1 (povcolor[0-9]+)").arg(shown->winId(), 0, 16)));
        QSet<QString> tokens;
        for (const QString& line : asked.mid(1)) {
            const QRegularExpressionMatch match = named.match(line);
            EXPECT_TRUE(match.hasMatch()) << qPrintable(line);
            tokens << match.captured(1);
        }
        EXPECT_EQ(tokens.size(), step);
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), QColor(0, 0, 255));
}

TEST_F(EyedropperTest, PickedComponentsAreRoundedToTheNearestByte)
{
    // Rounding outside 0..1 by less than the slack is still 0 or 1.
    const double slack = platform::ScreenColorPortal::kComponentSlack;
    // portal's 0..1 components, the dialog's bytes
    // clang-format off
    pickEach({
        {"0.5,0.498,0.502",          QColor(128, 127, 128)},  // 127.5, 126.99, 128.01
        {"0.00196,0.00197,0",        QColor(0, 1, 0)},        // 0.4998, 0.5024
        {"1,0.996,0.99999",          QColor(255, 254, 255)},  // 253.98, 254.997
        {"0.0039215686,0.25,0.75",   QColor(1, 64, 191)},     // 1, 63.75, 191.25
        {Components(1 + slack / 2, -slack / 2, 0),  QColor(255, 0, 0)},
        {Components(0, 1, 1 + slack),            QColor(0, 255, 255)},
    });
    // clang-format on
}

// The portal may answer ahead of its reply to PickColor (the program hears
// the path its token names from before the call), and a portal older than
// the handle_token option answers at a path of its own, which its reply names.
TEST_F(EyedropperTest, ThePortalsAnswerCountsAheadOfItsReplyAndAtAPathOfItsOwn)
{
    // clang-format off
    pickEach({
        {"early:0.2,0.4,0.6",    QColor(51, 102, 153)},
        {"own-path:0,0,1",       QColor(0, 0, 255)},
        {"early:cancel",         QColor(9, 9, 9)},
        {"own-path:0.2,0.4,0.6", QColor(51, 102, 153)},
    });
    // clang-format on
}

TEST_F(EyedropperTest, RegressionMalformedComponentsSetAClampedColour)
{
    const double slack = platform::ScreenColorPortal::kComponentSlack;
    const QColor unchanged(9, 9, 9);
    // portal's components, each row leaving the dialog as it was
    // clang-format off
    pickEach({
        {"nan,0.5,0.5",                            unchanged},
        {"0.5,inf,0.5",                            unchanged},
        {"0.5,0.5,-inf",                           unchanged},
        {"-0.25,0.5,0.5",                          unchanged},
        {"0.5,1.5,0.5",                            unchanged},
        {"0.5,0.5,1e300",                          unchanged},
        {"1.5,-0.25,nan",                          unchanged},
        {Components(-2 * slack, 0.5, 0.5),         unchanged},  // just beyond the slack
        {Components(0.5, 0.5, 1 + 2 * slack),      unchanged},
        {"0.2,0.4,0.6",                            QColor(51, 102, 153)},  // and the next pick works
    });
    // clang-format on
}

TEST_F(EyedropperTest, RegressionResponseFromAnotherConnectionSetTheColour)
{
    Session("wayland-1");
    struct Row {
        const char* name;
        bool targeted;
        uint code;
    };
    // case, sent to the program alone (else to everyone), response code
    // clang-format off
    const Row rows[] = {
        {"a colour sent to the program", true,  0},
        {"a colour sent to everyone",    false, 0},
        {"a cancel sent to the program", true,  1},
        {"a cancel sent to everyone",    false, 1},
    };
    // clang-format on
    QStringList answers;
    for ([[maybe_unused]] const Row& row : rows) {
        answers << QStringLiteral("wait:0.2,0.4,0.6");
    }
    StandIn portal(answers);
    Forger forger;
    tk::ColorDialog dialog(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(dialog));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        qsizetype picks = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            shown->setCurrentColor(QColor(9, 9, 9));
            QTest::mouseClick(eyedropper, Qt::LeftButton);
            ASSERT_TRUE(portal.waitFor(QStringLiteral("pick "), ++picks));
            // At the path the portal answers at, which anyone can tell.
            forger.respond(RequestPath(portal.asked().constLast().section(QLatin1Char(' '), 2)), row.targeted,
                           row.code);
            EXPECT_EQ(shown->currentColor(), QColor(9, 9, 9));
            EXPECT_FALSE(eyedropper->isEnabled()) << "the forged response ended the pick";
            // The portal's own answer still counts.
            portal.answer();
            EXPECT_TRUE(QTest::qWaitFor([&] { return eyedropper->isEnabled(); }));
            EXPECT_EQ(shown->currentColor(), QColor(51, 102, 153));
        }
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
}

TEST_F(EyedropperTest, RegressionSecondResponseRightAfterTheFirstWasApplied)
{
    Session("wayland-1");
    struct Row {
        const char* answer;
        QColor colour;
    };
    // the stand-in's two responses back to back, the dialog's colour after
    // clang-format off
    const Row rows[] = {
        {"0.2,0.4,0.6+0.8,0.1,0.1",       QColor(51, 102, 153)},  // the first colour
        {"cancel+0.8,0.1,0.1",            QColor(9, 9, 9)},       // unchanged
        {"fail+0.8,0.1,0.1",              QColor(9, 9, 9)},
        {"none+0.8,0.1,0.1",              QColor(9, 9, 9)},
        {"early:0.2,0.4,0.6+0.8,0.1,0.1", QColor(51, 102, 153)},  // both ahead of the reply
        {"early:cancel+0.8,0.1,0.1",      QColor(9, 9, 9)},
    };
    // clang-format on
    QStringList answers;
    for (const Row& row : rows) {
        answers << QString::fromLatin1(row.answer);
    }
    StandIn portal(answers);
    tk::ColorDialog dialog(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(dialog));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.answer);
            shown->setCurrentColor(QColor(9, 9, 9));
            pick(eyedropper);
            Settle(QStringLiteral("org.freedesktop.portal.Desktop"));
            EXPECT_EQ(shown->currentColor(), row.colour);
        }
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
}

// Two dialogs of one program share its bus name: a request token used by
// both would let one take the other's answer.
TEST_F(EyedropperTest, ALateAnswerToAWithdrawnPickReachesNoOtherDialog)
{
    Session("wayland-1");
    StandIn portal({"wait:0.8,0.1,0.1", "hold"});
    tk::ColorDialog first(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(first));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        QTest::mouseClick(eyedropper, Qt::LeftButton);
        EXPECT_TRUE(portal.waitFor(QStringLiteral("pick ")));
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(first.execute(), std::nullopt);

    tk::ColorDialog second(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(second));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        shown->setCurrentColor(QColor(9, 9, 9));
        QTest::mouseClick(eyedropper, Qt::LeftButton);
        EXPECT_TRUE(portal.waitFor(QStringLiteral("pick "), 2));
        // The first dialog's answer, sent as the portal closed its picker.
        portal.answer();
        Settle(QStringLiteral("org.freedesktop.portal.Desktop"));
        EXPECT_EQ(shown->currentColor(), QColor(9, 9, 9));
        EXPECT_FALSE(eyedropper->isEnabled()) << "the first dialog's answer ended this pick";
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(second.execute(), std::nullopt);
}

TEST_F(EyedropperTest, WithoutAPortalThatPicksThereIsNoEyedropper)
{
    struct Row {
        const char* name;
        const char* waylandDisplay;
        const char* sessionType;
        QStringList portal;  // empty: none on the bus
    };
    // case, WAYLAND_DISPLAY, XDG_SESSION_TYPE, stand-in portal's arguments
    // clang-format off
    const Row rows[] = {
        {"no portal on the bus",        "wayland-1", nullptr,   {}},
        {"a portal without PickColor",  "wayland-1", nullptr,   {"--version", "1", "0.2,0.4,0.6"}},
        {"Wayland login, no portal",    nullptr,     "wayland", {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Session(row.waylandDisplay, row.sessionType);
        std::unique_ptr<StandIn> portal;
        if (!row.portal.isEmpty()) {
            portal = std::make_unique<StandIn>(row.portal);
        }
        tk::ColorDialog dialog(&owner);
        OnDialog([&](QColorDialog* shown) {
            ASSERT_TRUE(Settled(dialog));
            EXPECT_EQ(dialog.eyedropper(), Eyedropper::None);
            for (const QPushButton* button : PickButtons(shown)) {
                EXPECT_FALSE(button->isVisible());
            }
            QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.execute(), std::nullopt);
        if (portal) {
            EXPECT_EQ(portal->asked(), QStringList {"version"});
        }
    }
}

TEST_F(EyedropperTest, RegressionVersionOfAnotherTypeCountedAsVersionTwo)
{
    Session("wayland-1");
    struct Row {
        const char* version;  // the stand-in's --version, TYPE:NUMBER
        Eyedropper eyedropper;
    };
    // version as sent, eyedropper offered
    // clang-format off
    const Row rows[] = {
        {"s:2",  Eyedropper::None},    // a string
        {"x:2",  Eyedropper::None},    // int64
        {"t:2",  Eyedropper::None},    // uint64
        {"i:-1", Eyedropper::None},    // a negative int32
        {"i:2",  Eyedropper::None},    // int32
        {"d:2",  Eyedropper::None},    // double
        {"u:2",  Eyedropper::Portal},  // uint32, as the interface declares it
        {"u:3",  Eyedropper::Portal},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        StandIn portal({"--version", QString::fromLatin1(row.version)});
        tk::ColorDialog dialog(&owner);
        OnDialog([&](QColorDialog* shown) {
            ASSERT_TRUE(Settled(dialog));
            EXPECT_EQ(dialog.eyedropper(), row.eyedropper);
            const QList<QPushButton*> buttons = PickButtons(shown);
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(buttons.front()->isVisible(), row.eyedropper == Eyedropper::Portal);
            QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.execute(), std::nullopt);
    }
}

// Run alone with --no-session-bus (desktop.eyedropper.no_bus).
TEST_F(EyedropperTest, WithoutASessionBusThereIsNoEyedropper)
{
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") != "unix:path=/nonexistent/bus") {
        GTEST_SKIP() << "needs --no-session-bus";
    }
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    Session("wayland-1");
    tk::ColorDialog dialog(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(dialog));
        EXPECT_EQ(dialog.eyedropper(), Eyedropper::None);
        for (const QPushButton* button : PickButtons(shown)) {
            EXPECT_FALSE(button->isVisible());
        }
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
}

TEST_F(EyedropperTest, OnX11QtsOwnPickerStaysAndNoPortalIsAsked)
{
    Session(nullptr);
    StandIn portal({"0.2,0.4,0.6"});
    tk::ColorDialog dialog(&owner);
    OnDialog([&](QColorDialog* shown) {
        EXPECT_EQ(dialog.eyedropper(), Eyedropper::Qt);
        const QList<QPushButton*> buttons = PickButtons(shown);
        ASSERT_EQ(buttons.size(), 1);
        ASSERT_TRUE(buttons.front()->isVisible());
        // Qt's grab holds the dialog's buttons until Escape ends it.
        QTest::mouseClick(buttons.front(), Qt::LeftButton);
        EXPECT_FALSE(OkOrCancel(shown, QDialogButtonBox::Ok)->isEnabled());
        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_TRUE(OkOrCancel(shown, QDialogButtonBox::Ok)->isEnabled());
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
    EXPECT_EQ(portal.asked(), QStringList());
}

TEST_F(EyedropperTest, ClosingTheDialogWithdrawsAPickInProgress)
{
    Session("wayland-1");
    StandIn portal({"hold", "0.2,0.4,0.6"});
    tk::ColorDialog dialog(&owner);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(dialog));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        QTest::mouseClick(eyedropper, Qt::LeftButton);
        EXPECT_FALSE(eyedropper->isEnabled());
        EXPECT_TRUE(portal.waitFor(QStringLiteral("pick ")));
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
    EXPECT_TRUE(portal.waitFor(QStringLiteral("close /org/freedesktop/portal/desktop/request/")));

    // Opened again, the eyedropper works as new.
    OnDialog([&](QColorDialog* shown) {
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        EXPECT_TRUE(eyedropper->isEnabled());
        pick(eyedropper);
        EXPECT_EQ(shown->currentColor(), QColor(51, 102, 153));
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.execute(), QColor(51, 102, 153));
}

// The start is measured: the portal is asked when the dialog is first built.
TEST_F(EyedropperTest, ThePortalIsAskedNothingUntilTheDialogFirstOpens)
{
    Session("wayland-1");
    StandIn portal({});
    TForm1 form;
    probe::ShowActive(form);
    OnDialog([&](QColorDialog*) {
        ASSERT_TRUE(Settled(*form.ColorDialog1));
        EXPECT_EQ(form.ColorDialog1->eyedropper(), Eyedropper::Portal);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Asked once, by the dialog: a question sent at start would have been
    // answered long before the dialog's.
    EXPECT_TRUE(portal.waitFor(QStringLiteral("version")));
    EXPECT_EQ(portal.asked(), QStringList {"version"});
}

TEST_F(EyedropperTest, APickedColourReachesTheRowsWhenAccepted)
{
    Session("wayland-1");
    StandIn portal({"0.2,0.4,0.6"});
    TForm1 form;
    probe::ShowActive(form);
    OnDialog([&](QColorDialog* shown) {
        ASSERT_TRUE(Settled(*form.ColorDialog1));
        QPushButton* eyedropper = PickButtons(shown).value(0);
        ASSERT_NE(eyedropper, nullptr);
        pick(eyedropper);
        QTest::mouseClick(OkOrCancel(shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("51"));
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("102"));
    EXPECT_EQ(form.Edit4->text(), QStringLiteral("153"));
}

}  // namespace
