/*
 * Checks how an exception leaving a handler becomes a message box, and that the program carries on
 * afterwards. The box blocks until it is closed, so each test first registers a probe that
 * inspects or closes it, and only then runs the handler, directly through RunHandler or through a
 * signal connected with Bind. The last test also installs an observer to record how handler runs
 * nest.
 */
#include "Support.h"
#include "toolkit/Edit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The last UTF-16 unit decides. Space, '!' and '-' (0x20, 0x21, 0x2D) sort before '.' (0x2E) and
// get nothing, '/' (0x2F) sorts just after it and does; the emoji ends in a surrogate, far above.
// Empty text stays empty.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersSortingAfterIt)
{
    struct Row {
        const char* message;
        const char* text;
    };
    // message, box text
    // clang-format off
    const Row rows[] = {
        {"", ""},
        {"abc", "abc."},
        {"x.", "x."},
        {"x!", "x!"},
        {"x-", "x-"},
        {"x ", "x "},
        {"x/", "x/."},
        {"a1", "a1."},
        {"'abc' は数値ではありません", "'abc' は数値ではありません."},
        {"U+1F600 \xF0\x9F\x98\x80", "U+1F600 \xF0\x9F\x98\x80."},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(tk::ErrorBoxText(QString::fromUtf8(row.message)), QString::fromUtf8(row.text));
    }
}

// A type RunHandler cannot know by name, so its message can arrive only through the std::exception
// base.
struct ConversionLike : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(RunHandler, ShowsWhatEscapesInAModalStopBoxWithOneOkButton)
{
    struct Row {
        const char* kind;
        std::function<void()> handler;
        const char* text;
    };
    // what is thrown, handler, box text
    // clang-format off
    const Row rows[] = {
        {"conversion failure", [] { throw ConversionLike("'abc' は数値ではありません"); }, "'abc' は数値ではありません."},
        {"std::exception", [] { throw std::out_of_range("index 7"); }, "index 7."},
        {"message ending in a full stop", [] { throw std::logic_error("done."); }, "done."},
        {"markup in the message", [] { throw std::runtime_error("'<b>1</b>' は数値ではありません"); },
         "'<b>1</b>' は数値ではありません."},
        {"no std::exception", [] { throw 42; }, "不明なエラー."},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The checks on the box sit inside the callback and would be skipped silently if no box
        // opened; this flag turns that into a failure.
        bool looked = false;
        probe::OnNextModal([&](QWidget* widget) {
            looked = true;
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QString::fromUtf8(row.text));
            // Plain text keeps markup in a message literal, so the <b> row shows its tags instead
            // of bold type.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_TRUE(box->isModal());
            EXPECT_EQ(box->windowTitle(), QGuiApplication::applicationDisplayName());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        tk::RunHandler("Probe", row.handler);
        EXPECT_TRUE(looked);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(RunHandler, AThrowingClickHandlerLeavesTheNextClickHandled)
{
    QWidget window;
    auto* button = new QPushButton("go", &window);
    button->setObjectName("button");
    probe::Form form;
    tk::Bind(button, &QPushButton::clicked, &form, &probe::Form::Click, "Click");
    // The click is logged before the hook runs, so the size is 1 during the first click, which
    // throws, and 2 during the second, which does not. No closer is armed for the second click, as
    // no box is due.
    form.during = [&](QObject*) {
        if (form.log.size() == 1) {
            throw std::runtime_error("first");
        }
    };
    probe::ShowActive(window);

    QString shown;
    probe::CloseNextErrorBox(&shown);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, "first.");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form.log, (probe::Log {"button.click", "button.click"}));
}

// Kept at namespace scope because Observe is a plain function and has no other way to reach a
// test's locals. The test that uses it clears it first.
probe::Log observed;

void Observe(const char* name, int depth, bool entering)
{
    observed.push_back(std::string(entering ? "enter " : "leave ") + name + " " + std::to_string(depth));
}

TEST(RunHandler, NestedHandlerErrorIsShownAndTheAssigningHandlerContinues)
{
    tk::Edit field;
    field.setObjectName("field");
    probe::Form form;
    tk::Bind(&field, &tk::Edit::changed, &form, &probe::Form::Change, "FieldChange");
    form.during = [](QObject*) { throw std::runtime_error("inner"); };

    observed.clear();
    tk::SetHandlerObserver(&Observe);
    QString shown;
    probe::CloseNextErrorBox(&shown);
    // Assigning "1" to the empty field runs FieldChange inside setText, at depth 2. Its error is
    // shown and dismissed there, so setText returns normally, the outer handler goes on at depth
    // 1, and shown is already filled when the next line reads it.
    tk::RunHandler("Outer", [&] {
        field.setText("1");
        form.log.push_back("outer goes on, box showed: " + shown.toStdString());
    });
    // The observer is global state, so it is removed before later handlers could still report to
    // it.
    tk::SetHandlerObserver(nullptr);

    EXPECT_EQ(form.log, (probe::Log {"field=1", "outer goes on, box showed: inner."}));
    EXPECT_EQ(observed, (probe::Log {"enter Outer 1", "enter FieldChange 2", "leave FieldChange 2", "leave Outer 1"}));
}

}  // namespace
