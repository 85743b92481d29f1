/*
 * Draws the level bars and drives the marks beside them. A level given to a panel goes to its bar,
 * which repaints at once, and to marksFor, whose three flags go out as signals connected to the
 * visibility of the arrows and the check mark. The bar keeps the level and a shown flag: setting a
 * level raises the flag, clearIndicator drops it, and painting clamps the level. The constructors
 * connect the labels before they emit on those signals, as an earlier emit would reach nothing.
 */
#include "QualityIndicator.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "VelquorImages.h"

namespace {

// The marks of a level against a threshold: up below -t, down above t, the check mark between.
struct Marks {
    bool up, down, ok;
};

// The limits themselves count as on target: with a threshold of 0.1, both 0.1 and -0.1 give the
// check mark, 0.11 gives down and -0.11 gives up. A NaN fails both comparisons and also ends at
// the check mark, which agrees with the bar painting NaN in the middle.
Marks marksFor(double level, double threshold)
{
    if (level < -threshold)
        return { true, false, false };
    if (level > threshold)
        return { false, true, false };
    return { false, false, true };
}

QLabel* markLabel(const QPixmap& pixmap, QWidget* parent, int margin = 0)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (margin)
        label->setMargin(margin);
    return label;
}

QFrame* horizontalLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* titleLabel(QWidget* parent)
{
    auto* title = new QLabel(QObject::tr("Quality Indicator"), parent);
    title->setObjectName(QStringLiteral("qualityTitle"));
    QPalette palette = title->palette();
    // A palette holds separate colours per group; setting all three keeps the gray when the window
    // is inactive or the widget disabled.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, Qt::gray);
    title->setPalette(palette);
    return title;
}

QLabel* letterLabel(const QString& letter, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(letter, parent);
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

QualityIndicator_IndicatorV::QualityIndicator_IndicatorV(QWidget* parent)
    : QWidget(parent)
{
    // Comes before the pixmaps are loaded: a picture that cannot be found gives a null pixmap, and
    // setFixedSize would then shrink the bar to nothing.
    ensureVelquorImages();
    m_background = QPixmap(QStringLiteral(":/QualityIndicatorBckgrndV.png"));
    m_thumb = QPixmap(QStringLiteral(":/QualityIndicatorThumbV.png"));
    setFixedSize(m_background.size());
}

void QualityIndicator_IndicatorV::setQualityLevel(double xLevel)
{
    if (xLevel != m_level || std::isnan(xLevel))
        m_level = xLevel;
    m_shown = true;
    // Paints before returning when the bar is visible, so the level is clamped by then. On a
    // hidden bar nothing is painted, and level() returns the raw value until the next paint or
    // thumbY call.
    repaint();
}

void QualityIndicator_IndicatorV::clearIndicator()
{
    m_shown = false;
}

int QualityIndicator_IndicatorV::thumbY()
{
    // A NaN level would make the position undefined: it paints as on target.
    m_level = std::isnan(m_level) ? 0.0 : std::clamp(m_level, -1.0, 1.0);
    // Half the free height, so that level 0 centres the thumb. With a background of 200 and a
    // thumb of 20 pixels, travel is 90: level 1 gives y = 0, level 0 gives 90 and level -1 gives
    // 180.
    const int travel = (m_background.height() - m_thumb.height()) / 2;
    return int((1.0 - m_level) * travel);
}

void QualityIndicator_IndicatorV::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), m_background);
    const int y = thumbY();
    if (m_shown)
        painter.drawPixmap(0, y, m_thumb);
}

