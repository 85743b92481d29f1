#include "ScreenPatchesPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "Host/HostDisplays.h"
#include "Host/HostScene.h"

namespace {
int s_measuredDisplay = -1;
} // namespace

void ScreenPatchesPainter::setMeasuredDisplay(int display)
{
    s_measuredDisplay = display < 0 ? -1 : display;
}

int ScreenPatchesPainter::measuredDisplay()
{
    return s_measuredDisplay;
}

ScreenPatchesPainter::ScreenPatchesPainter(QWidget* parent)
    : QWidget(parent)
{
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void ScreenPatchesPainter::setColorToDraw(const QColor& color)
{
    m_color = color;
    paintNow();
}

// At once, so that the patch is on the screen before it is measured; from inside a paint event of
// this window (a page that sets its patch while it paints) the next pass paints it, as a repaint
// there would recurse.
void ScreenPatchesPainter::paintNow()
{
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
            update();
            return;
        }
        if (widget->isWindow())
            break;
    }
    repaint();
}

void ScreenPatchesPainter::setStartPainting(bool start)
{
    // Started again while painting: the last paint already shows the colour.
    if (m_painting == start)
        return;
    m_painting = start;
    // Between two paintings another page may have shown its own area.
    m_publishedArea = QRectF();
    paintNow();
}

void ScreenPatchesPainter::setNpcSupported(bool supported)
{
    m_npcSupported = supported;
}

void ScreenPatchesPainter::setMessage(const QString& message)
{
    m_message = message;
    m_messageShown = true;
}

void ScreenPatchesPainter::hideMessage()
{
    m_messageShown = false;
}

void ScreenPatchesPainter::refresh(int, const QColor&, int, bool) { }

void ScreenPatchesPainter::paintEvent(QPaintEvent*)
{
    if (!m_painting) {
        publish(QRect(), false);
        return;
    }
    QRect area = rect();
    if (m_npcSupported)
        area = QRect(0, 0, width() / 2, height() / 2);
    QPainter painter(this);
    QColor opaque = m_color;
    opaque.setAlpha(255);
    painter.fillRect(area, opaque);
    publish(area, true);
}

// Tells the simulated instruments what is on the screen: the colour painted and where, as a share of
// the window (the whole screen, where the instrument rests in its centre), black once stopped.
void ScreenPatchesPainter::publish(const QRect& painted, bool painting)
{
    if (!Host::HostScene::simulationEnabled())
        return;
    // Which display the window stands on is looked up once per showing and screen: the lookup asks
    // the system for its outputs, and a run paints hundreds of patches.
    QScreen* here = screen();
    if (!m_displayKnown || here != m_displayScreen) {
        m_display = 0;
        const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
        for (size_t i = 0; i < displays.size(); ++i)
            if (here && Host::hostScreenForDisplay(displays[i]) == here) {
                m_display = int(i);
                break;
            }
        m_displayScreen = here;
        m_displayKnown = true;
    }
    const int display = s_measuredDisplay >= 0 ? s_measuredDisplay : m_display;
    if (painting) {
        // Another page (the uniformity grid, the angle finder) may have left a smaller area; the
        // scene is read again only when this window's area changed since painting started.
        const QRectF share = width() > 0 && height() > 0
            ? QRectF(double(painted.x()) / width(), double(painted.y()) / height(), double(painted.width()) / width(),
                  double(painted.height()) / height())
            : QRectF(0, 0, 1, 1);
        if (share != m_publishedArea
            && Host::HostScene::setShownArea(display, share.x(), share.y(), share.width(), share.height()))
            m_publishedArea = share;
        Host::HostScene::setShownColor(display, m_color.redF(), m_color.greenF(), m_color.blueF());
    } else {
        Host::HostScene::setShownColor(display, 0, 0, 0);
    }
}

void ScreenPatchesPainter::showEvent(QShowEvent* event)
{
    m_displayKnown = false;
    m_publishedArea = QRectF();
    QWidget::showEvent(event);
}
