#pragma once
// The system colour dialog, built on first use (the window opens without it).
// It keeps one colour of its own: the colour last accepted in it, black at
// first. execute() opens it modal in its basic form on that colour, placed on
// the owner's screen, centred across with a third of the free height above.
// Colours are packed as red | green << 8 | blue << 16.

#include <QObject>
#include <cstdint>
#include <optional>

class QColorDialog;
class QWidget;

namespace tk {

class ColorDialog : public QObject {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget* owner);
    ~ColorDialog() override;
    std::uint32_t color() const { return color_; }
    // The accepted colour, or nullopt when the user cancels.
    std::optional<std::uint32_t> execute();
    QColorDialog* dialog() const { return dialog_; }  // nullptr until first opened

private:
    void place();

    QWidget* owner_;
    QColorDialog* dialog_ = nullptr;
    std::uint32_t color_ = 0;
};

}  // namespace tk
