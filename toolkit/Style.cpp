#include "toolkit/Style.h"

#include "toolkit/Edit.h"
#include "toolkit/ScrollBar.h"

#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>

#include <iterator>

namespace tk {
namespace {

class Style : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return kTooltipDelayMs;
        case SH_ToolTip_FallAsleepDelay:
            // While a tip shows, the next hinted control's tip comes at once.
            return kTooltipDurationMs;
        default:
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }

    // The sliders' thumb does not stand for a page: a square of the bar's
    // thickness, whatever the page step.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarSliderMin && qobject_cast<const ScrollBar*>(widget) != nullptr) {
            return option != nullptr ? option->rect.height() : widget->height();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control == CC_ScrollBar && bar != nullptr && qobject_cast<const ScrollBar*>(widget) != nullptr) {
            QStyleOptionSlider pageless(*bar);
            pageless.pageStep = 0;
            return QProxyStyle::subControlRect(control, &pageless, sub, widget);
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

    // A field is repainted whole whenever its text changes, and the base style
    // strokes its antialiased frame anew each time: most of a slider step's
    // drawing. The frame only changes with size and look, so it is drawn once
    // per size and look and copied after.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element == PE_PanelLineEdit && frame != nullptr && qobject_cast<const Edit*>(widget) != nullptr) {
            painter->drawPixmap(frame->rect.topLeft(), fieldPanel(*frame, widget));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static QString fieldPanelKey(const QStyleOptionFrame& frame, qreal ratio)
    {
        const qint64 look[] = {frame.rect.width(),  frame.rect.height(),      qRound64(ratio * 1000),
                               frame.state.toInt(), frame.palette.cacheKey(), frame.palette.currentColorGroup(),
                               frame.lineWidth,     frame.midLineWidth,       frame.features.toInt(),
                               frame.direction};
        // Raw 16-bit units: formatting ten numbers per paint cost more than the copy saves.
        QString key = QStringLiteral("tk-field-panel:");
        key.reserve(key.size() + static_cast<qsizetype>(std::size(look)) * 4);
        for (const qint64 field : look) {
            for (int shift = 0; shift < 64; shift += 16) {
                key += QChar(static_cast<char16_t>(static_cast<quint64>(field) >> shift));
            }
        }
        return key;
    }

    QPixmap fieldPanel(const QStyleOptionFrame& frame, const QWidget* widget) const
    {
        const qreal ratio = widget->devicePixelRatio();
        const QString key = fieldPanelKey(frame, ratio);
        QPixmap panel;
        if (QPixmapCache::find(key, &panel)) {
            return panel;
        }
        panel = QPixmap(frame.rect.size() * ratio);
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QStyleOptionFrame atOrigin(frame);
        atOrigin.rect.moveTo(0, 0);
        QPainter painter(&panel);
        QProxyStyle::drawPrimitive(PE_PanelLineEdit, &atOrigin, &painter, widget);
        painter.end();
        QPixmapCache::insert(key, panel);
        return panel;
    }
};

}  // namespace

QStyle* NewStyle() { return new Style; }

}  // namespace tk
