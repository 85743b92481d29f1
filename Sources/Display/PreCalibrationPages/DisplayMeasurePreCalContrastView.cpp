/*
 * Fills the indicator window for the contrast page and reacts to a single signal of the model. The
 * header's loop hooks pass the patch colour and the readings between the base class and the model.
 * Until the first level arrives, the window shows the waiting text; each level then sets the
 * instructions, the indicator and the Next button together.
 */
#include "DisplayMeasurePreCalContrastView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "DisplayMeasurePatchesUtility.h"
#include "DisplayMeasurePreCalContrastModel.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QualityIndicator.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

DisplayMeasurePreCalContrastView::DisplayMeasurePreCalContrastView(
    DisplayMeasurePreCalContrastModel* model, ScreenPatchesPainter*, const std::string& deviceName, QWidget* parent)
    : PreCalibrationLoopView(deviceName, parent)
    , m_model(model)
{
    // Creates m_statusLabel, which the slot connected below writes to.
    setupPage();

    // Without a model the page is still built, but loopShouldShow returns false, so the hooks that
    // use the model unchecked must not be called.
    if (m_model)
        connect(m_model, &DisplayMeasurePreCalContrastModel::sgUpdateContrastIndicator, this,
            &DisplayMeasurePreCalContrastView::onUpdateContrastIndicator);
}

DisplayMeasurePreCalContrastView::~DisplayMeasurePreCalContrastView() = default;

void DisplayMeasurePreCalContrastView::setupPage()
{
    m_indicatorWindow->setTitle(tr("Profile My Display"));
    m_indicatorWindow->qualityIndicator()->setIndicatorImages(
        QStringLiteral(":/Contrast1.png"), QStringLiteral(":/Contrast2.png"));
    m_indicatorWindow->setTask(
        DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Contrast Adjustment")));
    m_statusLabel = new QLabel(tr("Measurement in progress. Please wait..."));
    m_statusLabel->setWordWrap(true);
    QPalette palette = m_statusLabel->palette();
    // Sets every colour group, so the label stays white in an inactive window too.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(palette);
    m_indicatorWindow->addWidget(m_statusLabel);
    m_indicatorWindow->setQualityIndicatorVisible(true);
}

// Leaves the model as it is; its onPageShown rewinds the loop at the next visit.
void DisplayMeasurePreCalContrastView::hidePage()
{
    hide();
    m_indicatorWindow->close();
}

// Runs after each finished pair of patches. Setting the same text and enabling Next again changes
// nothing, so no flag is needed for the first call. If the calculation never succeeds, this slot
// does not run and the waiting text stays.
void DisplayMeasurePreCalContrastView::onUpdateContrastIndicator(double value)
{
    m_statusLabel->setText(
        tr("Adjust your display's contrast control in the direction indicated by the orange arrow until a green "
           "check mark appears.  If your display does not have a contrast control or if you cannot obtain the green "
           "check mark, press \"Next\" to continue."));
    m_indicatorWindow->setQualityLevel(value);
    m_indicatorWindow->setNextButtonEnabled(true);
}
