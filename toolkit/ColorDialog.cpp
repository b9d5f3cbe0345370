#include "toolkit/ColorDialog.h"

#include <QColorDialog>
#include <QScreen>
#include <algorithm>

namespace tk {

ColorDialog::ColorDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

ColorDialog::~ColorDialog()
{
    // With an owner the dialog is its child; without one it is ours.
    if (dialog_ != nullptr && dialog_->parent() == nullptr) {
        delete dialog_;
    }
}

void ColorDialog::place()
{
    dialog_->adjustSize();
    QSize frame = dialog_->frameGeometry().size();
    // Before it first shows, the dialog's frame is unknown; the owner's is
    // drawn by the same window manager.
    if (frame == dialog_->size() && owner_ != nullptr) {
        frame += owner_->frameGeometry().size() - owner_->size();
    }
    const QScreen* screen = owner_ != nullptr ? owner_->screen() : dialog_->screen();
    const QRect free = screen->availableGeometry();
    dialog_->move(free.left() + std::max(0, free.width() - frame.width()) / 2,
                  free.top() + std::max(0, free.height() - frame.height()) / 3);
}

std::optional<QColor> ColorDialog::execute()
{
    if (dialog_ == nullptr) {
        dialog_ = new QColorDialog(owner_);
        // Qt's own dialog looks and behaves the same on every desktop.
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        dialog_->setModal(true);
        offerPortalEyedropper();
    }
    dialog_->setCurrentColor(color_);

    place();

    if (dialog_->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    color_ = dialog_->selectedColor().toRgb();
    return color_;
}

}  // namespace tk
