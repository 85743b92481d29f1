// Whether a text can be read in a picture of it: the relative luminance and contrast ratio of two
// colours, the face of an area (its most frequent colour) and the colour of the text standing on it;
// and every visible text of a window read that way, each drawn once with and once without its text;
// and whether a radio button's checked state can be told from its unchecked one.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTreeView>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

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

// Readers of the texts of widgets that are none of Qt's own (a plot's axes and titles), which a
// test whose program has them adds; the first that finds a text gives it.
inline std::vector<std::function<ShownText(QWidget*)>>& textReaders()
{
    static std::vector<std::function<ShownText(QWidget*)>> readers;
    return readers;
}

inline ShownText shownText(QWidget* widget)
{
    for (const auto& reader : textReaders()) {
        ShownText shown = reader(widget);
        if (!shown.text.trimmed().isEmpty())
            return shown;
    }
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
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().trimmed().isEmpty())
            return {};
        const QString text = group->title();
        return { text, [group] { group->setTitle(QString()); }, [group, text] { group->setTitle(text); } };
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

// The pixels a text changes between the two pictures, and of them the one farthest from the ground
// it covers.
inline TextContrast compareTexts(const QImage& withText, const QImage& without)
{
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
    return compareTexts(withText, without);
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

// What a text lacks, empty for one that can be read.
inline QString shortfall(const TextContrast& contrast)
{
    if (contrast.glyphPixels == 0)
        return QStringLiteral(": the text draws nothing");
    if (contrast.ratio >= kLeastContrast)
        return QString();
    return QStringLiteral(": %1 on %2, %3:1")
        .arg(QColor(contrast.ink).name(), QColor(contrast.ground).name())
        .arg(contrast.ratio, 0, 'f', 2);
}

// One item drawn without its text: the view's own delegate paints it from a model that holds no
// text for that item, so the page's model is left as it is.
class BlankItemText : public QAbstractItemDelegate {
public:
    BlankItemText(QAbstractItemView* view, const QModelIndex& item)
        : m_shown(view->itemDelegate(item))
        , m_item(item)
    {
        m_blank.setSourceModel(const_cast<QAbstractItemModel*>(item.model()));
        m_blank.item = item;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_shown->paint(painter, option, index == m_item ? m_blank.mapFromSource(index) : index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_shown->sizeHint(option, index);
    }

private:
    struct Blank : QIdentityProxyModel {
        QPersistentModelIndex item;
        QVariant data(const QModelIndex& index, int role) const override
        {
            if (role == Qt::DisplayRole && mapToSource(index) == item)
                return QString();
            return QIdentityProxyModel::data(index, role);
        }
    };
    QAbstractItemDelegate* m_shown;
    QPersistentModelIndex m_item;
    Blank m_blank;
};

// The items of a view wholly inside its viewport, in the model's order, at most the number given.
inline QList<QModelIndex> visibleItems(QAbstractItemView* view, int most)
{
    QList<QModelIndex> items;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return items;
    auto* tree = qobject_cast<QTreeView*>(view);
    // Only what the viewport shows: a view cut by its scroll area shows less than its rect.
    const QRect shown = view->viewport()->visibleRegion().boundingRect();
    std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex item = model->index(row, column, parent);
                const QRect rect = view->visualRect(item);
                // Rows below the viewport's edge are not seen, nor any after them.
                if (column == 0 && rect.isValid() && rect.top() > shown.bottom())
                    return false;
                if (rect.isValid() && shown.contains(rect)
                    && !item.data(Qt::DisplayRole).toString().trimmed().isEmpty())
                    items << item;
                if (items.size() >= most)
                    return false;
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree && tree->isExpanded(first) && !walk(first))
                return false;
        }
        return true;
    };
    walk(view->rootIndex());
    return items;
}