QualityIndicatorV::QualityIndicatorV(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    QLabel* title = titleLabel(this);
    m_bar = new QualityIndicator_IndicatorV(this);
    // The bar fixed its size to the background picture in its constructor, so its minimum height
    // is the picture's height.
    setMinimumHeight(m_bar->minimumHeight());
    setMinimumWidth(280);
    setMaximumWidth(280);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    const QPixmap upPixmap(QStringLiteral(":/Arrow1_UP.png"));
    const QPixmap downPixmap(QStringLiteral(":/Arrow1_Down.png"));
    const QPixmap okPixmap(QStringLiteral(":/OK2.png"));

    auto* upperImage = new QLabel(this);
    upperImage->setObjectName(QStringLiteral("upperImage"));
    auto* lowerImage = new QLabel(this);
    lowerImage->setObjectName(QStringLiteral("lowerImage"));
    QLabel* up = markLabel(upPixmap, this);
    up->setObjectName(QStringLiteral("upArrow"));
    QLabel* down = markLabel(downPixmap, this);
    down->setObjectName(QStringLiteral("downArrow"));
    QLabel* ok = markLabel(okPixmap, this, 3);
    ok->setObjectName(QStringLiteral("okMark"));
    QFrame* line = horizontalLine(this);

    connect(this, &QualityIndicatorV::okVisible, ok, &QLabel::setVisible);
    connect(this, &QualityIndicatorV::upVisible, up, &QLabel::setVisible);
    connect(this, &QualityIndicatorV::downVisible, down, &QLabel::setVisible);
    connect(this, &QualityIndicatorV::setUpperPixmap, upperImage, &QLabel::setPixmap);
    connect(this, &QualityIndicatorV::setLowerPixmap, lowerImage, &QLabel::setPixmap);
    connect(this, &QualityIndicatorV::clearIndicator, m_bar, &QualityIndicator_IndicatorV::clearIndicator);

    grid->addWidget(title, 0, 1, 1, 3, Qt::AlignHCenter);
    grid->addWidget(upperImage, 1, 0);
    grid->addWidget(lowerImage, 3, 0);
    // The down arrow sits above the line and the up arrow below it, each beside the half of the
    // bar where the thumb is when that arrow shows.
    grid->addWidget(down, 1, 1);
    grid->addWidget(up, 3, 1);
    grid->addWidget(line, 2, 0, 1, 2);
    grid->addWidget(ok, 2, 1);
    // The check mark shares cell (2, 1) with the line, which was created later and would otherwise
    // be stacked over it.
    ok->raise();
    grid->addWidget(m_bar, 1, 2, 3, 1);

    // Qt shows children along with their parent unless they were hidden explicitly; these emits
    // hide them, so no mark appears before the first level.
    emit upVisible(false);
    emit downVisible(false);
    emit okVisible(false);
}

void QualityIndicatorV::setQualityLevel(double xLevel)
{
    m_bar->setQualityLevel(xLevel);
    const Marks marks = marksFor(xLevel, 0.1);
    emit upVisible(marks.up);
    emit downVisible(marks.down);
    emit okVisible(marks.ok);
}

void QualityIndicatorV::setIndicatorImages(const QString& xUpper, const QString& xLower)
{
    emit setUpperPixmap(QPixmap(xUpper));
    emit setLowerPixmap(QPixmap(xLower));
}

// QWidget::hide is not virtual: a call through a QWidget pointer, or setVisible(false), bypasses
// this method and leaves the thumb flag as it is.
void QualityIndicatorV::hide()
{
    emit clearIndicator();
    QWidget::hide();
}

