/*
 * Edits a map of coloured entries, drawn as a strip with markers, while rows outside the dialog
 * show the selected entry's colour. Widget signals lead to small methods that change map_ and
 * selected_; showMap then brings the widgets into line, and writeRows sends the colour out when
 * another entry is selected. Colour comes back through rowsChanged, which writing_ silences while
 * the dialog itself causes the change. selected_ must stay a valid index into map_, so a method
 * that adds, removes or reorders entries also sets the selection anew.
 */
#include "ui/ColourMapDialog.h"

#include "logic/ColourMapText.h"
#include "logic/Conversions.h"
#include "logic/Expression.h"
#include "toolkit/ColourMapMarkers.h"
#include "toolkit/ColourMapStrip.h"
#include "toolkit/ColourWell.h"
#include "toolkit/ContextMenu.h"
#include "toolkit/Copy.h"
#include "toolkit/Fonts.h"
#include "toolkit/Handler.h"
#include "ui/ColourIn.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {

// The strip's columns: two for each of an 8-bit channel's steps; three
// checker squares high.
constexpr int kStripWidth = 512;
constexpr int kStripHeight = 3 * tk::kCheckerSquare;
constexpr int kValueWidth = 105;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Made without a parent: the dialog becomes the button's parent when its row joins the dialog's
// layout.
QPushButton* NewButton(const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption);
    button->setToolTip(hint);
    // Return in the value field applies the value; it must not press a button.
    button->setAutoDefault(false);
    return button;
}

logic::ColourMap FirstMap(const logic::MapColour& colour) { return logic::ColourMap({{0, colour}, {1, colour}}); }

// The map as its entries' markers, each described as the copy writes it.
std::vector<tk::Marker> MarkersOf(const logic::ColourMap& map, logic::Light light)
{
    std::vector<tk::Marker> markers;
    // One marker for each entry, in the map's order: the index a marker signal carries is used
    // directly as an index into the map.
    for (const logic::MapEntry& entry : map.entries()) {
        const logic::ExpressionInputs inputs = logic::ExpressionInputsOf(entry.colour);
        markers.push_back(
            {entry.value, QColor(entry.colour.red, entry.colour.green, entry.colour.blue),
             Q(light == logic::Light::Linear ? logic::SrgbExpressionText(inputs) : logic::ExpressionText(inputs))});
    }
    return markers;
}

// The map a dropped text holds, or nothing when the reader finds no map in
// it (then the drop is one colour); a map it cannot read throws.
std::optional<logic::ColourMapReading> MapIn(const tk::ColourOffer& offer)
{
    if (!offer.text)
        return std::nullopt;
    try {
        return logic::ReadColourMapWithInclude(offer.text->toStdString());
    } catch (const logic::ColourReadError& error) {
        // Only "no map found" turns the drop into a single colour. A broken map must raise its own
        // error, or its first colour could be added as an entry instead.
        if (error.kind() == logic::ColourReadError::Kind::NoColourMap)
            return std::nullopt;
        throw;
    }
}

}  // namespace

