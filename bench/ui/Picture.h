#pragma once
// A widget that paints a picture made before: the floor of the colour-map
// strip's paints, in the strip's repaint and in the dialog's first opening.

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace bench {

class Picture : public QWidget {
public:
    Picture(int width, int height) : image(width, height, QImage::Format_RGB32) {}

    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }
};

}  // namespace bench
