/*
 * Paints a glossy button in layers: shadow, body, text and icon, shine, then the status marks. Two
 * property animations write iconCheckSize and backColorLimit through their setters, which request
 * repaints, and two 100 ms timers advance the spin and update wheels. paintButton() reads the
 * state that setters, slots and timers leave behind. A timer exists while its wheel runs, the
 * animations as long as the button.
 */
#include "ZVGlossyButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

#include "CheckedConnect.h"
#include "Customization.h"
#include "VelquorImages.h"

ZVGlossyButton::ZVGlossyButton(QWidget* parent)
    : QAbstractButton(parent)
{
    ensureVelquorImages();
    setAttribute(Qt::WA_Hover);
    // Both animations have no Qt parent: the button stops and deletes them itself.
    m_checkAnimation = new QPropertyAnimation(this, "iconCheckSize");
    m_checkAnimation->setParent(nullptr);
    m_checkAnimation->setDuration(300);
    m_checkAnimation->setStartValue(0.0);
    m_checkAnimation->setEndValue(28.0);
    m_checkAnimation->setEasingCurve(QEasingCurve::InBack);
    m_checkAnimation->start();
    m_hoverAnimation = new QPropertyAnimation(this, "backColorLimit");
    m_hoverAnimation->setParent(nullptr);
    m_hoverAnimation->setDuration(300);
    m_hoverAnimation->setEasingCurve(QEasingCurve::Linear);
}

ZVGlossyButton::~ZVGlossyButton()
{
    // Done while the button is still whole, since both animations write to its properties.
    m_checkAnimation->stop();
    delete m_checkAnimation;
    m_hoverAnimation->stop();
    delete m_hoverAnimation;
}

void ZVGlossyButton::setColor(const QColor& color)
{
    m_color = color;
    updateGeometry();
    update();
}

void ZVGlossyButton::setBackColorLimit(double limit)
{
    m_backColorLimit = limit;
    update();
}

void ZVGlossyButton::setUseCheck(bool use)
{
    // An unchanged value returns early, so repeated calls do not replay the mark's growth.
    if (m_useCheck == use)
        return;
    m_useCheck = use;
    updateGeometry();
    update();
    // start() does nothing on a running animation; stopping first makes it begin again at 0.
    m_checkAnimation->stop();
    m_checkAnimation->start();
}

void ZVGlossyButton::setIsGreen(bool green)
{
    if (m_isGreen == green)
        return;
    m_isGreen = green;
    updateGeometry();
    update();
    m_checkAnimation->stop();
    m_checkAnimation->start();
}

void ZVGlossyButton::setIconCheckSize(double size)
{
    m_iconCheckSize = size;
    updateGeometry();
    update();
}

void ZVGlossyButton::setShowMetaInfo(bool show)
{
    m_showMetaInfo = show;
    update();
}

void ZVGlossyButton::startUpdateAnimation(int durationMs)
{
    m_updateRunning = true;
    runUpdateTimer(true);
    m_updateTick = 0;
    m_updateDuration = durationMs;
    update();
}

void ZVGlossyButton::runUpdateTimer(bool run)
{
    // The old timer goes first, so at most one drives the tick; two would turn the wheel at double
    // speed.
    if (m_updateTimer) {
        m_updateTimer->stop();
        delete m_updateTimer;
        m_updateTimer = nullptr;
    }
    if (!run)
        return;
    m_updateTimer = new QTimer(this);
    checkedConnect(m_updateTimer, SIGNAL(timeout()), this, SLOT(timesupForUpdateTimer()));
    m_updateTimer->start(100);
}

void ZVGlossyButton::onRunProgressTimer(bool run)
{
    m_spinRunning = run;
    if (m_progressTimer) {
        m_progressTimer->stop();
        delete m_progressTimer;
        m_progressTimer = nullptr;
    }
    if (run) {
        m_progressTimer = new QTimer(this);
        checkedConnect(m_progressTimer, SIGNAL(timeout()), this, SLOT(timesupForProgressTimer()));
        m_progressTimer->start(100);
    } else {
        // Stopping also clears the badge text. The spin frame is kept, so a later run goes on
        // where the wheel stood.
        m_metaInfo = QString();
    }
}

