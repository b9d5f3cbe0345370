#pragma once
// The system colour dialog, built on first use (the window opens without it).
// It keeps one colour of its own: the colour last accepted in it, black at
// first. execute() opens it modal in its basic form on that colour, placed on
// the owner's screen, centred across with a third of the free height above.

#include <QColor>
#include <QObject>
#include <optional>

class QColorDialog;
class QWidget;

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

private:
    void place();

    QWidget* owner_;
    QColorDialog* dialog_ = nullptr;
    QColor color_ = Qt::black;
};

}  // namespace tk