QualityIndicatorRGB::QualityIndicatorRGB(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    QFrame* lines[3] = { horizontalLine(this), horizontalLine(this), horizontalLine(this) };
    QLabel* title = titleLabel(this);
    m_redBar = new QualityIndicator_IndicatorV(this);
    m_greenBar = new QualityIndicator_IndicatorV(this);
    m_blueBar = new QualityIndicator_IndicatorV(this);

    const QPixmap upPixmap(QStringLiteral(":/Arrow1_UP.png"));
    const QPixmap downPixmap(QStringLiteral(":/Arrow1_Down.png"));
    const QPixmap rgbPixmap(QStringLiteral(":/RGB.png"));
    const QPixmap okPixmap(QStringLiteral(":/OK2.png"));

    const QString names[3] = { QStringLiteral("r"), QStringLiteral("g"), QStringLiteral("b") };
    QLabel* ups[3];
    QLabel* downs[3];
    QLabel* oks[3];
    // Index c means red, green, blue in this order for every array here; the connections and the
    // grid rely on it.
    for (int c = 0; c < 3; ++c) {
        ups[c] = markLabel(upPixmap, this);
        ups[c]->setObjectName(names[c] + QStringLiteral("UpArrow"));
        downs[c] = markLabel(downPixmap, this);
        downs[c]->setObjectName(names[c] + QStringLiteral("DownArrow"));
        oks[c] = markLabel(okPixmap, this, 3);
        oks[c]->setObjectName(names[c] + QStringLiteral("OkMark"));
    }
    auto* rgbImage = new QLabel(this);
    rgbImage->setPixmap(rgbPixmap);
    QLabel* letters[3] = { letterLabel(tr("R"), Qt::red, this), letterLabel(tr("G"), Qt::green, this),
        letterLabel(tr("B"), Qt::blue, this) };

    connect(this, &QualityIndicatorRGB::rUpVisible, ups[0], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::rDownVisible, downs[0], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::rOkVisible, oks[0], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::gUpVisible, ups[1], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::gDownVisible, downs[1], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::gOkVisible, oks[1], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::bUpVisible, ups[2], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::bDownVisible, downs[2], &QLabel::setVisible);
    connect(this, &QualityIndicatorRGB::bOkVisible, oks[2], &QLabel::setVisible);
    for (QualityIndicator_IndicatorV* bar : { m_redBar, m_greenBar, m_blueBar })
        connect(this, &QualityIndicatorRGB::clearIndicator, bar, &QualityIndicator_IndicatorV::clearIndicator);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->addWidget(title, 0, 2, 1, 5);
    QualityIndicator_IndicatorV* bars[3] = { m_redBar, m_greenBar, m_blueBar };
    // Each channel takes two columns, marks then bar: red 1 and 2, green 3 and 4, blue 5 and 6.
    // Column 0 holds the RGB picture.
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(bars[c], 1, 2 + 2 * c, 3, 1);
        grid->addWidget(letters[c], 5, 2 + 2 * c);
        grid->addWidget(downs[c], 1, 1 + 2 * c);
        grid->addWidget(ups[c], 3, 1 + 2 * c);
    }
    grid->addWidget(lines[0], 2, 0, 1, 2);
    grid->addWidget(lines[1], 2, 3);
    grid->addWidget(lines[2], 2, 5);
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(oks[c], 2, 1 + 2 * c);
        oks[c]->raise();
    }
    grid->addWidget(rgbImage, 1, 0);

    emit rUpVisible(false);
    emit rDownVisible(false);
    emit gUpVisible(false);
    emit gDownVisible(false);
    emit bUpVisible(false);
    emit bDownVisible(false);
    emit rOkVisible(false);
    emit gOkVisible(false);
    emit bOkVisible(false);
}

namespace {

// One channel: the bar moves only for a new level; its marks always follow the level.
template <typename Up, typename Down, typename Ok>
void setChannel(QualityIndicatorRGB* widget, QualityIndicator_IndicatorV* bar, double level, Up up, Down down, Ok ok)
{
    // Compares with the level the bar holds, which painting clamps: 1.5 sent twice to a visible
    // bar differs from the stored 1.0 and paints again. NaN differs from everything, so it paints
    // each time too.
    if (level != bar->level()) {
        bar->setQualityLevel(level);
        widget->repaint();
    }
    // Tighter than the 0.1 of the single bar: a level of 0.05 shows the down arrow here but the
    // check mark there.
    const Marks marks = marksFor(level, 0.02);
    (widget->*up)(marks.up);
    (widget->*down)(marks.down);
    (widget->*ok)(marks.ok);
}

} // namespace

void QualityIndicatorRGB::setRedLevel(double level)
{
    // The signals travel as member pointers so that the three setters share one routine; a pointer
    // of another channel would switch that channel's mark.
    setChannel(this, m_redBar, level, &QualityIndicatorRGB::rUpVisible, &QualityIndicatorRGB::rDownVisible,
        &QualityIndicatorRGB::rOkVisible);
}

void QualityIndicatorRGB::setGreenLevel(double level)
{
    setChannel(this, m_greenBar, level, &QualityIndicatorRGB::gUpVisible, &QualityIndicatorRGB::gDownVisible,
        &QualityIndicatorRGB::gOkVisible);
}

void QualityIndicatorRGB::setBlueLevel(double level)
{
    setChannel(this, m_blueBar, level, &QualityIndicatorRGB::bUpVisible, &QualityIndicatorRGB::bDownVisible,
        &QualityIndicatorRGB::bOkVisible);
}

void QualityIndicatorRGB::hide()
{
    emit clearIndicator();
    QWidget::hide();
}
