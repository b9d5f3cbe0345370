// The colour well: what another program's offer reads as, which drags and
// drops it takes, and that a click on it starts nothing.
#include "toolkit/ColourWell.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

namespace {

// Four 16-bit values as another program sends them, in this machine's order.
QByteArray ColourBytes(std::array<quint16, 4> v)
{
    QByteArray bytes(sizeof v, '\0');
    std::memcpy(bytes.data(), v.data(), sizeof v);
    return bytes;
}

TEST(ColourWell, OfferReadsTextAndEveryFormOfApplicationXColor)
{
    struct Row {
        const char* name;
        std::optional<QString> text;
        std::optional<QByteArray> colourBytes;  // application/x-color as sent
        std::optional<QColor> colourObject;  // a drag within the program
        std::optional<QRgba64> want;
    };
    const QRgba64 orange = QRgba64::fromRgba64(65535, 32896, 0, 65535);
    const Row rows[] = {
        // name, text, application/x-color bytes, QColor, colour wanted
        {"text only", QStringLiteral("rgb 1"), {}, {}, {}},
        {"four 16-bit values", {}, ColourBytes({65535, 32896, 0, 65535}), {}, orange},
        {"values with alpha kept", {}, ColourBytes({1, 2, 3, 4}), {}, QRgba64::fromRgba64(1, 2, 3, 4)},
        {"a name, as Qt sends it on Wayland", {}, QByteArray("#ff8080"), {}, QColor(255, 128, 128).rgba64()},
        {"a QColor", {}, {}, QColor(255, 128, 0), QColor(255, 128, 0).rgba64()},
        {"text and colour",
         QStringLiteral("x"),
         ColourBytes({0, 0, 65535, 65535}),
         {},
         QRgba64::fromRgba64(0, 0, 65535, 65535)},
        {"six bytes", {}, QByteArray("\x01\x02\x03\x04\x05\x06", 6), {}, {}},
        {"no colour name", {}, QByteArray("orange-ish"), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        if (row.text)
            data.setText(*row.text);
        if (row.colourBytes)
            data.setData(QStringLiteral("application/x-color"), *row.colourBytes);
        if (row.colourObject)
            data.setColorData(*row.colourObject);
        const tk::ColourOffer offer = tk::OfferOf(&data);
        EXPECT_EQ(offer.text, row.text);
        ASSERT_EQ(offer.colour.has_value(), row.want.has_value());
        if (row.want)
            EXPECT_EQ(static_cast<quint64>(*offer.colour), static_cast<quint64>(*row.want));
    }
    const tk::ColourOffer none = tk::OfferOf(nullptr);
    EXPECT_FALSE(none.text || none.colour);
}

class ColourWellTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 120);
        well->setGeometry(8, 8, 105, 81);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sends a mouse event as the platform delivers it to the well.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, well->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(well, &event);
    }

    // Drags and drops data on the well; whether the well took the drag and the drop.
    std::pair<bool, bool> drop(const QMimeData& data)
    {
        const QPoint at = well->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(well, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(well, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    QWidget window;
    QWidget* well = new QWidget(&window);
    int asked = 0;
    tk::ColourWell* colourWell = new tk::ColourWell(well, [this] {
        ++asked;
        return tk::ColourDrag {QColor(10, 20, 30), QStringLiteral("color rgb<0.039216, 0.078431, 0.117647>")};
    });
};

TEST_F(ColourWellTest, DragStartsOnlyWhenTheLeftButtonMovesTheDragDistance)
{
    const QPoint from(20, 20);
    const int distance = QApplication::startDragDistance();

    // A click, a press that moves less than the distance, a right-button drag.
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPoint(distance - 1, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, from + QPoint(3 * distance, 0), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, from, Qt::RightButton, Qt::NoButton);
    // A move after a release, with the button pressed elsewhere.
    mouse(QEvent::MouseMove, from + QPoint(3 * distance, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(well->findChild<QDrag*>(), nullptr);

    // The drag: the offscreen platform ends it at once, and Qt deletes it later.
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPoint(0, distance), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    const QDrag* drag = well->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->colorData().value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("color rgb<0.039216, 0.078431, 0.117647>"));
    EXPECT_FALSE(drag->pixmap().isNull());

    // One drag per press.
    mouse(QEvent::MouseMove, from + QPoint(0, 2 * distance), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
}

TEST_F(ColourWellTest, DropOfTextOrColourIsReportedOnceTheDropHasEnded)
{
    QSignalSpy dropped(colourWell, &tk::ColourWell::dropped);
    struct Row {
        const char* name;
        const char* format;
        QByteArray content;
        bool taken;
    };
    const Row rows[] = {
        // name, format, content, taken
        {"text", "text/plain", "rgb 1", true},
        {"colour", "application/x-color", ColourBytes({65535, 0, 0, 65535}), true},
        {"an image", "image/png", "\x89PNG", false},
        {"a file", "text/uri-list", "file:///tmp/x\r\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dropped.clear();
        QMimeData data;
        data.setData(QString::fromLatin1(row.format), row.content);
        EXPECT_EQ(drop(data), std::make_pair(row.taken, row.taken));
        // Not during the drop: a box opened then would hold up the program the drag came from.
        EXPECT_EQ(dropped.count(), 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(dropped.count(), row.taken ? 1 : 0);
        if (row.taken) {
            const auto offer = dropped.front().front().value<tk::ColourOffer>();
            EXPECT_EQ(offer.text.has_value(), QByteArray(row.format) == "text/plain");
            EXPECT_EQ(offer.colour.has_value(), QByteArray(row.format) == "application/x-color");
        }
    }
}

// A drop whose text came only as text/plain;charset=utf-8, as GTK 4 programs
// and browsers offer it on Wayland, was turned away; so were the X11 names of
// text where a Wayland program offers them itself. Every type Qt's own text
// drops read is read, in the encoding it stands for.
TEST_F(ColourWellTest, RegressionTextOfferedOnlyAsUtf8PlainTextWasRefused)
{
    QSignalSpy dropped(colourWell, &tk::ColourWell::dropped);
    const QByteArray utf8 = QStringLiteral("colour rgb 1 // \u00e9\u3042").toUtf8();
    const QString text = QString::fromUtf8(utf8);
    struct Row {
        const char* format;
        QByteArray content;
        QString text;
    };
    // format offered, its bytes, the text read
    const Row rows[] = {
        {"text/plain;charset=utf-8", utf8, text},
        {"text/plain;charset=UTF-8", utf8, text},
        {"text/plain; charset=utf-8", utf8, text},
        {"TEXT/PLAIN;CHARSET=\"utf-8\"", utf8, text},
        {"text/plain", utf8, text},
        {"UTF8_STRING", utf8, text},
        {"STRING", "rgb 1 // \xe9", QStringLiteral("rgb 1 // \u00e9")},
        {"TEXT", "rgb 1 // \xe9", QStringLiteral("rgb 1 // \u00e9")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        QMimeData data;
        data.setData(QString::fromLatin1(row.format), row.content);
        EXPECT_EQ(tk::OfferOf(&data).text, row.text);
        dropped.clear();
        EXPECT_EQ(drop(data), std::make_pair(true, true));
        QCoreApplication::processEvents();
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_EQ(dropped.front().front().value<tk::ColourOffer>().text, row.text);
    }
    // Text types that are no text of the user's stay out.
    for (const char* format : {"text/plain;charset=iso-8859-1x", "text/html", "text/uri-list", "COMPOUND_TEXT"}) {
        SCOPED_TRACE(format);
        QMimeData data;
        data.setData(QString::fromLatin1(format), "rgb 1");
        EXPECT_FALSE(tk::OfferOf(&data).text.has_value());
        EXPECT_EQ(drop(data), std::make_pair(false, false));
    }
}

// A well without drag content, as the colour-map strip is: the left
// button's drags start nothing, and a drop tells where it landed.
TEST(ColourWell, WithoutContentTakesDropsOnlyAndTellsWhereTheyLanded)
{
    QWidget window;
    window.resize(200, 60);
    auto* strip = new QWidget(&window);
    strip->setGeometry(10, 10, 150, 24);
    auto* well = new tk::ColourWell(strip, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy dropped(well, &tk::ColourWell::dropped);

    const QPoint from(20, 12);
    const auto mouse = [strip](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, strip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPoint(5 * QApplication::startDragDistance(), 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from, Qt::NoButton);
    EXPECT_EQ(strip->findChild<QDrag*>(), nullptr);

    QMimeData data;
    data.setText(QStringLiteral("color rgb<1, 0, 0>"));
    const QPoint at(123, 7);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &drop);
    QCoreApplication::processEvents();
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(well->dropPosition(), at);
}

}  // namespace
