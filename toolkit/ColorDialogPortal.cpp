// The colour dialog's eyedropper through the desktop portal: the toolkit's
// one use of platform/, which knows the session and speaks to the portal.
#include "toolkit/ColorDialog.h"

#include "platform/DesktopSession.h"
#include "platform/ScreenColorPortal.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>

namespace tk {

namespace {

QPushButton* ButtonLabelled(const QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QBoxLayout* LayoutHolding(const QWidget* dialog, const QWidget* widget, int* index)
{
    for (QBoxLayout* layout : dialog->findChildren<QBoxLayout*>()) {
        *index = layout->indexOf(widget);
        if (*index >= 0) {
            return layout;
        }
    }
    return nullptr;
}

}  // namespace

void ColorDialog::pickThroughPortal()
{
    // Qt's own texts, so that Qt's translation applies.
    const QString label = QColorDialog::tr("&Pick Screen Color");
    int at = -1;
    pickButton_ = ButtonLabelled(dialog_, label);
    if (pickButton_ != nullptr) {
        // Under XWayland Qt offers its X11 grab, which sees only black.
        pickButton_->disconnect(dialog_);
        QBoxLayout* column = LayoutHolding(dialog_, pickButton_, &at);
        // Below it Qt tells where its own grab points; the portal shows its own.
        QLayoutItem* below = column != nullptr ? column->itemAt(at + 1) : nullptr;
        if (auto* info = below != nullptr ? qobject_cast<QLabel*>(below->widget()) : nullptr) {
            info->hide();
        }
    } else {
        // Natively Qt 6.4 has none: put one where Qt puts its own, under the
        // basic colours.
        const QLabel* basic = nullptr;
        for (const QLabel* text : dialog_->findChildren<QLabel*>()) {
            if (text->text() == QColorDialog::tr("&Basic colors")) {
                basic = text;
            }
        }
        QBoxLayout* column = basic != nullptr ? LayoutHolding(dialog_, basic->buddy(), &at) : nullptr;
        if (column == nullptr) {
            eyedropper_ = Eyedropper::None;  // the small-screen form has no room
            return;
        }
        pickButton_ = new QPushButton(label, dialog_);
        column->insertWidget(at + 1, pickButton_);
    }
    // Hidden until the portal answers: no button at all beats one that
    // picks nothing.
    pickButton_->hide();
    eyedropper_ = Eyedropper::Asking;

    portal_ = new platform::ScreenColorPortal(this);
    connect(portal_, &platform::ScreenColorPortal::offered, this, [this](bool yes) {
        eyedropper_ = yes ? Eyedropper::Portal : Eyedropper::None;
        pickButton_->setVisible(yes);
    });
    connect(pickButton_, &QPushButton::clicked, this, [this] {
        pickButton_->setEnabled(false);
        const bool x11 = platform::IsX11Client(platform::CurrentDisplaySystem());
        portal_->pick(x11 ? QStringLiteral("x11:%1").arg(dialog_->winId(), 0, 16) : QString());
    });
    connect(portal_, &platform::ScreenColorPortal::picked, dialog_, &QColorDialog::setCurrentColor);
    connect(portal_, &platform::ScreenColorPortal::pickEnded, pickButton_, [this] { pickButton_->setEnabled(true); });
    connect(dialog_, &QDialog::finished, portal_, &platform::ScreenColorPortal::cancel);
    portal_->probe();
}

void ColorDialog::offerPortalEyedropper()
{
    if (platform::IsWaylandSession(platform::CurrentDisplaySystem())) {
        pickThroughPortal();
    }
}

}  // namespace tk
