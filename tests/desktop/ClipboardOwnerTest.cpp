// The clipboard's colour read from an owner that serves it badly, in the
// real window on a real display (scripts/with-xvfb, or scripts/with-sway
// natively and under XWayland), with the program's own clipboard reader and
// a real hostile owner in another process: tests/x11/hostile_owner on X11,
// tests/wayland/hostile_source (data-control) on Wayland. Each read must end
// within kBound with the box's message, change nothing, keep the event loop
// running meanwhile and let no second read start.
//
// Usage: desktop_clipboard_owner_tests [gtest flags] [--drag=PATH] OWNER MANNER...
//   --drag   tests/x11/hostile_drag, for a drop from a source that never
//            answers (X11); without it that test is skipped
//   OWNER    the hostile owner program; it prints one line once it owns the
//            selection
//   MANNER   its manners to try: silent, stall, trickle, huge

#include "../ui/User.h"

#include "platform/ClipboardRead.h"
#include "platform/DesktopSession.h"
#include "platform/QtSettings.h"
#include "platform/WaylandStartup.h"
#include "toolkit/Application.h"
#include "toolkit/ColourWell.h"
#include "toolkit/Copy.h"
#include "toolkit/Edit.h"
#include "toolkit/Fonts.h"
#include "toolkit/PaintBox.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string g_owner;
std::vector<std::string> g_manners;
std::string g_drag;

// Well under the 2 s a read may take, with the box, under sanitizers.
constexpr auto kBound = 2000ms;
// How long the test waits for a box at all.
constexpr auto kGiveUp = 30s;
// The event loop's beat while the read waits.
constexpr int kBeatMs = 20;

constexpr const char* kNoAnswer = "クリップボードの持ち主が応答しません.";
constexpr const char* kTooLong = "長すぎます.";

// Everything of the window a read may change.
std::vector<std::string> Snapshot(const ui::TForm1& form)
{
    std::vector<std::string> state;
    for (const QLineEdit* field : {static_cast<const QLineEdit*>(form.Edit1), static_cast<const QLineEdit*>(form.Edit2),
                                   static_cast<const QLineEdit*>(form.Edit3), static_cast<const QLineEdit*>(form.Edit4),
                                   static_cast<const QLineEdit*>(form.Edit5), static_cast<const QLineEdit*>(form.Edit6),
                                   static_cast<const QLineEdit*>(form.Edit7), static_cast<const QLineEdit*>(form.Edit8),
                                   static_cast<const QLineEdit*>(form.Edit9)})
        state.push_back(Text(field));
    state.push_back(form.CheckBox1->isChecked() ? "F" : "-");
    state.push_back(form.CheckBox2->isChecked() ? "T" : "-");
    return state;
}

QAction* ReadEntry(User& user, QWidget* from)
{
    QMenu* menu = user.rightClick(from);
    if (menu == nullptr)
        return nullptr;
    QAction* found = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(User::kReadClipboardEntry))
            found = action;
    menu->close();
    return found;
}

// A fresh window shown, driven by a User, its boxes recorded. (Without a
// window manager an X window is not made active, so only its showing is
// awaited.)
class ClipboardOwner : public ::testing::Test {
protected:
    void open()
    {
        user.reset();
        form = std::make_unique<ui::TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        user = std::make_unique<User>(*form);
    }

    MessageBoxWatch boxes;
    std::unique_ptr<ui::TForm1> form;
    std::unique_ptr<User> user;
};

