#pragma once
// A plain area the program paints itself: paint() is emitted from inside the
// paint event, with canvas() valid only for that emission.

#include <QWidget>

class QPainter;

namespace tk {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);
    QPainter& canvas();

signals:
    void paint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainter* canvas_ = nullptr;
};

}  // namespace tk