void ZVGlossyButton::onUpdateMetaInfo(const QString& metaInfoStr)
{
    m_metaInfo = metaInfoStr;
    update();
}

void ZVGlossyButton::onUpdateProgressValue(int value)
{
    m_progressValue = value;
    // Below -1 the value is stored without a repaint request; -1 asks for one and so takes the bar
    // away.
    if (value < -1)
        return;
    if (value > 100)
        m_progressValue = 100;
    update();
}

void ZVGlossyButton::timesupForProgressTimer()
{
    // Counts 0 to 11, twelve frames: 10 goes to 11, and 11 back to 0.
    m_spinFrame = m_spinFrame > 10 ? 0 : m_spinFrame + 1;
    update();
}

void ZVGlossyButton::timesupForUpdateTimer()
{
    // Compares before counting: with a duration of 300 the tick climbs to 4, and the fifth
    // timeout, after about 500 ms, ends the run.
    if (m_updateTick * 100 > m_updateDuration) {
        m_updateTick = 0;
        m_updateRunning = false;
        runUpdateTimer(false);
    } else {
        ++m_updateTick;
    }
    update();
}

void ZVGlossyButton::enterEvent(QEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (!m_doMouseHover)
        return;
    m_hoverAnimation->stop();
    // Starts from the present value, so that entering during a fade-out turns it round without a
    // jump.
    m_hoverAnimation->setStartValue(m_backColorLimit);
    m_hoverAnimation->setEndValue(1.0);
    m_hoverAnimation->start();
}

void ZVGlossyButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_doMouseHover)
        return;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_backColorLimit);
    m_hoverAnimation->setEndValue(0.0);
    m_hoverAnimation->start();
}

QSize ZVGlossyButton::sizeHint() const
{
    return QSize(100, 100);
}

void ZVGlossyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintButton(painter, !Customization::isVelquorEdition());
}