TEST_F(ClipboardOwner, ReadEndsInTimeWithItsMessageAndChangesNothing)
{
    ASSERT_FALSE(g_manners.empty()) << "no manner given";
    for (const std::string& manner : g_manners) {
        SCOPED_TRACE(manner);
        open();
        form->Edit2->setText(QStringLiteral("10"));
        form->Edit3->setText(QStringLiteral("20"));
        form->Edit4->setText(QStringLiteral("30"));
        const std::vector<std::string> before = Snapshot(*form);
        const qsizetype shown = boxes.seen().size();

        QProcess owner;
        owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        owner.start(QString::fromStdString(g_owner), {QString::fromStdString(manner)});
        ASSERT_TRUE(owner.waitForReadyRead(10000)) << "the owner never took the selection";
        owner.readAll();

        int beats = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&beats] { ++beats; });
        beat.start(kBeatMs);
        QElapsedTimer took;
        took.start();
        user->choose(form->PaintBox1, User::kReadClipboardEntry);
        // The read runs on; its entry waits greyed, so no second read starts.
        // (100 MB is refused at its first piece, too soon to look.)
        if (manner != "huge") {
            ASSERT_EQ(boxes.seen().size(), shown) << "the read did not wait";
            const QAction* entry = ReadEntry(*user, form->PaintBox1);
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->isEnabled()) << "a second read could start";
        }
        while (boxes.seen().size() == shown && took.elapsed() < std::chrono::milliseconds(kGiveUp).count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, kBeatMs);
        const qint64 ms = took.elapsed();
        beat.stop();
        std::printf("%s: the read ended after %lld ms, %d beats of the event loop meanwhile\n", manner.c_str(),
                    static_cast<long long>(ms), beats);
        EXPECT_LE(ms, std::chrono::milliseconds(kBound).count());
        ASSERT_EQ(boxes.seen().size(), shown + 1) << "no box";
        EXPECT_EQ(boxes.seen().back().toStdString(), manner == "huge" ? kTooLong : kNoAnswer);
        // The window's thread went on while the owner was waited for.
        if (manner != "huge")
            EXPECT_GE(beats, ms / kBeatMs / 3) << "the event loop stood still";
        EXPECT_EQ(Snapshot(*form), before);
        const QAction* entry = ReadEntry(*user, form->PaintBox1);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isEnabled()) << "the entry stayed greyed after the read";
        owner.kill();
        owner.waitForFinished();
    }
}

// A drop on the swatch from a source that never answers (--drag, X11 only):
// refused within kBound with the box's message, nothing changed.
TEST_F(ClipboardOwner, DropFromASilentSourceEndsInTimeWithItsMessageAndChangesNothing)
{
    if (g_drag.empty())
        GTEST_SKIP() << "no --drag given";
    open();
    form->Edit2->setText(QStringLiteral("10"));
    const std::vector<std::string> before = Snapshot(*form);
    const QPoint at = form->PaintBox1->mapTo(form.get(), form->PaintBox1->rect().center());
    QProcess drag;
    drag.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    drag.start(QString::fromStdString(g_drag), {QString::number(form->winId()), QString::number(at.x()),
                                                QString::number(at.y()), QStringLiteral("silent")});
    ASSERT_TRUE(drag.waitForStarted());
    QElapsedTimer took;
    took.start();
    while (boxes.seen().isEmpty() && took.elapsed() < std::chrono::milliseconds(kGiveUp).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, kBeatMs);
    ASSERT_EQ(boxes.seen().size(), 1) << "no box";
    EXPECT_EQ(boxes.seen().back().toStdString(), "ドロップ元が応答しません.");
    EXPECT_EQ(Snapshot(*form), before);
    // The source's own figure: from its drop to the window's answer.
    while (drag.state() != QProcess::NotRunning && took.elapsed() < std::chrono::milliseconds(kGiveUp).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, kBeatMs);
    const QString said = QString::fromUtf8(drag.readAllStandardOutput()).trimmed();
    std::printf("silent drag source: %s\n", qPrintable(said));
    const QStringList words = said.split(u' ');
    ASSERT_EQ(words.size(), 3) << said.toStdString();
    EXPECT_EQ(words[0], QStringLiteral("finished"));
    EXPECT_LE(words[1].toLongLong(), std::chrono::milliseconds(kBound).count());
    EXPECT_EQ(words[2], QStringLiteral("refused"));
}

}  // namespace

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [gtest flags] OWNER MANNER...\n", argv[0]);
        return 2;
    }
    int first = 1;
    if (std::string_view(argv[first]).starts_with("--drag=")) {
        g_drag = std::string_view(argv[first]).substr(7);
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [gtest flags] [--drag=PATH] OWNER MANNER...\n", argv[0]);
        return 2;
    }
    g_owner = argv[first];
    for (int i = first + 1; i < argc; ++i)
        g_manners.emplace_back(argv[i]);
    QApplication application(argc, argv);
    platform::KeepNoQtSettings();
    tk::InstallFonts();
    tk::InstallToolkit(application, platform::CurrentDisplaySystem() == platform::DisplaySystem::kWayland);
    tk::InstallCopyRoute(application);
    // As the program reads: off the window's thread, with a deadline.
    tk::FetchClipboardWith(platform::PrepareClipboardReading());
    tk::FetchDropsWith(platform::PrepareDropReading());
    const int status = RUN_ALL_TESTS();
    // As the program ends natively on Wayland: Qt's teardown there is no
    // part of the test (it deadlocks now and then, and leaves its proxies).
    platform::EndBeforeWaylandTeardown(status);
    return status;
}
