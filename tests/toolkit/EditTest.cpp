#include "toolkit/Edit.h"
#include "Support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

class EditTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 60);
        edit->setObjectName("edit");
        edit->setGeometry(10, 10, 150, 20);
        form.bind(edit);
        probe::ShowActive(window);
        edit->setFocus();
        form.log.clear();
    }

    QWidget window;
    tk::Edit* edit = new tk::Edit(&window);
    probe::Form form;
};

TEST_F(EditTest, AssignmentNotifiesAtOnceAndOnlyWhenTheTextChanges)
{
    struct Row {
        const char* before;
        const char* assigned;
        probe::Log expected;
    };
    // before, assigned, handler runs
    // clang-format off
    const Row rows[] = {
        {"0", "0", {}},
        {"0", "1", {"edit=1"}},
        {"", "", {}},
        {"abc", "abc", {}},
        {"abc", "abC", {"edit=abC"}},
        {"12", "12 ", {"edit=12 "}},
        {"0.500000", "", {"edit="}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.before) + " <- " + row.assigned);
        edit->setText(QString::fromUtf8(row.before));
        form.log.clear();
        edit->setText(QString::fromUtf8(row.assigned));
        // Nothing was processed in between: the handler ran inside setText.
        EXPECT_EQ(form.log, row.expected);
        EXPECT_EQ(edit->text(), QString::fromUtf8(row.assigned));
    }
}

TEST_F(EditTest, HandlerMayAssignWhileTheUserTypes)
{
    // As a channel field restores its saved text when a keystroke makes it invalid.
    edit->setTypingLimit(3);
    edit->setText("128");
    edit->selectAll();
    form.during = [this](QObject*) {
        if (edit->text() == "300") {
            edit->setText("128");
        }
    };
    form.log.clear();
    QTest::keyClicks(edit, "3004");
    EXPECT_EQ(form.log, (probe::Log {"edit=3", "edit=30", "edit=300", "edit=128"}));
    EXPECT_EQ(edit->text(), "128");
}

// QLineEdit::setText with the text it already holds still moves the cursor to
// the end and drops the selection, which would spoil typing in the middle of
// a field whose handler writes back the same text.
TEST_F(EditTest, EqualAssignmentKeepsCursorAndSelection)
{
    edit->setText("12345");
    form.log.clear();
    edit->setCursorPosition(2);
    edit->setText("12345");
    EXPECT_EQ(edit->cursorPosition(), 2);

    edit->setSelection(1, 2);
    edit->setText("12345");
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectedText(), "23");
    EXPECT_TRUE(form.log.empty());
}

TEST_F(EditTest, TypedCharactersEachNotifyWithTheTextSoFar)
{
    edit->setText("");
    form.log.clear();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(form.log, (probe::Log {"edit=1", "edit=12", "edit=1"}));
}

// Insert is QLineEdit::insert(), where paste, drop and the middle button end;
// Drop is a drag from another program entering the field and dropping at the
// cursor. (The offscreen platform has no selection for the middle button.)
enum class Input { Type, Paste, Insert, InputMethod, Backspace, Drop };

void Feed(tk::Edit* edit, Input how, const QString& text)
{
    switch (how) {
    case Input::Type:
        QTest::keyClicks(edit, text);
        break;
    case Input::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::Insert:
        edit->insert(text);
        break;
    case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        break;
    }
    case Input::Backspace:
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case Input::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        break;
    }
    }
}

TEST_F(EditTest, TypingLimitCutsOnlyWhatTheUserInserts)
{
    struct Row {
        int limit;
        const char* before;
        int selectionStart;  // the cursor when nothing is selected
        int selectionLength;
        Input how;
        const char* input;
        const char* after;
        int changes;
    };
    // limit, before, selection, how, input, after, handler runs
    // clang-format off
    const Row rows[] = {
        {3, "12", 2, 0, Input::Type, "34", "123", 1},
        {3, "123", 3, 0, Input::Type, "4", "123", 0},
        {3, "123", 0, 3, Input::Type, "9", "9", 1},
        {3, "123", 1, 1, Input::Type, "x", "1x3", 1},
        {3, "12", 2, 0, Input::Paste, "345", "123", 1},
        {3, "123", 3, 0, Input::Paste, "45", "123", 0},
        {3, "13", 1, 0, Input::Paste, "2x", "123", 1},
        {3, "12", 1, 0, Input::Paste, "21", "122", 1},
        {3, "999", 0, 3, Input::Paste, "+7", "+7", 1},
        {8, "0.000000", 0, 8, Input::Paste, "0.1234567890", "0.123456", 1},
        {3, "ab", 2, 0, Input::Paste, "\xF0\x9F\x98\x80x", "ab", 0},
        {3, "", 0, 0, Input::Insert, "12345", "123", 1},
        {3, "", 0, 0, Input::InputMethod, "12345", "123", 1},
        {3, "123", 3, 0, Input::InputMethod, "4", "123", 0},
        {3, "12345", 5, 0, Input::Type, "6", "12345", 0},
        {3, "12345", 5, 0, Input::Backspace, "", "1234", 1},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.before) + " + " + row.input + ", limit " + std::to_string(row.limit) +
                     ", input kind " + std::to_string(static_cast<int>(row.how)));
        edit->setTypingLimit(row.limit);
        edit->setText(QString::fromUtf8(row.before));
        if (row.selectionLength > 0) {
            edit->setSelection(row.selectionStart, row.selectionLength);
        } else {
            edit->setCursorPosition(row.selectionStart);
        }
        form.log.clear();
        Feed(edit, row.how, QString::fromUtf8(row.input));
        EXPECT_EQ(edit->text(), QString::fromUtf8(row.after));
        EXPECT_EQ(static_cast<int>(form.log.size()), row.changes);
        if (!form.log.empty()) {
            EXPECT_EQ(form.log.back(), std::string("edit=") + row.after);
        }
    }
}

