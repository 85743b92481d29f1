/*
 * Fills the indicator window and keeps it up to date from the model's signals, while the loop
 * hooks in the header pass colours and readings between the base class and the model. At first
 * only the waiting text shows. When the model has its primaries, sgEnableNextButton brings the
 * instructions, the luminance panel and the Next button; after that, white readings change just
 * the numbers and the indicator. Leaving has two separate parts: cancelProcess stops the model's
 * loop, and hidePage closes what is on screen.
 */
#include "DisplayMeasurePreCalBrightnessView.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Customization.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayMeasurePreCalBrightnessModel.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QualityIndicator.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

namespace {

// All three colour groups are set, so the text stays white when the window loses the focus or is
// disabled.
void whiteText(QWidget* widget)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}

// The frame has no parent yet; adding it to the panel's grid gives it one, and with it an owner.
QFrame* line()
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    return frame;
}

} // namespace

DisplayMeasurePreCalBrightnessView::DisplayMeasurePreCalBrightnessView(
    DisplayMeasurePreCalBrightnessModel* model, ScreenPatchesPainter*, const std::string& deviceName, QWidget* parent)
    : PreCalibrationLoopView(deviceName, parent)
    , m_model(model)
{
    // Has to come before the connections: two of them take m_currentValue and m_targetValue as
    // receivers, and these labels are created in setupPage.
    setupPage();

    if (m_model) {
        connect(m_model, &DisplayMeasurePreCalBrightnessModel::sgUpdateBrightnessIndicator, this,
            &DisplayMeasurePreCalBrightnessView::onUpdateBrightnessIndicator);
        connect(m_model, &DisplayMeasurePreCalBrightnessModel::sgEnableNextButton, this,
            &DisplayMeasurePreCalBrightnessView::onEnableNextButton);
        // The luminance signals go straight to the labels with no slot of this class between them.
        // setNum is overloaded for int and double, so the int version has to be named.
        connect(m_model, &DisplayMeasurePreCalBrightnessModel::sgUpdateCurrentLuminance, m_currentValue,
            qOverload<int>(&QLabel::setNum));
        connect(m_model, &DisplayMeasurePreCalBrightnessModel::sgUpdateTargetLuminance, m_targetValue,
            qOverload<int>(&QLabel::setNum));
    }
}

DisplayMeasurePreCalBrightnessView::~DisplayMeasurePreCalBrightnessView() = default;

void DisplayMeasurePreCalBrightnessView::setupPage()
{
    m_indicatorWindow->setTitle(tr("Profile My Display"));
    QualityIndicatorV* indicator = m_indicatorWindow->qualityIndicator();
    indicator->setIndicatorImages(QStringLiteral(":/Brightness1.png"), QStringLiteral(":/Brightness2.png"));
    // Equal limits fix the indicator's width at 100 pixels, whatever the other widgets need.
    indicator->setMinimumWidth(100);
    indicator->setMaximumWidth(100);
    m_indicatorWindow->setTask(
        DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Brightness Adjustment")));

    m_statusLabel = new QLabel(tr("Measurement in progress. Please wait..."));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setAlignment(Qt::AlignTop);
    m_statusLabel->setMinimumHeight(100);
    m_statusLabel->setMaximumWidth(280);
    whiteText(m_statusLabel);
    m_indicatorWindow->addWidget(m_statusLabel);

    m_luminancePanel = new QWidget;
    m_luminancePanel->setContentsMargins(0, 0, 0, 0);
    // The labels added below set no palette of their own, so they take the white text from the
    // panel.
    whiteText(m_luminancePanel);
    auto* grid = new QGridLayout(m_luminancePanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(line(), 0, 0, 1, 2);
    auto* heading = new QLabel(tr("Luminance"));
    QFont bold = heading->font();
    bold.setWeight(75);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignBottom);
    grid->addWidget(heading, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Target White Luminance:")), 2, 0);
    // Stays empty until the model's onPageShown sends the target.
    m_targetValue = new QLabel;
    grid->addWidget(m_targetValue, 2, 1);
    grid->addWidget(new QLabel(tr("Measured White Luminance:")), 3, 0);
    // The dashes stand until the first white reading gives a luminance; the primaries do not
    // change them.
    m_currentValue = new QLabel(QStringLiteral("---"));
    grid->addWidget(m_currentValue, 3, 1);
    grid->addWidget(line(), 4, 0, 1, 2);
    m_indicatorWindow->addWidget(m_luminancePanel);
    // Hidden while the primaries are measured, as there is no white luminance to show yet;
    // onEnableNextButton shows it.
    m_luminancePanel->hide();

    m_indicatorWindow->setQualityIndicatorVisible(true);
}

// The model stops at its next reading, not at once, so a measurement under way may still arrive
// after this call.
void DisplayMeasurePreCalBrightnessView::cancelProcess()
{
    if (m_model)
        m_model->stopMeasuring();
}

void DisplayMeasurePreCalBrightnessView::hidePage()
{
    hide();
    // Puts the panel back to its state before the primaries. The model starts again at the first
    // primary when the page is shown, and the panel returns once they are measured.
    m_luminancePanel->hide();
    m_indicatorWindow->close();
}

void DisplayMeasurePreCalBrightnessView::onUpdateBrightnessIndicator(double value)
{
    m_indicatorWindow->setQualityLevel(value);
}

// The text and the panel change whatever the argument is; it decides only the state of the Next
// button. The slot needs a model, and the constructor connects it only when there is one.
void DisplayMeasurePreCalBrightnessView::onEnableNextButton(bool enable)
{
    QString text;
    // Tells the user why a page appears for a native target: the white-point adjustment has moved
    // the luminance by more than the model's limit.
    if (m_model->isNativeLuminanceChanged()) {
        text += tr("<html><b>Your target (native) luminance measured %1 cd/m").arg(m_model->getTargetLuminance());
        // The superscript two that completes the unit cd/m².
        text += QChar(0x00B2);
        text += tr(". After achieving your target white point, the luminance of your display has changed.</html>");
        text += QStringLiteral("\n\n\n");
    }
    text += tr("Adjust your display's brightness or backlight control until the measured luminance is as close as "
               "possible to the target.  If your display cannot be adjusted low enough, %1 will automatically "
               "match the target luminance when building the profile.  When you are finished making adjustments "
               "(or if your display does not have a brightness control), press \"Next\" to continue.")
                .arg(Customization::getInstance()->applicationName());
    m_statusLabel->setText(text);
    m_luminancePanel->show();
    // The longer text and the panel need a taller window: squeezed, the text runs over the indicator.
    m_indicatorWindow->adjustSize();
    Utilities::processDeviceEvents();
    // Comes last, so the user can go on only when the instructions and the panel are in place.
    m_indicatorWindow->setNextButtonEnabled(enable);
}
