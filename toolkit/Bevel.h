#pragma once
// Decorative sunken frames drawn in the palette's shadow (QPalette::Dark) and
// highlight (QPalette::Light) colours, one pixel wide.
// Box: shadow along the left and top edges, highlight along the right and
// bottom. BottomLine: a shadow line in the second-last pixel row above a
// highlight line in the last.

#include <QWidget>

namespace tk {

class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Box, BottomLine };
    Bevel(Shape shape, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

}  // namespace tk
