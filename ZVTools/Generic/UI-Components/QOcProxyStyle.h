// The application-wide style: the native style with four hints switched off.
#ifndef VELQUOR_QOCPROXYSTYLE_H
#define VELQUOR_QOCPROXYSTYLE_H

#include <QProxyStyle>

// Of the overrides, styleHint() is the one that changes a result; the draw functions forward to
// the base as they are.
class QOcProxyStyle : public QProxyStyle {
public:
    // With no base style given, QProxyStyle wraps the platform's default style, which therefore
    // supplies what is not overridden here.
    QOcProxyStyle() = default;

    // Default arguments are taken from the static type, so calls through this class need them
    // repeated here.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
        const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
};

#endif