// The visible items' texts of a view, each drawn with and without its text; one line per text that
// falls short.
inline QStringList unreadableItems(QAbstractItemView* view, const QString& page, int* read = nullptr, int most = 24)
{
    QStringList faults;
    for (const QModelIndex& item : visibleItems(view, most)) {
        const QRect rect = view->visualRect(item);
        if (read)
            ++*read;
        const QImage withText = pictureUnder(view->viewport(), rect);
        TextContrast contrast;
        {
            // A row's delegate goes before the view's: the blank one for this picture only.
            QAbstractItemDelegate* before = view->itemDelegateForRow(item.row());
            BlankItemText blank(view, item);
            view->setItemDelegateForRow(item.row(), &blank);
            contrast = compareTexts(withText, pictureUnder(view->viewport(), rect));
            view->setItemDelegateForRow(item.row(), before);
        }
        const QString what = page + QStringLiteral(": ") + describe(view) + QStringLiteral(" item \"")
            + item.data(Qt::DisplayRole).toString().left(40) + QStringLiteral("\"")
            + (view->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        if (const QString fault = shortfall(contrast); !fault.isEmpty())
            faults << what + fault;
    }
    return faults;
}

// A combo box's list as the user opens it: the popup's visible items, read while it is open.
inline QStringList unreadablePopupItems(QComboBox* box, const QString& page, int* read = nullptr)
{
    const QSignalBlocker quiet(box);
    box->showPopup();
    QApplication::processEvents();
    QStringList faults;
    if (box->view()->isVisible())
        faults = unreadableItems(box->view(), page + QStringLiteral(" list"), read);
    box->hidePopup();
    QApplication::processEvents();
    return faults;
}

// A radio button's indicator drawn by its own style in either state on the ground it stands on.
inline QImage radioIndicator(QRadioButton* radio, bool checked, QRgb ground, QRect* area)
{
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_MouseOver | QStyle::State_Sunken);
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    option.rect = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    *area = option.rect;
    QImage picture(option.rect.size(), QImage::Format_RGB32);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.translate(-option.rect.topLeft());
    radio->style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, radio);
    return picture;
}

// How a checked radio button is told from an unchecked one: the share of its indicator's pixels that
// differ by 3:1 at least between the two states, and how far the unchecked one stands out from its
// ground. A dot's shade alone changes few pixels, and those little.
struct RadioStates {
    double changedShare = 0;
    double ringContrast = 1;
};

inline RadioStates compareRadioStates(QRadioButton* radio)
{
    const QImage shown = pictureUnder(radio, radio->rect());
    // The ground most of the button's own area shows (the text's, around it).
    const QRgb ground = mostFrequent(shown, shown.rect());
    QRect area;
    const QImage on = radioIndicator(radio, true, ground, &area);
    const QImage off = radioIndicator(radio, false, ground, &area);
    RadioStates states;
    int changed = 0;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            if (contrastRatio(on.pixel(x, y), off.pixel(x, y)) >= 3.0)
                ++changed;
            states.ringContrast = std::max(states.ringContrast, contrastRatio(off.pixel(x, y), ground));
        }
    }
    // Against the round face of the indicator, not its square's corners.
    const double face = M_PI / 4 * on.width() * on.height();
    states.changedShare = face > 0 ? changed / face : 0;
    return states;
}

// What a radio button's two states lack, empty when a checked one is told from an unchecked one: a
// change of 3:1 over two fifths of the indicator at least, and an unchecked ring that stands out
// 3:1 from its ground.
inline QString radioShortfall(const RadioStates& states)
{
    QString fault;
    if (states.changedShare < 0.4)
        fault += QStringLiteral(": checked and unchecked differ on %1% of the indicator")
                     .arg(int(states.changedShare * 100));
    if (states.ringContrast < 3.0)
        fault += QStringLiteral(": the unchecked indicator stands out %1:1 from its ground")
                     .arg(states.ringContrast, 0, 'f', 2);
    return fault;
}

