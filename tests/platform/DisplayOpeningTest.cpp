/*
 * Checks that messages logged while a DisplayOpening is pending are held until done() and then
 * reach the earlier handler, recorded as "type category text" strings.
 */
#include "platform/DisplayOpening.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because a Qt message handler is a plain function pointer and can carry no state.
std::vector<std::string> received;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    received.push_back(std::to_string(type) + " " + (context.category != nullptr ? context.category : "-") + " " +
                       text.toStdString());
}

// When the display opens, whatever Qt said meanwhile still reaches the handler
// that was in place, in order, with its category.
TEST(DisplayOpening, MessagesWhileTheDisplayOpensArePassedOnUnchanged)
{
    const QLoggingCategory category("povcolor.test");
    received.clear();
    // Must precede the construction of opening, so that Record is the handler already in place.
    const QtMessageHandler before = qInstallMessageHandler(Record);
    {
        platform::DisplayOpening opening("povcolor");
        qCWarning(category, "could not connect to display :7");
        qInfo("second");
        EXPECT_TRUE(received.empty());
        opening.done();
        // Logged after done() with opening still alive: expected once, behind the held messages.
        qWarning("after");
    }
    qInstallMessageHandler(before);
    const std::vector<std::string> expected = {
        std::to_string(QtWarningMsg) + " povcolor.test could not connect to display :7",
        std::to_string(QtInfoMsg) + " default second",
        std::to_string(QtWarningMsg) + " default after",
    };
    EXPECT_EQ(received, expected);
}

}  // namespace