// rows_ is declared before map_, so it is already filled when FirstMap reads through it; the
// parameter has been moved from by then. If the rows hold no readable colour, read throws and no
// dialog is made.
ColourMapDialog::ColourMapDialog(RowsLink rows, QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)), map_(FirstMap(rows_.read()))
{
    setWindowTitle(QStringLiteral("カラーマップ"));
    setFont(tk::WindowFont());

    strip_ = new tk::ColourMapStrip(map_);
    strip_->setFixedSize(kStripWidth, kStripHeight);
    strip_->setToolTip(QStringLiteral("ダブルクリックか色のドロップで項目を追加"));
    markers_ = new tk::ColourMapMarkers;
    markers_->setTrackWidth(kStripWidth);
    markers_->setToolTip(
        QStringLiteral("項目をクリックで選択、ドラッグで移動。←→で選択、Shift+←→で移動、Insertで追加、Deleteで削除"));
    auto* entriesLabel = new QLabel(QStringLiteral("項目(&I):"));
    entriesLabel->setBuddy(markers_);

    value_ = new QLineEdit;
    value_->setFixedWidth(kValueWidth);
    value_->setToolTip(QStringLiteral("選択した項目の値。0～1まで半角数字"));
    value_->setAccessibleName(QStringLiteral("値"));
    auto* valueLabel = new QLabel(QStringLiteral("値(&V):"));
    valueLabel->setBuddy(value_);
    asWritten_ = new QRadioButton(QStringLiteral("書いたまま(&W)"));
    asWritten_->setToolTip(QStringLiteral("color rgb… で書き、そのまま表示する"));
    asWritten_->setChecked(true);
    linear_ = new QRadioButton(QStringLiteral("リニア (assumed_gamma 1)(&L)"));
    linear_->setToolTip(QStringLiteral("assumed_gamma 1 のシーン用: color srgb… で書き、リニアで混ぜて表示する"));

    add_ = NewButton(QStringLiteral("追加(&A)"), QStringLiteral("選択した項目と隣の項目の間に項目を追加"));
    remove_ = NewButton(QStringLiteral("削除(&D)"), QStringLiteral("選択した項目を削除"));
    copy_ = NewButton(QStringLiteral("コピー(&C)"), QStringLiteral("カラーマップをクリップボードにコピー"));
    note_ = new QLabel;
    note_->setWordWrap(true);

    // The markers' track lies under the strip: the strip is inset as they are.
    auto* map = new QVBoxLayout;
    map->setSpacing(0);
    map->addWidget(entriesLabel);
    auto* stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(tk::kMarkerInset, 0, tk::kMarkerInset, 0);
    stripRow->addWidget(strip_);
    map->addLayout(stripRow);
    map->addWidget(markers_);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueLabel);
    valueRow->addWidget(value_);
    valueRow->addStretch();
    valueRow->addWidget(asWritten_);
    valueRow->addWidget(linear_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addWidget(copy_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps to its layout's size hint, so it follows the room note_ needs and cannot be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(map);
    layout->addLayout(valueRow);
    layout->addLayout(buttons);
    layout->addWidget(note_);

    fromClipboard_ = new QAction(QString::fromUtf8(kReadClipboardCaption), this);
    tk::AddContextMenuEntry(strip_, fromClipboard_);
    tk::AddContextMenuEntry(markers_, fromClipboard_);
    connect(fromClipboard_, &QAction::triggered, this, [this] { readClipboard(); });

    // Drops only: a drag on the strip starts nothing.
    well_ = new tk::ColourWell(strip_, nullptr);
    well_->setMaxTextBytes(static_cast<qsizetype>(logic::kMaxColourMapTextSize));
    connect(well_, &tk::ColourWell::dropped, this, [this](const tk::ColourOffer& offer) {
        tk::RunHandler("ColourMapDrop", [this, &offer] { dropped(offer); });
    });
    // A failed drop goes the way of a single dropped colour, so that rows_.takeDrop is handed the
    // reason.
    connect(well_, &tk::ColourWell::dropFailed, this, [this](std::errc failure) {
        tk::RunHandler("ColourMapDrop", [this, failure] { addDropped(tk::ClipboardRead {failure, {}}); });
    });
    connect(strip_, &tk::ColourMapStrip::doubleClicked, this,
            [this](double value) { tk::RunHandler("ColourMapAdd", [this, value] { addAt(value); }); });
    connect(markers_, &tk::ColourMapMarkers::selectRequested, this,
            [this](std::size_t index) { tk::RunHandler("ColourMapSelect", [this, index] { select(index); }); });
    connect(markers_, &tk::ColourMapMarkers::moveRequested, this, [this](std::size_t index, double value) {
        tk::RunHandler("ColourMapMove", [this, index, value] { move(index, value); });
    });
    connect(markers_, &tk::ColourMapMarkers::addRequested, this,
            [this](double value) { tk::RunHandler("ColourMapAdd", [this, value] { addAt(value); }); });
    connect(markers_, &tk::ColourMapMarkers::removeRequested, this,
            [this](std::size_t index) { tk::RunHandler("ColourMapRemove", [this, index] { remove(index); }); });
    connect(value_, &QLineEdit::editingFinished, this,
            [this] { tk::RunHandler("ColourMapValue", [this] { valueTyped(); }); });
    connect(add_, &QPushButton::clicked, this, [this] {
        tk::RunHandler("ColourMapAdd", [this] { addAt(tk::InsertValue(markers_->markers(), selected_)); });
    });
    connect(remove_, &QPushButton::clicked, this,
            [this] { tk::RunHandler("ColourMapRemove", [this] { remove(selected_); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { tk::RunHandler("ColourMapCopy", [this] { copy(); }); });
    // The two radio buttons share a parent and exclude each other, so linear_ toggles whichever is
    // chosen and one connection serves both.
    connect(linear_, &QRadioButton::toggled, this,
            [this] { tk::RunHandler("ColourMapLight", [this] { setLight(); }); });

    // The rows need no writing here: both entries have just taken their colour from them.
    showMap();
    markers_->setFocus();
}

logic::Light ColourMapDialog::light() const
{
    return linear_->isChecked() ? logic::Light::Linear : logic::Light::AsWritten;
}

void ColourMapDialog::rowsChanged()
{
    // The rows are written field by field, so a change can arrive with the colour half written:
    // going from 255, 0, 0 to 0, 0, 255 they pass through 0, 0, 0, which must not be stored in the
    // entry.
    if (writing_ || !isVisible())
        return;
    try {
        map_.Recolour(selected_, rows_.read());
    } catch (const logic::ColourMapError& error) {
        note_->setText(QStringLiteral("項目の色はそのままです: ") + Q(error.what()));
        return;
    }
    note_->clear();
    showMap();
}

void ColourMapDialog::takeMap(const logic::ColourMap& map)
{
    map_ = map;
    // The old selection may lie past the new map's end, as when index 4 of five entries meets a
    // map of two.
    select(0);
}

// Spontaneous show events come from the window system, such as on restoring a minimised window,
// and need no rewrite. Neither does the first showing, as the constructor has read the rows.
void ColourMapDialog::showEvent(QShowEvent* event)
{
    // Shown again after closing: the rows may have moved on meanwhile.
    if (!event->spontaneous() && shownBefore_)
        tk::RunHandler("ColourMapShown", [this] { writeRows(); });
    shownBefore_ = true;
    QDialog::showEvent(event);
}

// Also ends the edits that change the map, since showMap passes on the map as well as the
// selection.
void ColourMapDialog::select(std::size_t index)
{
    selected_ = index;
    showMap();
    writeRows();
}

void ColourMapDialog::move(std::size_t index, double value)
{
    // Passing a neighbour changes the entry's index, so the selection follows what Slide returns:
    // with entries at 0, 0.5 and 1, sliding the first to 0.6 makes it index 1. The colour stays,
    // so the rows are not written.
    selected_ = map_.Slide(index, value);
    showMap();
}

void ColourMapDialog::addAt(double value)
{
    // The colour is taken before the entry goes in, while the map still shows its former blend at
    // that value. If Add refuses, select is not reached, and the selection and rows stay as they
    // are.
    const logic::MapColour colour = logic::EntryColour(map_.At(value, light()), light());
    const std::size_t place = map_.PlaceFor(value);
    map_.Add(place, {value, colour});
    select(place);
}

// All or nothing: a full map refuses before the rows change, and a drop the
// window refuses changes neither; the new entry takes the colour the rows
// then hold.
void ColourMapDialog::addDropped(const tk::ClipboardRead& drop)
{
    const double value = tk::ValueAtColumn(well_->dropPosition().x(), strip_->width());
    // The work is done on a copy, so an exception from Add, takeDrop or read leaves map_ and
    // selected_ untouched.
    logic::ColourMap grown = map_;
    const std::size_t place = grown.PlaceFor(value);
    // The selected entry's colour only holds the place until Recolour below.
    grown.Add(place, {value, map_.entries()[selected_].colour});
    {
        // Without this, the rows' change would run rowsChanged and give the dropped colour to the
        // entry still selected.
        const QScopedValueRollback writing(writing_, true);
        rows_.takeDrop(drop);
    }
    grown.Recolour(place, rows_.read());
    map_ = std::move(grown);
    // Set directly and not through select, which would write the rows again although they already
    // hold this colour.
    selected_ = place;
    note_->clear();
    showMap();
}

void ColourMapDialog::readClipboard()
{
    // One read at a time: the entry waits with the read, greyed.
    fromClipboard_->setEnabled(false);
    tk::ReadClipboardOffer(
        this, static_cast<qsizetype>(logic::kMaxColourMapTextSize), [this](const tk::ClipboardRead& read) {
            // Comes before anything that can throw, so a failed read leaves the entry usable.
            fromClipboard_->setEnabled(true);
            tk::RunHandler("ColourMapReadClipboard", [this, &read] {
                const tk::ColourOffer& offer = ClipboardOfferOf(read);
                // Unlike a drop, a clipboard without a map is not tried as a single colour: the
                // reader's error goes to RunHandler.
                takeReading(logic::ReadColourMapWithInclude(offer.text.value_or(QString()).toStdString()));
            });
        });
}

void ColourMapDialog::dropped(const tk::ColourOffer& offer)
{
    if (const std::optional<logic::ColourMapReading> reading = MapIn(offer))
        takeReading(*reading);
    else
        addDropped(tk::ClipboardRead {std::errc {}, offer});
}

// Only a map read whole gets here, so nothing has changed before.
void ColourMapDialog::takeReading(const logic::ColourMapReading& reading)
{
    (reading.light == logic::Light::Linear ? linear_ : asWritten_)->setChecked(true);
    note_->clear();
    // Comes after the light is chosen, so that the markers' texts are built for it. A change of
    // light has already redrawn the old map through setLight.
    takeMap(reading.map);
}

void ColourMapDialog::remove(std::size_t index)
{
    if (map_.size() <= logic::kMinEntries) {
        QApplication::beep();
        return;
    }
    map_.Remove(index);
    // The right neighbour has moved into the removed entry's index. Removing index 4 of five
    // leaves four entries, and min(4, 3) selects the new last one.
    select(std::min(index, map_.size() - 1));
}

void ColourMapDialog::valueTyped()
{
    try {
        // A number outside the range, such as 1.5, throws nothing; it skips the move and is
        // replaced below like unreadable text.
        const long double value = logic::ParseDecimal(value_->text().toStdString());
        if (value >= logic::kMinEntryValue && value <= logic::kMaxEntryValue)
            move(selected_, static_cast<double>(value));
    } catch (const logic::ConversionError&) {
        // Returned to the entry's value below, as a bad fraction is.
    }
    // Needed after a successful move too: Return leaves the focus in the field, and showMap does
    // not touch the text then.
    value_->setText(Q(logic::FormatGeneral(map_.entries()[selected_].value)));
}

void ColourMapDialog::copy() { tk::CopyText(Q(logic::ColourMapText(map_, light()))); }

void ColourMapDialog::setLight()
{
    // Only the display and the texts depend on the light; the entries' stored colours stay as they
    // are.
    strip_->setLight(light());
    showMap();
}

void ColourMapDialog::writeRows()
{
    {
        // The rollback also restores the flag when write throws; left set, it would make the
        // dialog ignore every later change of the rows.
        const QScopedValueRollback writing(writing_, true);
        rows_.write(map_.entries()[selected_].colour);
    }
    note_->clear();
}

void ColourMapDialog::showMap()
{
    strip_->setMap(map_);
    markers_->setMarkers(MarkersOf(map_, light()), selected_);
    const QString value = Q(logic::FormatGeneral(map_.entries()[selected_].value));
    // This also runs when the rows change, which must not overwrite a value still being typed.
    if (!value_->hasFocus())
        value_->setText(value);
    remove_->setEnabled(map_.size() > logic::kMinEntries);
}

}  // namespace ui
