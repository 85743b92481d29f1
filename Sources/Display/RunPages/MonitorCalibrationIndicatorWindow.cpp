/*
 * Builds the frame with the instructions and buttons of a run page, and a second frame that shows
 * one picture at a given point. Title, picture and task reach their labels through the window's
 * own signals, and button clicks leave it as signals for the page to act on. Whatever changes the
 * content is mostly followed by adjustSize() and reapplyPosition(), so that the frame fits its
 * content and goes through the virtual move() again. The button row is made in the constructor but
 * enters the column only in showEvent().
 */
#include "MonitorCalibrationIndicatorWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "QualityIndicator.h"
#include "VelquorImages.h"

namespace {

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void styleAs(QWidget* widget, const char* styleClass)
{
    widget->setStyleSheet(QLatin1String(styleClass));
}

QPushButton* workflowButton(const QString& text, const QString& enabledImage, const QString& disabledImage)
{
    auto* button = new QPushButton(text);
    QIcon icon;
    icon.addPixmap(QPixmap(enabledImage), QIcon::Normal);
    const QPixmap disabled(disabledImage);
    icon.addPixmap(disabled, QIcon::Disabled);
    button->setIcon(icon);
    // Both states share the size of the disabled picture, so the button does not change its layout
    // when it is enabled or disabled.
    button->setIconSize(disabled.size());
    button->setFixedHeight(20);
    styleAs(button, "btn_workflow");
    return button;
}

} // namespace

