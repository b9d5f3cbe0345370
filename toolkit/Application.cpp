#include "toolkit/Application.h"

#include "toolkit/Edit.h"
#include "toolkit/ScrollBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QToolTip>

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

class Filter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                // Qt shows tips on disabled widgets too.
                if (!widget->isEnabled()) {
                    return true;
                }
                if (widget->toolTipDuration() < 0) {
                    widget->setToolTipDuration(kTooltipDurationMs);
                }
                renewMovedTip(*widget);
            }
            break;
        case QEvent::WindowBlocked:
            releaseHeld(watched);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt takes a showing tip on to the next hinted control by moving its
    // window, and a Wayland popup stays where it was first shown: the next
    // control's hint would show by the last one. Closing it has Qt open a
    // new one in place.
    static void renewMovedTip(const QWidget& widget)
    {
        if (!QToolTip::isVisible() || QToolTip::text() == widget.toolTip() ||
            !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowType() == Qt::ToolTip && window->isVisible()) {
                window->close();
            }
        }
    }

    // A blocked window gets no mouse release, so a button or slider held when a
    // modal box opens would go on auto-repeating behind it.
    static void releaseHeld(QObject* watched)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            if (button->isDown()) {
                button->setDown(false);
            }
        } else if (auto* bar = qobject_cast<QAbstractSlider*>(watched)) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &release);
        }
    }
};

// The family the window's fonts name: the window face until InstallFonts().
QString& NamedFace()
{
    static QString face = QString::fromUtf8(kWindowFace);
    return face;
}

}  // namespace

void InstallFonts()
{
    const QStringList faces = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                               QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic"),
                               QStringLiteral("TakaoPGothic")};
    QFont::insertSubstitutions(QString::fromUtf8(kWindowFace), faces);
    // Asked for by a name no font has, Qt sends fontconfig a fallback query
    // per script for that name, and again for the substitute it settles on
    // (each over every installed font): a seventh of the start-up. The fonts
    // name the first installed substitute directly instead, as a plain Qt
    // program would; the glyphs it lacks still come from Qt's fallback faces.
    for (const QString& face : faces) {
        if (QFontDatabase::hasFamily(face)) {
            NamedFace() = face;
            return;
        }
    }
}

namespace {

QFont WindowFace(int pixels, QFont::Weight weight)
{
    QFont font(NamedFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    // The default light hinting runs FreeType's auto-hinter, which first reads
    // CJK glyphs that are never drawn to measure the script: 1.2 MB more of
    // the face resident, for text that looks the same unhinted.
    font.setHintingPreference(QFont::PreferNoHinting);
    // The face's only horizontal OpenType feature joins kana to a following
    // combining sound mark, which no text of the window holds (a pasted one
    // would show beside its kana). Without HarfBuzz 0.6 MB of its code stays
    // out of memory and a slider step costs an eighth less. Scripts that need
    // shaping still get it.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferNoShaping));
    return font;
}

}  // namespace

QFont WindowFont() { return WindowFace(kWindowFontPixels, QFont::Normal); }

QFont LabelFont() { return WindowFace(kLabelFontPixels, QFont::Bold); }

void InstallToolkit(QApplication& app)
{
    app.setStyle(new Style);
    app.installEventFilter(new Filter(&app));
}

}  // namespace tk
