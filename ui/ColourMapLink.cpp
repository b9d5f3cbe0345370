// The colour-map dialog's place in the window: its entry in the swatch's and
// Copy's right-click menus, and its way to the rows.

#include "logic/Conversions.h"
#include "toolkit/ColourWell.h"
#include "toolkit/ContextMenu.h"
#include "toolkit/Edit.h"
#include "toolkit/Handler.h"
#include "toolkit/PaintBox.h"
#include "ui/ColourIn.h"
#include "ui/ColourMapDialog.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace ui {
namespace {

// An entry's colour as a colour read in: the channels as the copy writes
// them (they read back to the same channels), filter and transmit only when
// ticked, so that the rows keep the texts of unticked ones.
logic::ColourReading ReadingOf(const logic::MapColour& colour)
{
    logic::ColourReading reading;
    reading.red = logic::ParseDecimal(logic::FormatFraction(colour.red));
    reading.green = logic::ParseDecimal(logic::FormatFraction(colour.green));
    reading.blue = logic::ParseDecimal(logic::FormatFraction(colour.blue));
    if (colour.filter) {
        reading.filter = logic::ParseDecimal(colour.filterText);
        reading.filterText = colour.filterText;
    }
    if (colour.transmit) {
        reading.transmit = logic::ParseDecimal(colour.transmitText);
        reading.transmitText = colour.transmitText;
    }
    return reading;
}

}  // namespace

// After the entries already there: the swatch's and Copy's menus end with
// it, and so does the expression field's, the one the keyboard reaches
// (Shift+F10 or the menu key, then M). The dialog is made when first opened;
// until then the entry is all there is.
void TForm1::createColourMapEntry()
{
    auto* entry = new QAction(QStringLiteral("カラーマップを編集(&M)"), this);
    tk::AddContextMenuEntry(PaintBox1, entry);
    tk::AddContextMenuEntry(Button2, entry);
    tk::AddContextMenuEntry(Edit1, entry);
    tk::Bind(entry, &QAction::triggered, this, &TForm1::OpenColourMap, "OpenColourMap");
}

void TForm1::OpenColourMap(QObject*)
{
    if (MapDialog == nullptr) {
        RowsLink rows;
        rows.read = [this] {
            // The integer fields are at rest whenever a rebuild tells the dialog.
            return logic::MapColour {logic::ParseInteger(Edit2->text().toStdString()),
                                     logic::ParseInteger(Edit3->text().toStdString()),
                                     logic::ParseInteger(Edit4->text().toStdString()),
                                     CheckBox1->isChecked(),
                                     CheckBox2->isChecked(),
                                     Edit8->text().toStdString(),
                                     Edit9->text().toStdString()};
        };
        rows.write = [this](const logic::MapColour& colour) { TakeColour(ReadingOf(colour)); };
        rows.takeDrop = [this](const tk::ClipboardRead& drop) { TakeColour(ReadDrop(drop)); };
        MapDialog = new ColourMapDialog(std::move(rows), this);
    }
    MapDialog->show();
    MapDialog->raise();
    MapDialog->activateWindow();
}

}  // namespace ui