// Whether what is shown of a widget misses the band across its middle where a line of its text
// has its glyphs' cores: cut by a scroll area's edge, not by a parent that hides a line of its border.
inline bool cutAcrossItsText(const QWidget* widget, const QRect& visible)
{
    if (visible.height() >= widget->height())
        return false;
    // The line's middle half, where its glyphs' cores are.
    const int band = widget->fontMetrics().height() / 2;
    const int top = (widget->height() - band) / 2;
    return visible.top() > top || visible.bottom() < top + band;
}

// The tabs of a tab row wholly shown, each drawn with and without its text; a tab that shows neither
// a text nor an icon names nothing.
inline QStringList unreadableTabs(QTabBar* tabs, const QString& page, int* read = nullptr)
{
    QStringList faults;
    const QRect shown = tabs->visibleRegion().boundingRect();
    const QSignalBlocker quiet(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect rect = tabs->tabRect(i);
        if (!tabs->isTabVisible(i) || !shown.contains(rect))
            continue;
        const QString what = page + QStringLiteral(": ") + describe(tabs) + QStringLiteral(" tab %1 \"").arg(i)
            + tabs->tabText(i).left(40) + QStringLiteral("\"");
        if (tabs->tabText(i).trimmed().isEmpty()) {
            if (tabs->tabIcon(i).isNull())
                faults << what + QStringLiteral(": the tab shows no label");
            continue;
        }
        if (read)
            ++*read;
        const QString text = tabs->tabText(i);
        const QImage withText = pictureUnder(tabs, rect);
        tabs->setTabText(i, QString());
        const QImage without = pictureUnder(tabs, rect);
        tabs->setTabText(i, text);
        if (const QString fault = shortfall(compareTexts(withText, without)); !fault.isEmpty())
            faults << what + fault;
    }
    return faults;
}

// A button's text read in the states a user brings it to: under the mouse and pressed.
inline QStringList unreadableButtonStates(QAbstractButton* button, const ShownText& shown, const QString& what)
{
    QStringList faults;
    const QSignalBlocker quiet(button);
    // The mouse comes and goes as the window system tells a widget: by its enter and leave events.
    const auto mouse = [button](bool over) {
        QEvent event(over ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(button, &event);
    };
    const bool wasUnder = button->underMouse();
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } states[] = {
        { "under the mouse", mouse },
        { "pressed",
            [button, mouse](bool on) {
                mouse(on);
                button->setDown(on);
            } },
    };
    if (wasUnder)
        mouse(false);
    for (const auto& state : states) {
        state.set(true);
        const TextContrast contrast = measureText(button, shown);
        state.set(false);
        if (const QString fault = shortfall(contrast); !fault.isEmpty())
            faults << what + QStringLiteral(" (") + QLatin1String(state.name) + QStringLiteral(")") + fault;
    }
    if (wasUnder)
        mouse(true);
    return faults;
}

// Every visible text of a window (labels, buttons in their states, text fields, combo boxes, check
// boxes, group box titles, tabs, the items of lists, trees and tables) read against the ground it
// stands on; one line per text that falls short, naming the page and widget.
inline QStringList unreadableTexts(QWidget* window, const QString& page, int* read = nullptr)
{
    QStringList faults;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // A text cut by its scroll area's edge may lie outside what is shown of it.
        const QRect visible = widget->visibleRegion().boundingRect();
        if (!widget->isVisible())
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            faults << unreadableItems(view, page, read);
            continue;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            faults << unreadableTabs(tabs, page, read);
            continue;
        }
        if (cutAcrossItsText(widget, visible))
            continue;
        const ShownText shown = shownText(widget);
        if (shown.text.isEmpty())
            continue;
        if (read)
            ++*read;
        const TextContrast contrast = measureText(widget, shown);
        const QString what = page + QStringLiteral(": ") + describe(widget) + QStringLiteral(" \"")
            + shown.text.left(40) + QStringLiteral("\"")
            + (widget->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        if (const QString fault = shortfall(contrast); !fault.isEmpty())
            faults << what + fault;
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button && button->isEnabled())
            faults << unreadableButtonStates(button, shown, what);
    }
    return faults;
}

} // namespace ReadableText
