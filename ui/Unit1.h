#pragma once
// The picker's one window: three channel rows (slider, integer field with its
// spinner, fraction field), the swatch, the colour dialog, the filter and
// transmit toggles, and the POV-Ray colour expression with Copy and Quit.
// The right-click menus of Copy and of the expression field also copy the
// expression with "color srgb", for scenes that work in linear light, and
// colours are read in (ui/ColourIn.cpp): from the clipboard, from the
// expression field's own text, or dropped on the swatch; the swatch's colour
// drags out. The same menus of the swatch and of Copy open the colour-map
// dialog (ui/ColourMapDialog.h), whose selected entry the rows edit.
//
// The integer fields hold each channel's value of record; every other control
// follows them through the change handlers below, which the toolkit calls
// synchronously, nested inside the assignments that cause them.
//
// The controls keep their numbered names; what each one is:
//
//   row     slider      integer field  spinner  fraction field  label
//   red     ScrollBar1  Edit2          UpDown1  Edit5           Label1 "R:"
//   green   ScrollBar2  Edit3          UpDown2  Edit6           Label2 "G:"
//   blue    ScrollBar3  Edit4          UpDown3  Edit7           Label3 "B:"
//
//   filter    CheckBox1 "F:" and Edit8, its text (enabled while checked)
//   transmit  CheckBox2 "T:" and Edit9, its text (enabled while checked)
//   Edit1     the POV-Ray colour expression, bottom right
//   PaintBox1 the swatch, top left; Button1 "色選択" opens ColorDialog1 below it
//   Button2   "コピー" copies Edit1; Button3 "終了" closes the window
//   Bevel1    the frame around the rows; Bevel2 the line above the expression

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace logic {
struct ColourReading;
struct ExpressionInputs;
}  // namespace logic

namespace tk {
class Bevel;
class ColorDialog;
class Edit;
class PaintBox;
class ScrollBar;
class UpDown;
}  // namespace tk

namespace ui {

class ColourMapDialog;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    tk::PaintBox* PaintBox1;
    QPushButton* Button1;
    tk::Edit* Edit1;
    tk::ColorDialog* ColorDialog1;
    tk::ScrollBar* ScrollBar1;
    QLabel* Label1;
    tk::Edit* Edit2;
    tk::UpDown* UpDown1;
    QLabel* Label2;
    QLabel* Label3;
    tk::ScrollBar* ScrollBar2;
    tk::ScrollBar* ScrollBar3;
    tk::Edit* Edit3;
    tk::Edit* Edit4;
    tk::UpDown* UpDown2;
    tk::UpDown* UpDown3;
    tk::Edit* Edit5;
    tk::Edit* Edit6;
    tk::Edit* Edit7;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    tk::Edit* Edit8;
    tk::Edit* Edit9;
    QPushButton* Button2;
    QPushButton* Button3;
    tk::Bevel* Bevel1;
    tk::Bevel* Bevel2;

    void ScrollBar1Change(QObject* Sender);
    void Edit2Change(QObject* Sender);
    void Edit2Enter(QObject* Sender);
    void ScrollBar2Change(QObject* Sender);
    void ScrollBar3Change(QObject* Sender);
    void Edit3Enter(QObject* Sender);
    void Edit4Enter(QObject* Sender);
    void Edit3Change(QObject* Sender);
    void Edit4Change(QObject* Sender);
    void Edit5Enter(QObject* Sender);
    void Edit6Enter(QObject* Sender);
    void Edit7Enter(QObject* Sender);
    void Edit5Exit(QObject* Sender);
    void Edit6Exit(QObject* Sender);
    void Edit7Exit(QObject* Sender);
    void PaintBox1Paint(QObject* Sender);
    void Button1Click(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    void Edit8Change(QObject* Sender);
    void Edit9Change(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);

private:
    void createSwatchAndButtons();
    void createChannelRows();
    void createFilterAndTransmit();
    void createExpression();
    void createSrgbCopy();
    void orderTabs();
    void bindHandlers();

    // One row's handling, shared by the three rows.
    void ChannelChange(tk::Edit* integer, tk::ScrollBar* slider, tk::Edit* fraction, const QString& saved);
    void FractionExit(tk::Edit* fraction, tk::Edit* integer, const QString& saved);
    logic::ExpressionInputs CurrentInputs() const;
    void RebuildExpression();
    // "sRGB でコピー" in the right-click menus of Copy and of the expression field.
    void CopySrgb(QObject* Sender);
    // Colours in and out (ui/ColourIn.cpp).
    void createColourReading();
    void TakeColour(const logic::ColourReading& reading);
    // The colour-map dialog (ui/ColourMapLink.cpp): made when first opened,
    // told of every rebuild, which follows every change of the rows.
    void createColourMapEntry();
    void OpenColourMap(QObject* Sender);
    ColourMapDialog* MapDialog = nullptr;
};

extern TForm1* Form1;

}  // namespace ui
