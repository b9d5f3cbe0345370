// The picker's half of the per-event figures: its window as the program sets
// it up.

#include "Events.h"
#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/Fonts.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "ui/Unit1.h"

#include <QApplication>

namespace {

// The program's window is Form1 for as long as it lives.
class OwnedForm : public ui::TForm1 {
public:
    OwnedForm() { ui::Form1 = this; }
    ~OwnedForm() override { ui::Form1 = nullptr; }
    OwnedForm(const OwnedForm&) = delete;
    OwnedForm& operator=(const OwnedForm&) = delete;
};

std::unique_ptr<QWidget> MakePicker(bench::Row& row)
{
    bench::InstallPickerToolkit();
    auto form = std::make_unique<OwnedForm>();
    row.slider = form->ScrollBar1;
    row.integer = form->Edit2;
    row.fraction = form->Edit5;
    QObject::connect(form->PaintBox1, &tk::PaintBox::paint, form.get(), [&row] { ++row.swatchPaints; });
    return form;
}

}  // namespace

void bench::InstallPickerToolkit()
{
    static const bool installed = [] {
        QApplication::setApplicationDisplayName(QStringLiteral("むにゃこカラーピッカー"));
        tk::InstallFonts();
        tk::InstallToolkit(*static_cast<QApplication*>(QCoreApplication::instance()));
        return true;
    }();
    (void)installed;
}

void bench::RegisterPickerBenchmarks() { RegisterEvents("picker", &MakePicker); }
