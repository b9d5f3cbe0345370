#pragma once
// The system colour dialog, built on first use (the window opens without it).
// It keeps one colour of its own: the colour last accepted in it, black at
// first. execute() opens it modal in its basic form on that colour, placed on
// the owner's screen, centred across with a third of the free height above.
// Its custom colours last the run, as long as the program reads and writes
// no settings file (platform/QtSettings.h).
//
// On a Wayland desktop (natively or through XWayland) Qt's eyedropper cannot
// see the screen, so the dialog's "Pick Screen Color" asks the desktop portal
// instead, and is shown only once the portal says it offers the pick.

#include <QColor>
#include <QObject>
#include <optional>

class QColorDialog;
class QPushButton;
class QWidget;

namespace platform {
class ScreenColorPortal;
}  // namespace platform

namespace tk {

class ColorDialog : public QObject {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget* owner);
    ~ColorDialog() override;
    QColor color() const { return color_; }
    // The accepted colour, or nullopt when the user cancels.
    std::optional<QColor> execute();
    QColorDialog* dialog() const { return dialog_; }  // nullptr until first opened

    // The eyedropper the dialog offers: Qt's own, the portal's, none, or not
    // known yet while the portal is being asked.
    enum class Eyedropper { Qt, Asking, Portal, None };
    Eyedropper eyedropper() const { return eyedropper_; }

private:
    void place();
    // On a Wayland desktop, the portal's eyedropper in place of Qt's
    // (toolkit/ColorDialogPortal.cpp).
    void offerPortalEyedropper();
    void pickThroughPortal();

    QWidget* owner_;
    QColorDialog* dialog_ = nullptr;
    QPushButton* pickButton_ = nullptr;
    platform::ScreenColorPortal* portal_ = nullptr;
    Eyedropper eyedropper_ = Eyedropper::Qt;
    QColor color_ = Qt::black;
};

}  // namespace tk
