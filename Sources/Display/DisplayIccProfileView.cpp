/*
 * Presents the outcome of creating a display profile and lets the user compare the display before
 * and after. onProfileCreationFinish shows the failure page, or saves and installs the profile,
 * fills the plots and picks the first page. The After button doubles as the state of the display's
 * LUTs: toggling it loads the new or the original ones, and hiding the page puts the new ones
 * back. Most values come from the model, and a null model is tolerated by leaving them out.
 */
#include "DisplayIccProfileView.h"

#include <QFileInfo>
#include <QHideEvent>

#include "CheckedConnect.h"
#include "ChromaticityWidget.h"
#include "Customization.h"
#include "DisplayIccProfileModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "LutsPlot.h"
#include "WorkflowModel.h"

namespace {

constexpr eWorkflowStep kIccProfileStep = eWorkflowStep(20);

QString luminanceText(double cdm2)
{
    // Three decimals keep dark blacks readable: 0.25 becomes "0.250 cd/m²". The superscript two is
    // appended by its code point.
    return QStringLiteral("%1 cd/m").arg(cdm2, 0, 'f', 3) + QChar(0x00B2);
}

} // namespace

DisplayIccProfileView::DisplayIccProfileView(DisplayIccProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_displayModel(model)
{
    if (m_displayModel) {
        checkedConnect(m_displayModel, SIGNAL(sgProfileCreationFinish(bool, QString, int)), this,
            SLOT(onProfileCreationFinish(bool, QString, int)));
    }
    afterButton->setChecked(true);
}

// Without a model this and isProfileCreated answer false, so the question treats the page as
// having neither data nor a profile.
bool DisplayIccProfileView::LeaveQuestion::isDataComplete() const
{
    return m_view->m_displayModel && m_view->m_displayModel->isDataComplete();
}

bool DisplayIccProfileView::LeaveQuestion::isProfileCreated() const
{
    return m_view->m_displayModel && !m_view->m_displayModel->getCurrentProfilePath().isEmpty();
}

void DisplayIccProfileView::LeaveQuestion::onCreateAndSaveProfile()
{
    m_view->onCreateAndSaveProfile();
}

void DisplayIccProfileView::onProfileCreationFinish(bool result, const QString& lastError, int status)
{
    IccProfileView::onProfileCreationFinish(result, status);
    // Both must agree: a successful status with a false result still counts as a failure.
    const bool success = IccProfileModel::isProfileCreationSuccessful(status) && result;
    // The step is green only for a profile that was made.
    emit sgWorkflowStepSetGreen(kIccProfileStep, success);
    if (!success) {
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
        Q_UNUSED(lastError);
        return;
    }
    if (m_displayModel)
        m_displayModel->saveAndInstallProfile();
    fillLutsPlot();
    afterButton->setChecked(true);
    const int type = WorkflowModel::getCurrentWorkflowType();
    // Workflow types 3 and 4 open on the before and after comparison; the others open on the
    // results.
    if (type == 3 || type == 4) {
        on_baButton_clicked();
        baButton->setChecked(true);
        viewStackedWidget->setCurrentWidget(baPage);
    } else {
        showResultsPage();
        resultsButton->setChecked(true);
    }
    emit sgRebuildAssetView(eWorkflowType(type));
    if (m_displayModel) {
        const QFileInfo profile(m_displayModel->getCurrentProfilePath());
        profileNameLineEdit->setText(profile.fileName());
        // completeBaseName drops just the last suffix, so "Desk.v2.icc" gives the settings the
        // name "Desk.v2" while the line edit keeps the full file name.
        if (m_displayModel->options())
            m_displayModel->options()->setSettingsName(profile.completeBaseName());
    }
}

void DisplayIccProfileView::fillLutsPlot()
{
    double x[256], red[256], green[256], blue[256];
    for (int k = 0; k < 256; ++k)
        x[k] = k;
    // The arrays are uninitialized until lutCurves fills them, so they are plotted only when it
    // reports success.
    if (m_displayModel && m_displayModel->lutCurves(red, green, blue)) {
        lutsWidget->setRedCurve(x, red, 256);
        lutsWidget->setGreenCurve(x, green, 256);
        lutsWidget->setBlueCurve(x, blue, 256);
    }
    lutsWidget->show();
}

// The gamut, LUT and results pages call this before they switch, since the before and after
// buttons and the image controls have no use there.
void DisplayIccProfileView::hidePreviewControls()
{
    for (QWidget* w : { static_cast<QWidget*>(beforeButton), static_cast<QWidget*>(afterButton),
             static_cast<QWidget*>(cbPreviewImages), static_cast<QWidget*>(btnLoadImage),
             static_cast<QWidget*>(btnRestoreImage) })
        w->hide();
}

void DisplayIccProfileView::on_gamutButton_clicked()
{
    hidePreviewControls();
    viewStackedWidget->setCurrentWidget(gamutPage);
    gamutButton->setChecked(true);
    update();
}

void DisplayIccProfileView::on_lutsButton_clicked()
{
    hidePreviewControls();
    viewStackedWidget->setCurrentWidget(lutsPage);
    lutsWidget->show();
    lutsButton->setChecked(true);
}

void DisplayIccProfileView::on_resultsButton_clicked()
{
    showResultsPage();
}

// Reads the values from the model again at each call, so reopening the page shows its current
// state.
void DisplayIccProfileView::showResultsPage()
{
    hidePreviewControls();
    viewStackedWidget->setCurrentWidget(resultsPage);
    // Opens with xy coordinates; true would show u'v' instead.
    onChromaticityCoordinatesChanged(false);
    if (!m_displayModel)
        return;
    lblTargetLuminance->setText(m_displayModel->targetLuminanceText());
    lblAchievedLuminance->setText(m_displayModel->achievedLuminanceText());
    lblTargetContrastRatio->setText(m_displayModel->targetContrastRatioText());
    lblAchievedContrastRatio->setText(QStringLiteral("%1 : 1").arg(m_displayModel->achievedContrastRatio()));
    lblContrastRatio->setVisible(true);
    lblTargetContrastRatio->setVisible(true);
    lblAchievedContrastRatio->setVisible(true);
    QList<double> xy;
    // The white points are drawn only if the model can supply them: the target in black, the
    // achieved one in red.
    if (m_displayModel->targetWhitePointXy(xy))
        chromaticityWidget->setWhitePoint(xy[0], xy[1], Qt::black);
    if (m_displayModel->achievedWhitePointXy(xy))
        chromaticityWidget->setAchievedWhitePoint(xy[0], xy[1], Qt::red);
    resultsButton->setChecked(true);
}

void DisplayIccProfileView::onChromaticityCoordinatesChanged(bool isUPrimeVPrime)
{
    if (!m_displayModel)
        return;
    QString targetCct, targetXy, targetUv, cct, xy, uv;
    m_displayModel->targetWhitePointTexts(targetCct, targetXy, targetUv);
    m_displayModel->achievedWhitePointTexts(cct, xy, uv);
    lblTargetWhitePoint->setText(targetCct);
    lblAchievedWhitePoint->setText(cct);
    // The flag changes just these coordinate pairs; the colour temperatures read the same in
    // either system.
    lblTargetWhitexy->setText(isUPrimeVPrime ? targetUv : targetXy);
    lblAchievedWhitexy->setText(isUPrimeVPrime ? uv : xy);
    lblTargetBlackPoint->setText(targetBlackPointText());
    const QList<double> black
        = m_displayModel->options() ? m_displayModel->options()->measuredBlackXyz() : QList<double>();
    // The measured black is an XYZ triple whose second value, Y, is the luminance. Anything but
    // three values counts as not measured and leaves the label blank.
    lblAchievedBlackPoint->setText(black.size() == 3 ? luminanceText(black[1]) : QString());
}

// Types 1, 4 and 5 give a number, the first two from the custom black and the last from the
// measured one; types 0, 2 and 3 give a word. An unknown type is logged and leaves the label
// empty.
QString DisplayIccProfileView::targetBlackPointText() const
{
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    switch (options->contrastRatioType) {
    case 0:
        return tr("Native");
    case 1:
    case 4:
        return luminanceText(options->customBlackLuminance);
    case 2:
        return tr("ISO");
    case 3:
        return tr("From profile");
    case 5:
        return luminanceText(options->measuredBlackLuminance);
    default:
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
            ->error(VELQUOR_LOCATION, QStringLiteral("Unknown Contrast Ratio type."));
        return QString();
    }
}

void DisplayIccProfileView::on_afterButton_toggled(bool checked)
{
    if (!m_displayModel)
        return;
    // The display itself shows the side chosen: its earlier LUTs or the new profile's.
    if (checked)
        m_displayModel->restoreNewLuts();
    else
        m_displayModel->restoreOriginalLuts();
}

void DisplayIccProfileView::on_cbProfileReminder_activated(int index)
{
    if (m_displayModel)
        m_displayModel->setProfileReminder(index);
}

void DisplayIccProfileView::on_cbMonitorInterval_activated(int index)
{
    // The interval is the data stored with the item, not its position in the list.
    if (m_displayModel)
        m_displayModel->setMonitorInterval(cbMonitorInterval->itemData(index).toInt());
}

void DisplayIccProfileView::hideEvent(QHideEvent* event)
{
    IccProfileView::hideEvent(event);
    // Leaving the page must not leave the display on its original LUTs. If After is already
    // checked, setChecked would emit no toggle, so the other branch loads the new LUTs directly.
    if (!afterButton->isChecked())
        afterButton->setChecked(true); // loads the new LUTs through the toggle
    else if (m_displayModel)
        m_displayModel->restoreNewLuts();
}