TEST_F(EditTest, AssignedTextIsNeverCut)
{
    edit->setTypingLimit(3);
    edit->setText("12345");
    EXPECT_EQ(edit->text(), "12345");
    EXPECT_EQ(form.log, probe::Log {"edit=12345"});
}

TEST_F(EditTest, RefusedCharacterLeavesTheFieldUsable)
{
    // After a refused key the next edits are judged afresh.
    edit->setTypingLimit(3);
    edit->setText("123");
    form.log.clear();
    QTest::keyClicks(edit, "4");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "56");
    EXPECT_EQ(edit->text(), "125");
    EXPECT_EQ(form.log, (probe::Log {"edit=12", "edit=125"}));
}

TEST_F(EditTest, InputMethodOffMakesTheFieldRefuseTheInputMethod)
{
    struct Row {
        bool off;
        bool enabled;
    };
    // setInputMethodOff called, input method enabled for the focused field
    const Row rows[] = {{false, true}, {true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.off ? "off" : "as the system has it");
        auto* field = new tk::Edit(&window);
        field->setGeometry(10, 35, 150, 20);
        field->show();
        if (row.off) {
            field->setInputMethodOff();
        }
        field->setFocus();
        ASSERT_EQ(QGuiApplication::focusObject(), field);
        // The platform's input context asks with an event; QInputMethod
        // calls the widget's invokable.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(field, &query);
        EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), row.enabled);
        EXPECT_EQ(QInputMethod::queryFocusObject(Qt::ImEnabled, {}).toBool(), row.enabled);
        // Keys still arrive as plain characters.
        QTest::keyClicks(field, "12");
        EXPECT_EQ(field->text(), "12");
        delete field;
    }
}

TEST_F(EditTest, RegressionPastedControlCharactersReachedTheText)
{
    struct Row {
        Input how;
        std::u16string_view before;
        int cursor;
        std::u16string_view input;
        std::u16string_view after;
        int cursorAfter;
        int changes;
    };
    using namespace std::string_view_literals;
    // how, before, cursor, input, after, cursor afterwards, handler runs
    // clang-format off
    const Row rows[] = {
        {Input::Paste,       u"",   0, u"a\nb\tc\0d\x01"sv,            u"abcd",             4, 1},
        {Input::Paste,       u"",   0, u"x\r\n\f\v\x1f"sv,            u"x",                1, 1},
        {Input::Paste,       u"ab", 1, u"\n\nX\x7f"sv,                u"aXb",              2, 1},
        {Input::Paste,       u"",   0, u"p\u0080q\u0085r\u009f"sv,    u"pqr",              3, 1},
        {Input::Paste,       u"ab", 2, u"\t"sv,                       u"ab",               2, 0},
        {Input::Paste,       u"ab", 1, u"\x7f\u009b"sv,               u"ab",               1, 0},
        {Input::Drop,        u"",   0, u"1\n2\u0000"sv,               u"12",               2, 1},
        {Input::Insert,      u"",   0, u"\x1b[1m"sv,                  u"[1m",              3, 1},
        {Input::InputMethod, u"",   0, u"\u3042\n"sv,                 u"\u3042",           1, 1},
        // Everything else goes in as it is: spaces, format and private-use
        // characters, other scripts, symbols outside the BMP.
        {Input::Paste,       u"",   0, u" \u00a0\u200b\u200e\ue000\uff21\u00e9 \U0001F600"sv,
                                        u" \u00a0\u200b\u200e\ue000\uff21\u00e9 \U0001F600", 10, 1},
        {Input::Drop,        u"",   0, u"pi/4 + 0.5"sv,               u"pi/4 + 0.5",      10, 1},
    };
    // clang-format on
    const auto text = [](std::u16string_view s) {
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(text(row.input).toUtf8().toPercentEncoding().toStdString() + ", input kind " +
                     std::to_string(static_cast<int>(row.how)));
        edit->setText(text(row.before));
        edit->setCursorPosition(row.cursor);
        form.log.clear();
        Feed(edit, row.how, text(row.input));
        EXPECT_EQ(edit->text(), text(row.after));
        EXPECT_EQ(edit->cursorPosition(), row.cursorAfter);
        // A drop also enters and leaves the field (no FocusWatcher here).
        EXPECT_EQ(std::count_if(form.log.begin(), form.log.end(), [](const std::string& e) { return e[4] == '='; }),
                  row.changes);
    }
}

