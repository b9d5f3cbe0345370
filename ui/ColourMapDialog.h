#pragma once
// The colour-map dialog (カラーマップ): a POV-Ray color_map edited beside the
// main window. The strip shows the map as POV-Ray renders it, as written or
// in linear light (assumed_gamma 1, srgb colours; the choice also decides
// what コピー writes); the markers under it are its entries. The selected
// entry's colour is the one the main window's rows show: a change made there
// recolours the entry and the strip at once, and selecting another entry
// puts its colour into the rows as a colour read in (TForm1::TakeColour:
// the integer fields, all or nothing).
//
// The dialog keeps the map, the one record; the rows are reached only
// through RowsLink, so that the dialog knows nothing of the window.
//
// Edits (each also from the keyboard: ColourMapMarkers.h):
//   select    a click on a marker; Left, Right, Home, End on the markers
//   move      a marker dragged, Shift (+Ctrl) with Left or Right, or a value
//             typed into 値 (0..1, applied on Return or leaving the field;
//             anything else returns the field to the entry's value). A marker
//             moved past a neighbour passes it (logic::ColourMap::Slide), so
//             the entry's place in the copied map follows the marker and a
//             map in order stays in order; one dropped on another's value
//             makes a step, the moved entry on the side it came from.
//   add       a double click on the strip or a colour dropped on it, at the
//             value there, Insert or 追加 halfway to the selected marker's
//             neighbour; it takes the colour the map shows there (the
//             dropped colour for a drop, read as the swatch reads drops) and
//             becomes the selected entry; at logic::kMaxEntries the error box
//             says so and nothing changes
//   remove    Delete or 削除: the selected entry, down to logic::kMinEntries
//             (削除 greys there, Delete only beeps); its right neighbour,
//             else its left, becomes the selected one
//   copy      コピー: the whole map (logic::ColourMapText in the light
//             chosen), through tk::CopyText
//   read in   クリップボードの色を読み込む in the strip's and the markers'
//             right-click menus: the clipboard's text (read as the window
//             reads it, at most logic::kMaxColourMapTextSize bytes, never
//             holding up the window) through logic::ReadColourMapWithInclude;
//             a text dropped on the strip that holds a colour map (one the
//             reader finds: "color_map {" or "colour_map {" outside comments)
//             is read the same way, any other drop adds an entry as above.
//             All or nothing: the whole map replaced, the light chosen as
//             the map is written ("srgb" colours: リニア), the first entry
//             selected and put into the rows; or the reader's message in the
//             error box and map, light, selection and rows as they were.
// While the rows hold what no entry can (a ticked F or T whose text is no
// number in 0..1, as while one is typed), the entry keeps its colour and the
// dialog says why below the buttons, until the rows hold a colour again.
// Nothing of it is created before the dialog first opens; closing only hides
// it. While hidden the rows are left alone and change no entry; on showing
// again the selected entry's colour goes back into the rows, so the map is
// the one that was closed.

#include "logic/ColourMap.h"
#include "logic/ColourMapReader.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tk {
class ColourMapMarkers;
class ColourMapStrip;
class ColourWell;
struct ClipboardRead;
struct ColourOffer;
}  // namespace tk

namespace ui {

// The dialog's way to the rows: what colour they hold, and putting one in.
struct RowsLink {
    std::function<logic::MapColour()> read;  // may throw logic::ConversionError
    std::function<void(const logic::MapColour&)> write;
    // A drop's colour (or why there is none) into the rows, as the window
    // takes a drop on its swatch: all or nothing.
    std::function<void(const tk::ClipboardRead&)> takeDrop;
};

class ColourMapDialog : public QDialog {
    Q_OBJECT
public:
    // Starts with entries 0 and 1, both the rows' colour, the first selected.
    ColourMapDialog(RowsLink rows, QWidget* parent);

    const logic::ColourMap& map() const { return map_; }
    std::size_t selected() const { return selected_; }
    logic::Light light() const;

    // The rows changed: the selected entry takes their colour, while shown.
    void rowsChanged();
    // A whole map from elsewhere: shown, its first entry selected and put
    // into the rows.
    void takeMap(const logic::ColourMap& map);

    tk::ColourMapStrip* strip() const { return strip_; }
    tk::ColourMapMarkers* markers() const { return markers_; }
    QLineEdit* valueField() const { return value_; }
    QRadioButton* asWrittenButton() const { return asWritten_; }
    QRadioButton* linearButton() const { return linear_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* copyButton() const { return copy_; }
    QLabel* note() const { return note_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void select(std::size_t index);
    void move(std::size_t index, double value);
    void addAt(double value);
    void addDropped(const tk::ClipboardRead& drop);
    void readClipboard();
    void dropped(const tk::ColourOffer& offer);
    void takeReading(const logic::ColourMapReading& reading);
    void remove(std::size_t index);
    void valueTyped();
    void copy();
    void setLight();
    void writeRows();
    // The strip, markers, value field and 削除 as the map and selection stand.
    void showMap();

    RowsLink rows_;
    logic::ColourMap map_;
    std::size_t selected_ = 0;
    // Set while the dialog writes the rows: their changes are its own.
    bool writing_ = false;
    bool shownBefore_ = false;

    tk::ColourMapStrip* strip_;
    tk::ColourMapMarkers* markers_;
    tk::ColourWell* well_;
    QAction* fromClipboard_;
    QLineEdit* value_;
    QRadioButton* asWritten_;
    QRadioButton* linear_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* copy_;
    QLabel* note_;
};

}  // namespace ui
