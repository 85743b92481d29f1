// Whether a text can be read in a picture of it: the relative luminance and contrast ratio of two
// colours, the face of an area (its most frequent colour) and the colour of the text standing on it;
// and every visible text of a window read that way, each drawn once with and once without its text.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <functional>

#include <cmath>

namespace ReadableText {

inline double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(QRgb color)
{
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) + 0.0722 * channel(qBlue(color));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of an area have: a face, under the few pixels of its text.
inline QRgb mostFrequent(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// A text's colour: among an area's pixels the one farthest in luminance from the face (the glyphs'
// cores; their smoothed edges lie between).
inline QRgb textColor(const QImage& picture, const QRect& area, QRgb face)
{
    const double faceLuminance = relativeLuminance(face);
    QRgb text = face;
    double farthest = -1;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y) | 0xff000000u;
            const double distance = std::abs(relativeLuminance(pixel) - faceLuminance);
            if (distance > farthest) {
                farthest = distance;
                text = pixel;
            }
        }
    }
    return text;
}

// The least contrast a text needs against its ground.
constexpr double kLeastContrast = 4.5;

// A widget's visible text, and a way to take it off and to put it back; empty for a widget that
// shows no text of its own (a picture label, an editable combo box, whose field is read instead).
struct ShownText {
    QString text;
    std::function<void()> takeOff;
    std::function<void()> putBack;
};

inline ShownText shownText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().trimmed().isEmpty())
            return {};
        const QString text = label->text();
        return { text, [label] { label->setText(QString()); }, [label, text] { label->setText(text); } };
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().trimmed().isEmpty())
            return {};
        const QString text = button->text();
        return { text, [button] { button->setText(QString()); }, [button, text] { button->setText(text); } };
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        if (field->text().trimmed().isEmpty() || field->echoMode() != QLineEdit::Normal)
            return {};
        const QString text = field->text();
        return { text, [field] { field->setText(QString()); }, [field, text] { field->setText(text); } };
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        if (box->isEditable() || box->currentText().trimmed().isEmpty())
            return {};
        const QString text = box->currentText();
        const int index = box->currentIndex();
        return { text, [box, index] { box->setItemText(index, QString()); },
            [box, index, text] { box->setItemText(index, text); } };
    }
    return {};
}

// The window's pixels under a widget's visible part, as the window draws them.
inline QImage pictureUnder(QWidget* widget, const QRect& visible)
{
    QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, visible.topLeft()), visible.size());
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// How well a widget's text stands out: the glyphs' pixels are those the text changes; of them the
// one farthest from the ground it covers gives the text's contrast (smoothed edges lie between).
struct TextContrast {
    double ratio = 1.0;
    QRgb ink = 0;
    QRgb ground = 0;
    int glyphPixels = 0;
};

inline TextContrast measureText(QWidget* widget, const ShownText& shown)
{
    const QRect visible = widget->visibleRegion().boundingRect();
    // The icon moves when the text goes: both pictures are taken without it.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const QIcon icon = button ? button->icon() : QIcon();
    // The page's models hear nothing of the exchange.
    const QSignalBlocker quiet(widget);
    if (button)
        button->setIcon(QIcon());
    const QImage withText = pictureUnder(widget, visible);
    shown.takeOff();
    const QImage without = pictureUnder(widget, visible);
    shown.putBack();
    if (button)
        button->setIcon(icon);
    TextContrast best;
    if (withText.size() != without.size())
        return best;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb ink = withText.pixel(x, y);
            const QRgb ground = without.pixel(x, y);
            if (ink == ground)
                continue;
            ++best.glyphPixels;
            const double ratio = contrastRatio(ink, ground);
            if (ratio > best.ratio || best.glyphPixels == 1) {
                best.ratio = ratio;
                best.ink = ink;
                best.ground = ground;
            }
        }
    }
    return best;
}

// A widget named by its class, its name and its named ancestors.
inline QString describe(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + names.join(QLatin1Char('/'));
}

// Every visible text of a window (labels, buttons, text fields, combo boxes, check boxes) read
// against the ground it stands on; one line per text that falls short, naming the page and widget.
inline QStringList unreadableTexts(QWidget* window, const QString& page, int* read = nullptr)
{
    QStringList faults;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // A text cut by its scroll area's edge may lie outside what is shown of it.
        const QRect visible = widget->visibleRegion().boundingRect();
        if (!widget->isVisible() || visible.height() < widget->height())
            continue;
        const ShownText shown = shownText(widget);
        if (shown.text.isEmpty())
            continue;
        if (read)
            ++*read;
        const TextContrast contrast = measureText(widget, shown);
        const QString what = page + QStringLiteral(": ") + describe(widget) + QStringLiteral(" \"")
            + shown.text.left(40) + QStringLiteral("\"") + (widget->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        if (contrast.glyphPixels == 0)
            faults << what + QStringLiteral(": the text draws nothing");
        else if (contrast.ratio < kLeastContrast)
            faults << what
                    + QStringLiteral(": %1 on %2, %3:1")
                          .arg(QColor(contrast.ink).name(), QColor(contrast.ground).name())
                          .arg(contrast.ratio, 0, 'f', 2);
    }
    return faults;
}

} // namespace ReadableText