TEST_F(EditTest, RegressionPasteLongerThanTheLimitSplitACharacter)
{
    // 40 000 emoji: 80 000 UTF-16 units, twice QLineEdit's own default limit.
    QString emoji;
    for (int i = 0; i < 40000; ++i) {
        emoji += QString::fromUtf16(u"\U0001F600");
    }
    struct Row {
        int limit;
        Input how;
        qsizetype kept;  // UTF-16 units
    };
    // typing limit, how, units kept
    // clang-format off
    const Row rows[] = {
        {32767,  Input::Paste,       32766},
        {32767,  Input::Insert,      32766},
        {32767,  Input::Drop,        32766},
        {32767,  Input::InputMethod, 32766},
        {5,      Input::Paste,       4},
        {100000, Input::Paste,       80000},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE("limit " + std::to_string(row.limit) + ", input kind " +
                     std::to_string(static_cast<int>(row.how)));
        edit->setTypingLimit(row.limit);
        edit->setText("");
        form.log.clear();
        Feed(edit, row.how, emoji);
        EXPECT_EQ(edit->text().size(), row.kept);
        EXPECT_TRUE(edit->text().isValidUtf16());
        EXPECT_TRUE(emoji.startsWith(edit->text()));
    }
    // Assigned text is never cut, not even past QLineEdit's default limit.
    edit->setText(emoji);
    EXPECT_EQ(edit->text(), emoji);
}

TEST_F(EditTest, RegressionInvisibleCharactersReachedNumberFields)
{
    struct Row {
        bool formatsDropped;
        std::u16string_view input;
        std::u16string_view after;
    };
    using namespace std::string_view_literals;
    // format characters dropped, pasted, field afterwards
    // clang-format off
    const Row rows[] = {
        {true,  u"\u202e0.5"sv,                   u"0.5"},
        {true,  u"0\u200b.5\u2028"sv,             u"0.5"},
        {true,  u"\ufeff1\u200e2\u00ad3\u2029"sv,  u"123"},
        {true,  u"0.\U000E00015"sv,                u"0.5"},  // a format character outside the BMP
        {true,  u"\u00a00.5 \U0001F600"sv,         u"\u00a00.5 \U0001F600"},
        // The expression field: separators break a scene file's line, the rest stays.
        {false, u"rgb\u2028<1\u2029>"sv,           u"rgb<1>"},
        {false, u"\u202erg\u200bb"sv,              u"\u202erg\u200bb"},
    };
    // clang-format on
    const auto text = [](std::u16string_view s) {
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(text(row.input).toUtf8().toPercentEncoding().toStdString());
        auto* field = new tk::Edit(&window);
        field->setGeometry(10, 35, 150, 20);
        field->show();
        field->setFocus();
        if (row.formatsDropped) {
            field->dropFormatCharacters();
        }
        Feed(field, Input::Paste, text(row.input));
        EXPECT_EQ(field->text(), text(row.after));
        EXPECT_EQ(field->cursorPosition(), field->text().size());
        delete field;
    }
}

// Characters left out of an insertion move the caret back by their UTF-16
// units, so that it stays right after what went in and typing goes on there;
// a format character outside the BMP takes two.
TEST_F(EditTest, CaretStaysAfterAnInsertionThatLostCharacters)
{
    struct Row {
        Input how;
        std::u16string_view input;
        std::u16string_view after;  // "12" with the caret after "1", the input, then "4" typed
    };
    using namespace std::string_view_literals;
    // how, inserted, field afterwards
    // clang-format off
    const Row rows[] = {
        {Input::Paste,       u"\U000E00013"sv,            u"1342"},
        {Input::Paste,       u"3\U000E0001"sv,            u"1342"},
        {Input::Paste,       u"\U000E0001\U000E00013\u200b"sv, u"1342"},
        {Input::Paste,       u"\u200b3\n"sv,              u"1342"},
        {Input::Insert,      u"\U000E00013"sv,            u"1342"},
        {Input::InputMethod, u"\U000E00013"sv,            u"1342"},
        {Input::Drop,        u"\U000E00013"sv,            u"1342"},
    };
    // clang-format on
    const auto text = [](std::u16string_view s) {
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    };
    edit->dropFormatCharacters();
    for (const Row& row : rows) {
        SCOPED_TRACE(text(row.input).toUtf8().toPercentEncoding().toStdString() + ", input kind " +
                     std::to_string(static_cast<int>(row.how)));
        edit->setText("12");
        edit->setCursorPosition(1);
        Feed(edit, row.how, text(row.input));
        Feed(edit, Input::Type, QStringLiteral("4"));
        EXPECT_EQ(edit->text(), text(row.after));
    }
}

TEST_F(EditTest, ControlCharactersDroppedBeforeTheTypingLimitCuts)
{
    edit->setTypingLimit(3);
    edit->setText("");
    form.log.clear();
    Feed(edit, Input::Paste, QString::fromUtf16(u"1\n2\t3\r4"));
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(form.log, probe::Log {"edit=123"});
}

}  // namespace
