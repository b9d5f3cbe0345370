#include "ui/Unit1.h"

#include "logic/Conversions.h"
#include "logic/Expression.h"
#include "toolkit/Bevel.h"
#include "toolkit/ColorDialog.h"
#include "toolkit/ContextMenu.h"
#include "toolkit/Copy.h"
#include "toolkit/Edit.h"
#include "toolkit/FocusWatcher.h"
#include "toolkit/Fonts.h"
#include "toolkit/Handler.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/UpDown.h"
#include "ui/ColourMapDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <iterator>
#include <optional>

namespace ui {

TForm1* Form1 = nullptr;

namespace {

// The text each integer and fraction field held when it last received the
// focus; bad input is undone by restoring it.
QString Edit2Saved;
QString Edit3Saved;
QString Edit4Saved;
QString Edit5Saved;
QString Edit6Saved;
QString Edit7Saved;

constexpr int kClientWidth = 536;
constexpr int kClientHeight = 195;
constexpr int kIntegerLength = 3;
constexpr int kFractionLength = 8;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

int Channel(const tk::Edit* integer) { return logic::ParseInteger(S(integer->text())); }

// The channel an integer text stands for; nullopt when it does not parse or is
// out of range. The spinners read their fields with it too.
std::optional<int> ValidChannel(const QString& text)
{
    try {
        const int value = logic::ParseInteger(S(text));
        if (value >= logic::kChannelMin && value <= logic::kChannelMax)
            return value;
    } catch (const logic::ConversionError&) {}
    return std::nullopt;
}

// Whether a fraction text stands for the given channel; false when it does not parse.
bool MapsTo(const QString& fraction, int channel)
{
    try {
        return logic::FractionToChannel(logic::ParseDecimal(S(fraction))) == channel;
    } catch (const logic::ConversionError&) {
        return false;
    }
}

// A row's colour component in the expression: the fraction text as typed when it
// stands for the row's channel, else the channel's own fraction. A fraction field
// that still has the focus can hold anything, and the expression must never show
// a colour the rows don't hold.
std::string Component(const tk::Edit* fraction, const tk::Edit* integer)
{
    const int channel = Channel(integer);
    return MapsTo(fraction->text(), channel) ? S(fraction->text()) : logic::FormatFraction(channel);
}

tk::Edit* NewEdit(QWidget* parent, QRect geometry, const QString& text, const QString& hint, int limit)
{
    auto* edit = new tk::Edit(parent);
    edit->setGeometry(geometry);
    edit->setText(text);
    edit->setToolTip(hint);
    edit->setTypingLimit(limit);
    return edit;
}

// The numbers go into the expression as typed: nothing invisible may get in.
tk::Edit* NewNumberField(QWidget* parent, QRect geometry, const QString& text, const QString& hint, int limit)
{
    tk::Edit* edit = NewEdit(parent, geometry, text, hint, limit);
    edit->dropFormatCharacters();
    return edit;
}

QPushButton* NewButton(QWidget* parent, QRect geometry, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

QLabel* NewLabel(QWidget* parent, QRect geometry, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setFont(tk::LabelFont());
    return label;
}

QCheckBox* NewCheckBox(QWidget* parent, QRect geometry, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(geometry);
    box->setFont(tk::LabelFont());
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

tk::ScrollBar* NewSlider(QWidget* parent, QRect geometry)
{
    auto* slider = new tk::ScrollBar(logic::kChannelMin, logic::kChannelMax, parent);
    slider->setGeometry(geometry);
    return slider;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("むにゃこカラーピッカー"));
    setFont(tk::WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(kClientWidth, kClientHeight);

    // Nothing is saved before a field first receives the focus, whatever an
    // earlier window left.
    for (QString* saved : {&Edit2Saved, &Edit3Saved, &Edit4Saved, &Edit5Saved, &Edit6Saved, &Edit7Saved})
        saved->clear();
    new tk::FocusWatcher(this);
    createSwatchAndButtons();
    createChannelRows();
    createFilterAndTransmit();
    createExpression();
    Bevel1 = new tk::Bevel(tk::Bevel::Shape::Box, this);
    Bevel1->setGeometry(120, 8, 409, 177);
    Bevel1->lower();
    Bevel2 = new tk::Bevel(tk::Bevel::Shape::BottomLine, this);
    Bevel2->setGeometry(128, 136, 393, 9);
    Bevel2->lower();
    orderTabs();
    bindHandlers();
    createSrgbCopy();
    createColourReading();
    createColourMapEntry();

    // Centred once on the desktop; the design-time position is not used.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(desktop.x() + std::max(0, (desktop.width() - width()) / 2),
             desktop.y() + std::max(0, (desktop.height() - height()) / 2));
    }
    Edit2->setFocus();
}

void TForm1::createSwatchAndButtons()
{
    PaintBox1 = new tk::PaintBox(this);
    PaintBox1->setGeometry(8, 8, 105, 81);
    PaintBox1->setAccessibleName(QStringLiteral("色"));
    Button1 = NewButton(this, {8, 96, 105, 25}, QStringLiteral("色選択"), QStringLiteral("色選択ダイアログの表示"));
    ColorDialog1 = new tk::ColorDialog(this);
    Button2 =
        NewButton(this, {8, 128, 105, 25}, QStringLiteral("コピー"), QStringLiteral("色指定をクリップボードにコピー"));
    Button3 = NewButton(this, {8, 160, 105, 25}, QStringLiteral("終了"), QStringLiteral("アプリケーションの終了"));
}

void TForm1::createChannelRows()
{
    ScrollBar1 = NewSlider(this, {152, 16, 200, 16});
    ScrollBar2 = NewSlider(this, {152, 48, 200, 16});
    ScrollBar3 = NewSlider(this, {152, 80, 200, 16});
    Label1 = NewLabel(this, {128, 16, 16, 16}, QStringLiteral("R:"));
    Label2 = NewLabel(this, {128, 48, 17, 16}, QStringLiteral("G:"));
    Label3 = NewLabel(this, {128, 80, 16, 16}, QStringLiteral("B:"));

    const QString zero = QStringLiteral("0");
    Edit2 = NewNumberField(this, {360, 16, 33, 20}, zero, QStringLiteral("Rの値。0～255まで半角数字"), kIntegerLength);
    Edit3 = NewNumberField(this, {360, 48, 33, 20}, zero, QStringLiteral("Gの値。0～255まで半角数字"), kIntegerLength);
    Edit4 = NewNumberField(this, {360, 80, 33, 20}, zero, QStringLiteral("Bの値。0～255まで半角数字"), kIntegerLength);
    for (tk::Edit* integer : {Edit2, Edit3, Edit4})
        integer->setInputMethodOff();
    UpDown1 = new tk::UpDown(Edit2, logic::kChannelMin, logic::kChannelMax, ValidChannel, this);
    UpDown1->setGeometry(393, 16, 15, 20);
    UpDown2 = new tk::UpDown(Edit3, logic::kChannelMin, logic::kChannelMax, ValidChannel, this);
    UpDown2->setGeometry(393, 48, 15, 20);
    UpDown3 = new tk::UpDown(Edit4, logic::kChannelMin, logic::kChannelMax, ValidChannel, this);
    UpDown3->setGeometry(393, 80, 15, 20);
    Label1->setBuddy(Edit2);
    Label2->setBuddy(Edit3);
    Label3->setBuddy(Edit4);

    const QString fraction = QStringLiteral("0.000000");
    Edit5 =
        NewNumberField(this, {416, 16, 105, 20}, fraction, QStringLiteral("Rの値。0～1まで半角数字"), kFractionLength);
    Edit6 =
        NewNumberField(this, {416, 48, 105, 20}, fraction, QStringLiteral("Gの値。0～1まで半角数字"), kFractionLength);
    Edit7 =
        NewNumberField(this, {416, 80, 104, 20}, fraction, QStringLiteral("Bの値。0～1まで半角数字"), kFractionLength);
}

void TForm1::createFilterAndTransmit()
{
    CheckBox1 = NewCheckBox(this, {128, 112, 33, 17}, QStringLiteral("F:"));
    CheckBox2 = NewCheckBox(this, {296, 112, 33, 17}, QStringLiteral("T:"));
    const QString zero = QStringLiteral("0");
    Edit8 = NewNumberField(this, {168, 112, 105, 20}, zero, QStringLiteral("Fの値。0～1まで半角数字"), kFractionLength);
    Edit9 = NewNumberField(this, {336, 112, 105, 20}, zero, QStringLiteral("Tの値。0～1まで半角数字"), kFractionLength);
    for (tk::Edit* edit : {Edit8, Edit9}) {
        edit->setInputMethodOff();
        edit->setEnabled(false);
    }
}

void TForm1::createExpression()
{
    Edit1 = NewEdit(this, {128, 152, 393, 20}, QStringLiteral("color rgb<0, 0, 0>"),
                    QStringLiteral("POV-Ray用の色指定"), 32767);
    Edit1->setInputMethodOff();
}

// One entry, offered where the expression is copied: Copy's right-click menu and,
// after the standard entries, the expression field's own.
void TForm1::createSrgbCopy()
{
    auto* entry = new QAction(QStringLiteral("sRGB でコピー(&S)"), this);
    tk::AddContextMenuEntry(Button2, entry);
    tk::AddContextMenuEntry(Edit1, entry);
    tk::Bind(entry, &QAction::triggered, this, &TForm1::CopySrgb, "CopySrgb");
    tk::MarkCopyEntry(entry);
}

void TForm1::orderTabs()
{
    // Buttons, check boxes, sliders and spinners are reached by the mouse only.
    tk::Edit* const order[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::bindHandlers()
{
    using tk::Bind;
    Bind(ScrollBar1, &tk::ScrollBar::changed, this, &TForm1::ScrollBar1Change, "ScrollBar1Change");
    Bind(Edit2, &tk::Edit::changed, this, &TForm1::Edit2Change, "Edit2Change");
    Bind(Edit2, &tk::Edit::enter, this, &TForm1::Edit2Enter, "Edit2Enter");
    Bind(ScrollBar2, &tk::ScrollBar::changed, this, &TForm1::ScrollBar2Change, "ScrollBar2Change");
    Bind(ScrollBar3, &tk::ScrollBar::changed, this, &TForm1::ScrollBar3Change, "ScrollBar3Change");
    Bind(Edit3, &tk::Edit::enter, this, &TForm1::Edit3Enter, "Edit3Enter");
    Bind(Edit4, &tk::Edit::enter, this, &TForm1::Edit4Enter, "Edit4Enter");
    Bind(Edit3, &tk::Edit::changed, this, &TForm1::Edit3Change, "Edit3Change");
    Bind(Edit4, &tk::Edit::changed, this, &TForm1::Edit4Change, "Edit4Change");
    Bind(Edit5, &tk::Edit::enter, this, &TForm1::Edit5Enter, "Edit5Enter");
    Bind(Edit6, &tk::Edit::enter, this, &TForm1::Edit6Enter, "Edit6Enter");
    Bind(Edit7, &tk::Edit::enter, this, &TForm1::Edit7Enter, "Edit7Enter");
    Bind(Edit5, &tk::Edit::exit, this, &TForm1::Edit5Exit, "Edit5Exit");
    Bind(Edit6, &tk::Edit::exit, this, &TForm1::Edit6Exit, "Edit6Exit");
    Bind(Edit7, &tk::Edit::exit, this, &TForm1::Edit7Exit, "Edit7Exit");
    Bind(PaintBox1, &tk::PaintBox::paint, this, &TForm1::PaintBox1Paint, "PaintBox1Paint");
    Bind(Button1, &QPushButton::clicked, this, &TForm1::Button1Click, "Button1Click");
    Bind(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click, "CheckBox1Click");
    Bind(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click, "CheckBox2Click");
    Bind(Edit8, &tk::Edit::changed, this, &TForm1::Edit8Change, "Edit8Change");
    Bind(Edit9, &tk::Edit::changed, this, &TForm1::Edit9Change, "Edit9Change");
    Bind(Button2, &QPushButton::clicked, this, &TForm1::Button2Click, "Button2Click");
    Bind(Button3, &QPushButton::clicked, this, &TForm1::Button3Click, "Button3Click");
}

// --- Channel rows -----------------------------------------------------------

void TForm1::ScrollBar1Change(QObject*) { Edit2->setText(Q(logic::FormatInteger(ScrollBar1->position()))); }
void TForm1::ScrollBar2Change(QObject*) { Edit3->setText(Q(logic::FormatInteger(ScrollBar2->position()))); }
void TForm1::ScrollBar3Change(QObject*) { Edit4->setText(Q(logic::FormatInteger(ScrollBar3->position()))); }

void TForm1::Edit2Enter(QObject*) { Edit2Saved = Edit2->text(); }
void TForm1::Edit3Enter(QObject*) { Edit3Saved = Edit3->text(); }
void TForm1::Edit4Enter(QObject*) { Edit4Saved = Edit4->text(); }

void TForm1::Edit2Change(QObject*) { ChannelChange(Edit2, ScrollBar1, Edit5, Edit2Saved); }
void TForm1::Edit3Change(QObject*) { ChannelChange(Edit3, ScrollBar2, Edit6, Edit3Saved); }
void TForm1::Edit4Change(QObject*) { ChannelChange(Edit4, ScrollBar3, Edit7, Edit4Saved); }

// A valid channel text is applied at once; anything else returns the field to
// the text it had when it received the focus (a drop or a middle-button paste
// into it counts as a visit). Should that text be no channel, as when the field
// never had the focus, it returns to the channel its slider holds, the last one
// applied. Assignments below run the other controls' handlers nested; a
// non-canonical text such as 07 comes back from the slider as 7 and runs this
// once more, one level deeper.
void TForm1::ChannelChange(tk::Edit* integer, tk::ScrollBar* slider, tk::Edit* fraction, const QString& saved)
{
    const std::optional<int> value = ValidChannel(integer->text());
    if (!value) {
        integer->setText(ValidChannel(saved) ? saved : Q(logic::FormatInteger(slider->position())));
        return;
    }
    slider->setPosition(*value);
    fraction->setText(Q(logic::FormatFraction(*value)));
    PaintBox1->repaint();
    RebuildExpression();
}

void TForm1::Edit5Enter(QObject*) { Edit5Saved = Edit5->text(); }
void TForm1::Edit6Enter(QObject*) { Edit6Saved = Edit6->text(); }
void TForm1::Edit7Enter(QObject*) { Edit7Saved = Edit7->text(); }

void TForm1::Edit5Exit(QObject*) { FractionExit(Edit5, Edit2, Edit5Saved); }
void TForm1::Edit6Exit(QObject*) { FractionExit(Edit6, Edit3, Edit6Saved); }
void TForm1::Edit7Exit(QObject*) { FractionExit(Edit7, Edit4, Edit7Saved); }

// A fraction is checked when its field loses the focus. Bad text goes back to
// the saved text, unless a slider has moved the channel since the field was
// entered: then the saved text no longer describes the row, and the channel's
// own fraction is shown instead.
void TForm1::FractionExit(tk::Edit* fraction, tk::Edit* integer, const QString& saved)
{
    std::optional<int> channel;
    try {
        channel = logic::FractionToChannel(logic::ParseDecimal(S(fraction->text())));
    } catch (const logic::ConversionError&) {}
    if (!channel) {
        const int current = Channel(integer);
        fraction->setText(MapsTo(saved, current) ? saved : Q(logic::FormatFraction(current)));
        return;
    }
    integer->setText(Q(logic::FormatInteger(*channel)));
}

// --- Swatch and colour dialog -------------------------------------------------

void TForm1::PaintBox1Paint(QObject*)
{
    const std::uint32_t colour = logic::SwatchColour(Channel(Edit2), Channel(Edit3), Channel(Edit4));
    const logic::Channels c = logic::ChannelsFromColour(colour);
    QPainter& canvas = PaintBox1->canvas();
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(QColor(c.red, c.green, c.blue));
    canvas.drawRect(0, 0, PaintBox1->width() - 1, PaintBox1->height() - 1);
}

void TForm1::Button1Click(QObject*)
{
    const std::optional<QColor> colour = ColorDialog1->execute();
    if (!colour)
        return;
    Edit2->setText(Q(logic::FormatInteger(colour->red())));
    Edit3->setText(Q(logic::FormatInteger(colour->green())));
    Edit4->setText(Q(logic::FormatInteger(colour->blue())));
}

// --- Filter and transmit, copy and quit ---------------------------------------

void TForm1::CheckBox1Click(QObject*)
{
    Edit8->setEnabled(CheckBox1->isChecked());
    RebuildExpression();
}

void TForm1::CheckBox2Click(QObject*)
{
    Edit9->setEnabled(CheckBox2->isChecked());
    RebuildExpression();
}

void TForm1::Edit8Change(QObject*) { RebuildExpression(); }
void TForm1::Edit9Change(QObject*) { RebuildExpression(); }

void TForm1::Button2Click(QObject*)
{
    Edit1->selectAll();
    Edit1->copy();
    Edit1->setCursorPosition(0);
}

void TForm1::Button3Click(QObject*) { close(); }

// What the rows, toggles and filter and transmit fields describe, for every
// expression the window builds.
logic::ExpressionInputs TForm1::CurrentInputs() const
{
    logic::ExpressionInputs inputs;
    inputs.filter = CheckBox1->isChecked();
    inputs.transmit = CheckBox2->isChecked();
    inputs.red = Component(Edit5, Edit2);
    inputs.green = Component(Edit6, Edit3);
    inputs.blue = Component(Edit7, Edit4);
    inputs.filterText = S(Edit8->text());
    inputs.transmitText = S(Edit9->text());
    return inputs;
}

// The only writer of the expression field. A hand edit of the field lasts until
// the next rebuild; afterwards the caret stands at the end with nothing selected.
void TForm1::RebuildExpression()
{
    const QString text = Q(logic::ExpressionText(CurrentInputs()));
    if (text == Edit1->text())
        Edit1->setCursorPosition(static_cast<int>(text.size()));
    else
        Edit1->setText(text);
    if (MapDialog != nullptr)
        MapDialog->rowsChanged();
}

// Built from the rows as the expression is rebuilt, never from the field, so a
// hand edit of the expression is not taken. Copied as Copy copies: the
// application's clipboard, kept after exit like anything the program owns.
void TForm1::CopySrgb(QObject*) { tk::CopyText(Q(logic::SrgbExpressionText(CurrentInputs()))); }

}  // namespace ui
