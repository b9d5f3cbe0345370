// Colours read into the window and the swatch's colour dragged out of it.

#include "ui/ColourIn.h"

#include "logic/Conversions.h"
#include "toolkit/ColourWell.h"
#include "toolkit/ContextMenu.h"
#include "toolkit/Edit.h"
#include "toolkit/Handler.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <optional>
#include <stdexcept>
#include <system_error>

namespace ui {
namespace {

using logic::ColourReadError;

int ChannelOf(long double component)
{
    const std::optional<int> channel = logic::FractionToChannel(component);
    if (!channel)
        throw ColourReadError(ColourReadError::Kind::OutOfRange, logic::FormatGeneral(component));
    return *channel;
}

// The most the reader can use: kMaxColourTextLength characters of at most
// four bytes each in UTF-8. Nothing longer is fetched from the clipboard or
// from an X11 drop.
constexpr qsizetype kMaxClipboardBytes = 4 * static_cast<qsizetype>(logic::kMaxColourTextLength);

// Shown when the clipboard's owner has not answered within the read's time.
constexpr const char* kOwnerSilent = "クリップボードの持ち主が応答しません";

// Shown when a drop's source has not answered within the read's time.
constexpr const char* kSourceSilent = "ドロップ元が応答しません";

// Why a read from another program gave no offer: more text than the reader
// takes, or no answer in time.
[[noreturn]] void Refuse(std::errc failure, const char* silent)
{
    if (failure == std::errc::message_size)
        throw ColourReadError(ColourReadError::Kind::TooLong, "");
    throw std::runtime_error(silent);
}

void SetToggle(QCheckBox* toggle, bool on)
{
    // A click, so that the toggle's own handler enables its field and rebuilds.
    if (toggle->isChecked() != on)
        toggle->click();
}

}  // namespace

logic::ColourReading ReadOffer(const tk::ColourOffer& offer)
{
    if (offer.text) {
        try {
            return logic::ReadColourWithInclude(offer.text->toStdString());
        } catch (const ColourReadError&) {
            if (!offer.colour)
                throw;
        }
    }
    if (offer.colour)
        return logic::ReadXColor(offer.colour->red(), offer.colour->green(), offer.colour->blue(),
                                 offer.colour->alpha());
    throw ColourReadError(ColourReadError::Kind::NoColour, "");
}

const tk::ColourOffer& ClipboardOfferOf(const tk::ClipboardRead& read)
{
    if (read.failure != std::errc {})
        Refuse(read.failure, kOwnerSilent);
    return read.offer;
}

logic::ColourReading ReadDrop(const tk::ClipboardRead& drop)
{
    if (drop.failure != std::errc {})
        Refuse(drop.failure, kSourceSilent);
    return ReadOffer(drop.offer);
}

// The clipboard's colour from the swatch's and Copy's right-click menus, the
// expression field's own text from its edit menu, drops on the swatch. A read
// that fails shows its message in the error box and changes nothing.
void TForm1::createColourReading()
{
    auto* fromClipboard = new QAction(QString::fromUtf8(kReadClipboardCaption), this);
    tk::AddContextMenuEntry(PaintBox1, fromClipboard);
    tk::AddContextMenuEntry(Button2, fromClipboard);
    connect(fromClipboard, &QAction::triggered, this, [this, fromClipboard] {
        // One read at a time: the entry waits with the read, greyed.
        fromClipboard->setEnabled(false);
        tk::ReadClipboardOffer(this, kMaxClipboardBytes, [this, fromClipboard](const tk::ClipboardRead& read) {
            fromClipboard->setEnabled(true);
            tk::RunHandler("ReadClipboardColour", [this, &read] { TakeColour(ReadOffer(ClipboardOfferOf(read))); });
        });
    });

    auto* fromExpression = new QAction(QStringLiteral("この式の色を読み込む(&E)"), this);
    tk::AddContextMenuEntry(Edit1, fromExpression);
    connect(fromExpression, &QAction::triggered, this, [this] {
        tk::RunHandler("ReadExpressionColour",
                       [this] { TakeColour(logic::ReadColourWithInclude(Edit1->text().toStdString())); });
    });

    // The swatch's colour (the sliders always hold the channels; nothing here
    // may throw inside Qt's drag) and, as text, what Copy copies.
    auto* well = new tk::ColourWell(PaintBox1, [this] {
        return tk::ColourDrag {QColor(ScrollBar1->position(), ScrollBar2->position(), ScrollBar3->position()),
                               Edit1->text()};
    });
    well->setMaxTextBytes(kMaxClipboardBytes);
    connect(well, &tk::ColourWell::dropped, this, [this](const tk::ColourOffer& offer) {
        tk::RunHandler("ColourDropped", [this, &offer] { TakeColour(ReadOffer(offer)); });
    });
    connect(well, &tk::ColourWell::dropFailed, this,
            [](std::errc failure) { tk::RunHandler("ColourDropped", [failure] { Refuse(failure, kSourceSilent); }); });
}

// All of it or nothing: every channel is checked before the first assignment.
// The channels go in through the integer fields, rounded as a typed fraction
// is, so every control follows as if the user had typed them; filter and
// transmit tick their toggles and write their fields, or untick them and keep
// the fields' texts.
void TForm1::TakeColour(const logic::ColourReading& reading)
{
    const int red = ChannelOf(reading.red);
    const int green = ChannelOf(reading.green);
    const int blue = ChannelOf(reading.blue);
    Edit2->setText(QString::fromStdString(logic::FormatInteger(red)));
    Edit3->setText(QString::fromStdString(logic::FormatInteger(green)));
    Edit4->setText(QString::fromStdString(logic::FormatInteger(blue)));
    if (reading.filter)
        Edit8->setText(QString::fromStdString(reading.filterText));
    if (reading.transmit)
        Edit9->setText(QString::fromStdString(reading.transmitText));
    SetToggle(CheckBox1, reading.filter.has_value());
    SetToggle(CheckBox2, reading.transmit.has_value());
    // The field may hold the scene line the colour was read from.
    RebuildExpression();
}

}  // namespace ui