void ZVGlossyButton::paintButton(QPainter& painter, bool baseEdition)
{
    const double w = width();
    const double h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(11);
    painter.setFont(font);

    QPainterPath gloss;
    // An ellipse twice as wide as the button and centred on its top edge: at 100 by 100 it reaches
    // down to y 50 in the middle and about 43 at the sides.
    gloss.addEllipse(QRectF(-w / 2, -h / 2, 2 * w, h));
    QPainterPath body;
    // Outside the base edition the body path stays empty, so fill, outline and shine draw nothing;
    // text, icon and status marks are still painted.
    if (baseEdition) {
        body.addRoundedRect(QRectF(8, 8, w - 16, h - 16), w / 10, w / 10);
        if (isChecked()) {
            painter.drawPixmap(
                QRect(0, 0, width(), height()), QPixmap(QStringLiteral(":/q5g2style/glossybutton/Button-pushed.png")));
        } else if (width() < 71) {
            const int alphas[] = { 50, 100, 200 };
            const double offsets[] = { 11, 10, 9 };
            painter.setPen(Qt::NoPen);
            // Copies of the body's shape, shifted 3, 2 and 1 pixels right and down, get darker
            // towards the body, which is painted over them: together a soft shadow.
            for (int i = 0; i < 3; ++i) {
                painter.setBrush(QColor(0, 0, 0, alphas[i]));
                painter.drawRoundedRect(QRectF(offsets[i], offsets[i], w - 16, h - 16), w / 10, w / 10);
            }
        } else {
            painter.drawPixmap(
                QRect(0, 0, width(), height()), QPixmap(QStringLiteral(":/q5g2style/glossybutton/Button-enabled.png")));
        }
    }

    QLinearGradient bodyFill(0, 0, 0, h);
    if (!isEnabled()) {
        bodyFill.setColorAt(0, QColor(180, 180, 180));
        bodyFill.setColorAt(0.35, QColor(180, 180, 180));
        bodyFill.setColorAt(0.95, QColor(180, 180, 180));
    } else {
        bodyFill.setColorAt(0, m_color);
        // Hovering moves the stops up: at limit 0 the colour holds to 0.35 and white begins at
        // 0.95, at limit 1 they are 0.15 and 0.85. A limit from 0 to 1 keeps both within the
        // gradient's range.
        bodyFill.setColorAt(0.35 - 0.2 * m_backColorLimit, m_color);
        bodyFill.setColorAt(0.95 - 0.1 * m_backColorLimit, Qt::white);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(bodyFill);
    painter.drawPath(body);
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    painter.setPen(m_color.lightness() > 99 ? Qt::black : Qt::white);
    if (!text().isEmpty()) {
        if (icon().isNull())
            painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text());
        else
            painter.drawText(QRect(width() / 3, 0, (2 * width()) / 3, height()), Qt::AlignCenter, text());
    }
    if (!icon().isNull()) {
        const QPixmap pixmap = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::On);
        const int pw = pixmap.width();
        const int ph = pixmap.height();
        // Next to text the icon goes left and the text takes the right two thirds: width 120 and
        // an icon 24 wide give x 16, so the icon ends at 40, where the text area starts.
        if (text().isEmpty())
            painter.drawPixmap(int((w - pw) * 0.5), int((h - ph) * 0.5), pixmap);
        else
            painter.drawPixmap(int(w / 6 - pw / 2 + 8), int((h - ph) * 0.5), pixmap);
    }

    QLinearGradient glossFill(0, 0, 0, 0.5 * h);
    glossFill.setColorAt(0, QColor(255, 255, 255, 200));
    glossFill.setColorAt(1, QColor(255, 255, 255, 75));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glossFill);
    // Cut to the body, so that the shine does not spill over the rounded corners.
    painter.drawPath(gloss.intersected(body));

    if (m_spinRunning) {
        painter.drawPixmap(
            8, 8, QPixmap(QStringLiteral(":/q5g2style/glossybutton/spinwheel/progressImage_%1.png").arg(m_spinFrame)));
    }
    // The cast turns negative values into huge ones, so one comparison checks for 0 to 100 and -1
    // hides the bar.
    if (unsigned(m_progressValue) <= 100u) {
        QLinearGradient track(0, 68, 0, 76);
        track.setColorAt(0, QColor(128, 128, 128));
        track.setColorAt(0.5, Qt::white);
        track.setColorAt(1, Qt::white);
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(10, 68, 60, 8), 3, 3);
        QLinearGradient fill(0, 68, 0, 76);
        fill.setColorAt(0, QColor(153, 174, 230));
        fill.setColorAt(0.49, QColor(153, 174, 230));
        fill.setColorAt(0.51, QColor(74, 95, 218));
        fill.setColorAt(1, QColor(74, 95, 218));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(10, 68, int(m_progressValue * 60 / 100), 10), 3, 3);
    }
    if (m_updateRunning) {
        // Ticks 0 to 5 show image1 to image6, then the cycle repeats. The wheel takes the mark's
        // place while it runs.
        const QPixmap wheel(
            QStringLiteral(":/q5g2style/glossybutton/updatewheel/image%1.png").arg(m_updateTick % 6 + 1));
        painter.drawPixmap(int(w - wheel.width()), int(h - wheel.height()), wheel);
    } else if (m_useCheck && m_isGreen) {
        // The mark says the step is done; a step still to do carries none.
        const double s = m_iconCheckSize;
        // Centred 14 pixels in from the right and bottom edges, so the mark grows in place: at
        // size 28 and width 100 it spans x 72 to 100.
        painter.drawImage(QRect(int(w - s / 2 - 14), int(h - s / 2 - 14), int(s), int(s)),
            QImage(QStringLiteral(":/glossycheckdone.png")), QRect(), Qt::DiffuseAlphaDither);
    }
    if (m_showMetaInfo && !m_metaInfo.isEmpty()) {
        painter.setPen(QColor(250, 250, 250));
        const QPixmap badge(QStringLiteral(":/q5g2style/glossybutton/Number-Badge-5-44x18.png"));
        painter.drawPixmap(43, 0, badge);
        painter.drawText(QRect(43, 0, badge.width(), badge.height()), Qt::AlignCenter, m_metaInfo);
    }
}
