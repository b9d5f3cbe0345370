#include "toolkit/ColorDialog.h"

#include "platform/DesktopSession.h"
#include "platform/ScreenColorPortal.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace tk {
namespace {

// Qt's dialog keeps its custom colours in the settings file all of the user's
// Qt programs share (QtProject.conf), read when it first opens and written
// when it goes, so one run would start where another left off. The program
// reads and stores no settings: Qt's settings files are looked for under
// /dev/null, where none can exist or be made, and custom colours last the
// run. Only Qt's own settings go through QSettings here.
void KeepNoSettings()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
        }
    }
}

}  // namespace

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

std::optional<QColor> ColorDialog::execute()
{
    if (dialog_ == nullptr) {
        KeepNoSettings();
        dialog_ = new QColorDialog(owner_);
        // Qt's own dialog looks and behaves the same on every desktop.
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        dialog_->setModal(true);
        if (platform::IsWaylandSession(platform::CurrentDisplaySystem())) {
            pickThroughPortal();
        }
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