MonitorCalibrationIndicatorWindow::MonitorCalibrationIndicatorWindow(QWidget* page)
    : QFrame(page, Qt::WindowStaysOnTopHint)
{
    ensureVelquorImages();
    setAutoFillBackground(true);
    setFixedWidth(300);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    setFrameStyle(QFrame::Box);

    auto* outer = new QHBoxLayout(this);
    // The same stretch on both sides keeps the column in the middle of the frame.
    outer->addStretch(100);
    m_column = new QVBoxLayout;
    outer->addLayout(m_column);
    outer->addStretch(100);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->resize(200, 20);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMinimumWidth(280);
    m_progressBar->setMaximumWidth(280);

    m_qualityIndicator = new QualityIndicatorV(this);
    m_rgbIndicator = new QualityIndicatorRGB(this);

    auto* title = new QLabel(tr("Title"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    styleAs(title, "headline");
    auto* image = new QLabel(tr("Image"), this);
    image->setObjectName(QStringLiteral("imageLabel"));
    auto* task = new QLabel(tr("Task"), this);
    task->setObjectName(QStringLiteral("taskLabel"));
    styleAs(task, "headline");
    // Within one thread these connections are direct, so a label has its new content before
    // setTitle(), setImage() or setTask() returns. Setting a pixmap also replaces the label's
    // placeholder text.
    connect(this, &MonitorCalibrationIndicatorWindow::setTitleSignal, title, &QLabel::setText);
    connect(this, &MonitorCalibrationIndicatorWindow::setImageSignal, image, &QLabel::setPixmap);
    connect(this, &MonitorCalibrationIndicatorWindow::setTaskSignal, task, &QLabel::setPixmap);

    QFrame* firstLine = separator(this);
    QFrame* secondLine = separator(this);

    m_column->setSpacing(0);
    m_column->addWidget(title);
    m_column->addSpacing(8);
    m_column->addWidget(image);
    m_column->addSpacing(8);
    m_column->addWidget(firstLine);
    m_column->addWidget(task);
    m_column->addWidget(secondLine);
    m_column->addSpacing(8);
    m_column->addWidget(m_qualityIndicator);
    m_column->addWidget(m_rgbIndicator);
    m_column->addSpacing(8);
    m_column->addWidget(m_progressBar);
    m_column->addStretch();

    // A hidden widget takes no room in the layout, so the frame starts without space for the bar
    // and the indicators and grows when they are shown.
    m_progressBar->hide();
    m_qualityIndicator->hide();
    adjustSize();
    reapplyPosition();
    m_rgbIndicator->hide();
    adjustSize();
    reapplyPosition();

    createButtonBar();
    styleAs(this, "setuppage");
}

void MonitorCalibrationIndicatorWindow::createButtonBar()
{
    if (m_buttonBar)
        return;
    // Made without a parent and kept out of the column, so that widgets the page adds before the
    // first showing come above it.
    m_buttonBar = new QWidget;
    auto* row = new QHBoxLayout(m_buttonBar);
    m_previousButton = workflowButton(
        tr("Previous"), QStringLiteral(":/IconBackEnabled.png"), QStringLiteral(":/IconBackDisabled.png"));
    m_nextButton = workflowButton(
        tr("Next  "), QStringLiteral(":/IconNextEnabled.png"), QStringLiteral(":/IconNextDisabled.png"));
    // Puts the icon to the right of the text, on the side the arrow button leads to.
    m_nextButton->setLayoutDirection(Qt::RightToLeft);
    m_nextButton->setDefault(true);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    connect(m_previousButton, &QPushButton::clicked, this, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked);
    connect(m_nextButton, &QPushButton::clicked, this, &MonitorCalibrationIndicatorWindow::sgNextPageClicked);
    // Until the first showing puts it into the column, the window owns it.
    connect(this, &QObject::destroyed, m_buttonBar, [bar = m_buttonBar] {
        // destroyed is emitted before the window's children are deleted. A row already laid into
        // the column still has its parent here and is deleted with the window; one from a window
        // that was never shown has none and is deleted now. The row is also the connection's
        // context, so nothing runs if it is gone first.
        if (!bar->parent())
            delete bar;
    });
}

void MonitorCalibrationIndicatorWindow::setNextButtonEnabled(bool enabled)
{
    m_nextButton->setEnabled(enabled);
}

void MonitorCalibrationIndicatorWindow::setPreviousButtonEnabled(bool enabled)
{
    m_previousButton->setEnabled(enabled);
}

void MonitorCalibrationIndicatorWindow::addWidget(QWidget* widget)
{
    // Goes to the end of the column; the next showEvent() moves the button row behind it.
    m_column->addWidget(widget);
    adjustSize();
    reapplyPosition();
    update();
    // Delivers the posted layout and paint requests now, without waiting for the event loop to
    // run.
    QCoreApplication::sendPostedEvents();
}

void MonitorCalibrationIndicatorWindow::setQualityLevel(double level)
{
    m_qualityIndicator->setQualityLevel(level);
    // A level also brings up a hidden indicator, so the page need not show it first.
    setQualityIndicatorVisible(true);
}

void MonitorCalibrationIndicatorWindow::setQualityIndicatorVisible(bool visible)
{
    if (visible) {
        adjustSize();
        m_qualityIndicator->show();
        m_qualityIndicator->update();
        adjustSize();
        // Done at the first showing only: setQualityLevel() comes through here with each new
        // level, and the flag keeps the width from being set again.
        if (!m_qualityIndicatorSized) {
            adjustSize();
            reapplyPosition();
            m_qualityIndicator->setFixedWidth(200);
            m_qualityIndicatorSized = true;
        }
    } else {
        m_qualityIndicator->hide();
        adjustSize();
        reapplyPosition();
    }
}

void MonitorCalibrationIndicatorWindow::setRGBIndicators(double red, double green, double blue)
{
    m_rgbIndicator->setRedLevel(red);
    m_rgbIndicator->setGreenLevel(green);
    m_rgbIndicator->setBlueLevel(blue);
    // Shown after all three levels are set, even if setRGBIndicatorVisible(false) hid it before.
    m_rgbIndicator->show();
    adjustSize();
    reapplyPosition();
}

void MonitorCalibrationIndicatorWindow::setRGBIndicatorVisible(bool visible)
{
    if (visible)
        m_rgbIndicator->show();
    else
        m_rgbIndicator->hide();
    adjustSize();
    reapplyPosition();
}

void MonitorCalibrationIndicatorWindow::setProgressBarVisible(bool visible)
{
    m_progressBar->setVisible(visible);
}

void MonitorCalibrationIndicatorWindow::placeAwayFrom(const QRect& screen, const QRect& avoid)
{
    // First, because the position below is worked out from the frame's final width and height.
    adjustSize();
    const QPoint centre = avoid.center();
    const int halfWidth = (screen.right() - screen.left() + 1) / 2;
    const int halfHeight = (screen.bottom() - screen.top() + 1) / 2;
    // On a 1920 by 1080 screen at the origin, with the area to avoid centred at (400, 300), a
    // frame of 300 by 400 goes right and down: x = 1919 - 299 - 10 = 1610 and y = 1079 - 399 - 20
    // = 660. That leaves 10 pixels free at the right and 20 at the bottom. A centre at exactly
    // half, (960, 540), sends it left and up.
    const int x = halfWidth > centre.x() ? screen.right() - (width() - 1) - 10 : screen.left() + 10;
    const int y = centre.y() < halfHeight ? screen.bottom() - (height() - 1) - 20 : screen.top() + 35;
    setGeometry(QRect(QPoint(x, y), size()));
}

// QWidget::move is not virtual, so a call through a QWidget pointer does not come here.
// reapplyPosition() does, which lets a subclass correct the position after each change of size.
void MonitorCalibrationIndicatorWindow::move(const QPoint& position)
{
    QWidget::move(position);
}

// Ends in the point form, so a subclass needs to override just that one.
void MonitorCalibrationIndicatorWindow::move(int x, int y)
{
    move(QPoint(x, y));
}

// Empty on purpose: a mouse event arrives accepted, and QWidget's own handler would ignore it and
// so pass it on to the page.
void MonitorCalibrationIndicatorWindow::mousePressEvent(QMouseEvent*) { }

void MonitorCalibrationIndicatorWindow::mouseMoveEvent(QMouseEvent*) { }

void MonitorCalibrationIndicatorWindow::enterEvent(QEvent*)
{
    setCursor(Qt::ArrowCursor);
}

void MonitorCalibrationIndicatorWindow::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Taken out and added again so that the buttons come after widgets added since the last
    // showing. At the first showing there is nothing to take out, and adding the row gives it its
    // parent.
    m_column->removeWidget(m_buttonBar);
    m_column->addWidget(m_buttonBar);
    adjustSize();
    reapplyPosition();
    update();
    // The layout shows a newly added row through a posted call; delivered here, it lets the last
    // adjustSize() count the buttons.
    QCoreApplication::sendPostedEvents();
    adjustSize();
}

PlaceDeviceInCenterWindow::PlaceDeviceInCenterWindow(QWidget* parent)
    : QFrame(parent, Qt::WindowStaysOnTopHint)
{
    ensureVelquorImages();
    m_imageLabel = new QLabel(this);
    auto* row = new QHBoxLayout(this);
    row->addStretch();
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(m_imageLabel);
    column->addStretch();
    row->addLayout(column);
    row->addStretch();
    setAutoFillBackground(true);
}

PlaceDeviceInCenterWindow::~PlaceDeviceInCenterWindow()
{
    // Deleting the label takes it out of the frame's children, so the base destructor does not
    // delete it a second time.
    delete m_imageLabel;
    m_imageLabel = nullptr;
}

void PlaceDeviceInCenterWindow::showPlacementImage(const QPoint& centre, bool projector)
{
    showImageCentredAt(centre,
        projector ? QStringLiteral(":/deviceimages/ProjectorScreen_sm.png")
                  : QStringLiteral(":/deviceimages/SpectrelMonitorCal_place_sm.png"));
}

void PlaceDeviceInCenterWindow::showImageCentredAt(const QPoint& centre, const QString& imagePath)
{
    const QPixmap pixmap(imagePath);
    m_imageLabel->setPixmap(pixmap);
    m_imageLabel->resize(pixmap.size());
    // Half the picture's size, taken after the resize: a picture of 300 by 200 centred on (960,
    // 540) gets its top-left corner at (810, 440).
    const QPoint half(m_imageLabel->geometry().width() / 2, m_imageLabel->geometry().height() / 2);
    m_imageLabel->move(centre - half);
    QWidget::move(centre - half);
}

void PlaceDeviceInCenterWindow::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    adjustSize();
}
