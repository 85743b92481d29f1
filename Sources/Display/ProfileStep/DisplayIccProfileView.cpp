/*
 * Shows the display profile step: it follows a build from its finish signal through the install to
 * the results, LUT plot and before/after pictures, and answers the questions asked when the step
 * is left. The model holds the figures and changes the display's LUTs, while the view copies texts
 * into labels and picks the stacked page. The before/after toggle drives both the LUTs on the
 * display and the preview, and hiding the page brings the new LUTs back. The last picture chosen
 * lives in WorkflowSettings as a custom flag and two paths, which the preview methods read and
 * rewrite, so their order matters.
 */
#include "DisplayIccProfileView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>

#include <memory>

#include "AmbientMonitorIntervals.h"
#include "BaseDisplayController.h"
#include "BrenloStyleSliderWidget.h"
#include "CheckedConnect.h"
#include "ChromaticityWidget.h"
#include "Customization.h"
#include "DisplayIccProfileModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "EditProfileList.h"
#include "FileChoiceService.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "LutsPlot.h"
#include "OutsidePicture.h"
#include "PathUtilities.h"
#include "PictureFormat/PictureFormat.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// The step whose green mark onProfileCreationFinish sets or clears.
constexpr eWorkflowStep kIccProfileStep = eWorkflowStep(20);

// Formats a luminance with three decimals, so 0.25 becomes "0.250 cd/m²". The superscript two is
// appended by its code point, which keeps the literal plain ASCII.
QString luminanceText(double cdm2)
{
    return QStringLiteral("%1 cd/m").arg(cdm2, 0, 'f', 3) + QChar(0x00B2);
}

} // namespace

// The order of the calls matters: the preview list is filled before selectLastPreviewImage looks
// names up in it, and the preview label exists before a picture can be put on it.
DisplayIccProfileView::DisplayIccProfileView(DisplayIccProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_displayModel(model)
{
    // The line that tells where the profile went is made in code next to the name field. It is
    // made only when that field has a parent widget, which is why later code tests
    // m_installedLabel before using it.
    if (QWidget* beside = profileNameLineEdit->parentWidget()) {
        m_installedLabel = new QLabel(beside);
        m_installedLabel->setObjectName(QStringLiteral("installedProfileLabel"));
        m_installedLabel->setWordWrap(true);
        m_installedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_installedLabel->hide();
        // A box layout takes the label at its end. In a grid, rowCount() is the first row past the
        // existing ones, and a column span of -1 stretches the label to the right edge.
        if (auto* box = qobject_cast<QBoxLayout*>(beside->layout()))
            box->addWidget(m_installedLabel);
        else if (auto* grid = qobject_cast<QGridLayout*>(beside->layout()))
            grid->addWidget(m_installedLabel, grid->rowCount(), 0, 1, -1);
    }
    if (m_displayModel) {
        // These connections match signal and slot by their text at run time. Renaming a slot or
        // changing its parameters still compiles, so the strings here have to be changed along
        // with it.
        checkedConnect(m_displayModel, SIGNAL(sgProfileCreationFinish(bool, QString, int)), this,
            SLOT(onProfileCreationFinish(bool, QString, int)));
        checkedConnect(m_displayModel, SIGNAL(sgProfileLoaded()), this, SLOT(onProfileLoaded()));
    }
    afterButton->setChecked(true);
    profileVersionButton->hide();
    versionLine->hide();
    profileVersionWidget->hide();
    m_previewLabel = new QLabel(this);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    _reflectionContainerWidgetImage->setWidget(m_previewLabel);
    fillPreviewImages();
    selectLastPreviewImage();
    fillAmbientMonitorModes();
    on_ambientMonitoringButton_clicked(true);
    fillMonitorIntervals();
    customImagePage->setAcceptDrops(true);
    chromaticityWidget->hideReadouts();
}

bool DisplayIccProfileView::LeaveQuestion::isDataComplete() const
{
    return m_view->m_displayModel && m_view->m_displayModel->isDataComplete();
}

// A created profile is one the model has a path for; an empty current path means there is none to
// keep or lose.
bool DisplayIccProfileView::LeaveQuestion::isProfileCreated() const
{
    return m_view->m_displayModel && !m_view->m_displayModel->getCurrentProfilePath().isEmpty();
}

void DisplayIccProfileView::LeaveQuestion::onCreateAndSaveProfile()
{
    m_view->onCreateAndSaveProfile();
}

namespace {

// The window the put back's question and status line go to: the page's own when it is shown, else
// the active one, else the program's main window. None is active once an earlier question's box has
// closed, and Basic asks from a page that is not in the window.
QWidget* leaveWindow(QWidget* page)
{
    if (page && page->window()->isVisible())
        return page->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // The last resort goes through the top-level widgets for a visible main window, passing over
    // dialogs and hidden windows. Null comes back when there is none, and the caller then passes
    // that on as the parent.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    return nullptr;
}

} // namespace

// Without a display controller there is nothing to put back, so leaving is allowed at once.
bool DisplayIccProfileView::LeaveQuestion::confirmLeaveDevice()
{
    BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
    return !controller || controller->confirmLeaveCalibratedMonitor(leaveWindow(m_view));
}

// Runs when the creation thread reports its end. The base page reacts first. A build counts as
// successful only when both the status and the result flag say so; only then is the profile
// installed, after which the plot, the page shown and the name fields follow from the model's new
// state.
void DisplayIccProfileView::onProfileCreationFinish(bool result, const QString& lastError, int status)
{
    IccProfileView::onProfileCreationFinish(result, status);
    const bool success = IccProfileModel::isProfileCreationSuccessful(status) && result;
    if (!success) {
        // Forgetting the path here lets the next onResetView treat the installed line as out of
        // date, so a failed build does not keep the line of an earlier one.
        m_resultPath.clear();
        if (m_installedLabel)
            m_installedLabel->hide();
        emit sgWorkflowStepSetGreen(kIccProfileStep, false);
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
        Q_UNUSED(lastError);
        return;
    }
    // The step is green only for a profile that was made and installed.
    const bool installed = !m_displayModel || m_displayModel->saveAndInstallProfile();
    emit sgWorkflowStepSetGreen(kIccProfileStep, installed);
    if (m_installedLabel && m_displayModel) {
        // The path is kept so that onResetView can tell a reset belonging to this build, where the
        // model still has the same path, from one that starts something else.
        m_resultPath = m_displayModel->getCurrentProfilePath();
        const QString path = QDir::toNativeSeparators(m_resultPath);
        m_installedLabel->setText(installed ? tr("The profile is saved and installed on the display: %1").arg(path)
                                            : tr("The profile is saved as %1, but it could not be installed on the "
                                                 "display.")
                                                  .arg(path));
        m_installedLabel->show();
    }
    fillLutsPlot();
    // If the page was on the before side, this fires the toggle, which may load a preview and
    // switch the stacked page. It therefore comes before the page is chosen below. When the button
    // is already checked, Qt emits nothing.
    afterButton->setChecked(true);
    const int type = WorkflowModel::getCurrentWorkflowType();
    // These two workflow types end on the before/after pictures, the others on the figures.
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
        // The field shows the file name with its suffix, while the options keep it without the
        // last one: "Studio.v2.icc" is shown whole and stored as "Studio.v2".
        const QFileInfo profile(m_displayModel->getCurrentProfilePath());
        profileNameLineEdit->setText(profile.fileName());
        if (m_displayModel->options())
            m_displayModel->options()->setSettingsName(profile.completeBaseName());
    }
}

// Plots the LUT curves over the entries 0 to 255. lutCurves leaves the arrays untouched when the
// profile has no video LUT, and they start uninitialised, so they may reach the plot only after it
// returned true.
void DisplayIccProfileView::fillLutsPlot()
{
    double x[256], red[256], green[256], blue[256];
    for (int k = 0; k < 256; ++k)
        x[k] = k;
    if (m_displayModel && m_displayModel->lutCurves(red, green, blue)) {
        lutsWidget->setRedCurve(x, red, 256);
        lutsWidget->setGreenCurve(x, green, 256);
        lutsWidget->setBlueCurve(x, blue, 256);
    }
    lutsWidget->show();
}

// Hides the controls that belong to the before/after pictures. The pages without pictures call
// this first; on_baButton_clicked shows them again, the load and restore buttons only for a custom
// picture.
void DisplayIccProfileView::hidePreviewControls()
{
    // The casts give the list one element type; the buttons and the combo box are of different
    // classes, and the loop could not deduce a common one.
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

// Fills the results page from the model and brings it to the front. It is called after a build,
// when the page is shown and when a reset happens while it is in front, so it has to work without
// achieved figures and be repeatable without leaving old marks behind.
void DisplayIccProfileView::showResultsPage()
{
    hidePreviewControls();
    viewStackedWidget->setCurrentWidget(resultsPage);
    // White and black points start in xy, whichever coordinates were chosen before.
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
    showGammaRow();
    QList<double> xy;
    if (m_displayModel->targetWhitePointXy(xy))
        chromaticityWidget->setWhitePoint(xy[0], xy[1], Qt::black);
    // Without a measured white the red mark is removed; otherwise the one of an earlier profile
    // would stay in the diagram beside the new target.
    if (m_displayModel->achievedWhitePointXy(xy))
        chromaticityWidget->setAchievedWhitePoint(xy[0], xy[1], Qt::red);
    else
        chromaticityWidget->clearAchievedWhitePoint();
    // The gamut: the target's triangle and the measured one beside the two whites.
    QList<double> target, measured;
    m_displayModel->targetPrimariesXy(target);
    m_displayModel->achievedPrimariesXy(measured);
    chromaticityWidget->setGamuts(target, measured);
    // Under the figures: the primaries the monitor could only come near, and a run that missed its target.
    auto note = [this](const char* name, const QString& colour, const QString& text) {
        // The label is looked up by object name, so the first call makes it and later calls only
        // change its text. An empty text hides it, so the page shows no blank line when there is
        // nothing to say.
        auto* label = resultsPage->findChild<QLabel*>(QLatin1String(name));
        if (!label && resultsPage->layout()) {
            label = new QLabel(resultsPage);
            label->setObjectName(QLatin1String(name));
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
            resultsPage->layout()->addWidget(label);
        }
        if (label) {
            label->setText(text);
            label->setVisible(!text.isEmpty());
        }
    };
    note("gamutLimitLabel", QStringLiteral("rgb(255, 255, 255)"), m_displayModel->gamutLimitText());
    note("targetMissLabel", QStringLiteral("#ff6b6b"), m_displayModel->targetMissText());
    resultsButton->setChecked(true);
}

// Builds the gamma row on first use and afterwards only refreshes its two values. It uses
// m_displayModel untested: showResultsPage, which calls it, has already returned when there is no
// model.
void DisplayIccProfileView::showGammaRow()
{
    // The form has no gamma row: it goes under the others of the figures' grid, as they are styled.
    auto* target = resultsPage->findChild<QLabel*>(QStringLiteral("lblTargetGamma"));
    auto* achieved = resultsPage->findChild<QLabel*>(QStringLiteral("lblAchievedGamma"));
    if (!target) {
        QGridLayout* grid = nullptr;
        // The page can hold several grids. The right one is the grid that contains the target
        // luminance label; indexOf gives -1 for the others.
        for (QGridLayout* candidate : resultsPage->findChildren<QGridLayout*>())
            if (candidate->indexOf(lblTargetLuminance) >= 0)
                grid = candidate;
        if (!grid)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        // The position of the contrast ratio row has to be known before the lambda below is made,
        // because the lambda copies row. With the contrast ratio in row 6, the gamma labels go to
        // row 8.
        grid->getItemPosition(grid->indexOf(lblAchievedContrastRatio), &row, &column, &rows, &columns);
        auto make = [this, grid, row](const char* name, const QString& text, int at) {
            auto* label = new QLabel(text, resultsPage);
            label->setObjectName(QLatin1String(name));
            // The caption in column 0 takes its looks from the contrast ratio caption, and the
            // values in columns 2 and 4 take theirs from a luminance value, so the new row follows
            // the form's styling when that changes.
            const QLabel* like = at == 0 ? lblContrastRatio : lblTargetLuminance;
            label->setStyleSheet(like->styleSheet());
            label->setFont(like->font());
            label->setAlignment(like->alignment());
            grid->addWidget(label, row + 2, at);
            return label;
        };
        make("lblGamma", tr("Gamma:"), 0);
        target = make("lblTargetGamma", QString(), 2);
        achieved = make("lblAchievedGamma", QString(), 4);
    }
    target->setText(m_displayModel->targetGammaText());
    achieved->setText(m_displayModel->achievedGammaText());
}

// Refills both white points and both black points, with the coordinates as u'v' or xy. The model
// gives all the texts at once and only the pair shown depends on the flag; the colour temperatures
// are the same either way.
void DisplayIccProfileView::onChromaticityCoordinatesChanged(bool isUPrimeVPrime)
{
    if (!m_displayModel)
        return;
    QString targetCct, targetXy, targetUv, cct, xy, uv;
    m_displayModel->targetWhitePointTexts(targetCct, targetXy, targetUv);
    m_displayModel->achievedWhitePointTexts(cct, xy, uv);
    lblTargetWhitePoint->setText(targetCct);
    lblAchievedWhitePoint->setText(cct);
    lblTargetWhitexy->setText(isUPrimeVPrime ? targetUv : targetXy);
    lblAchievedWhitexy->setText(isUPrimeVPrime ? uv : xy);
    lblTargetBlackPoint->setText(targetBlackPointText());
    // The measured black is an XYZ triple whose middle value, Y, is the luminance. With fewer
    // values there is no measurement, and the label is emptied instead of reading past the list.
    const QList<double> black
        = m_displayModel->options() ? m_displayModel->options()->measuredBlackXyz() : QList<double>();
    lblAchievedBlackPoint->setText(black.size() == 3 ? luminanceText(black[1]) : QString());
}

// Turns the contrast ratio choice into the target black text. Choices 1 and 4 both carry a
// luminance the user set, 5 shows the measured one, and the rest are described in words. An
// unknown choice is logged and gives an empty text.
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

// One slot serves both sides, since leaving the after side means showing the before side. The
// preview is loaded only when the LUTs could be switched, so that picture and display do not show
// different sides.
void DisplayIccProfileView::on_afterButton_toggled(bool checked)
{
    if (!m_displayModel)
        return;
    // The display itself shows the side chosen: its earlier LUTs or the new profile's.
    const QString path = rememberedPreviewImage();
    if (checked) {
        if (m_displayModel->restoreNewLuts())
            loadPreviewImage(path, true, false);
    } else if (m_displayModel->restoreOriginalLuts()) {
        // A display without an earlier profile has nothing to render the before picture through,
        // so the linear profile takes its place.
        loadPreviewImage(path, false, !m_displayModel->hasOriginalProfile());
    }
}

// The row in the list is itself the number of weeks, with row 0 for no reminder. The list's
// entries therefore have to stay in that order without gaps; updateProfileReminder relies on the
// same rule in reverse.
void DisplayIccProfileView::on_cbProfileReminder_activated(int index)
{
    if (m_displayModel)
        m_displayModel->setProfileReminder(index);
}

// Here the key comes from the item's data and not from its row, because the interval keys need not
// match the rows.
void DisplayIccProfileView::on_cbMonitorInterval_activated(int index)
{
    if (m_displayModel)
        m_displayModel->setMonitorInterval(cbMonitorInterval->itemData(index).toInt());
}

void DisplayIccProfileView::hideEvent(QHideEvent* event)
{
    IccProfileView::hideEvent(event);
    // The page leaves the new profile's LUTs where it found them; a display that shows them
    // already gets nothing installed again (a change of workflow hides the page too).
    if (!afterButton->isChecked())
        afterButton->setChecked(true); // loads the new LUTs through the toggle
    else if (m_displayModel && m_displayModel->showsOriginalLuts())
        m_displayModel->restoreNewLuts();
}

void DisplayIccProfileView::showEvent(QShowEvent* event)
{
    IccProfileView::showEvent(event);
    setDisplayProfileLayout(true);
    showResultsPage();
    showPreviewImage(true);
    chromaticityWidget->updatePlot();
    gamutButton->hide();
    compareProfileButton->hide();
    // Only what something acts on: without a tray program the reminder and the monitoring are not offered.
    if (m_displayModel && m_displayModel->remindersOffered()) {
        updateProfileReminder();
        updateAmbientMonitorControls();
    } else {
        ambientLightButtonWidget->hide();
        ambientMonitoringWidget->hide();
        profileReminderWidget->hide();
    }
}

void DisplayIccProfileView::resizeEvent(QResizeEvent* event)
{
    IccProfileView::resizeEvent(event);
    showPreviewImage(true);
}

// Puts the loaded picture on the label. Scaling starts from the full m_previewPixmap every time,
// so repeated resizing does not blur it further. The aspect ratio is kept: a 3000 x 2000 picture
// in a 600 x 600 area becomes 600 x 400.
void DisplayIccProfileView::showPreviewImage(bool scaled)
{
    // Nothing is drawn before a picture is loaded or while neither picture page is visible, which
    // makes the call harmless from the show and resize events.
    if (m_previewPixmap.isNull() || (!baPage->isVisible() && !customImagePage->isVisible()))
        return;
    if (scaled) {
        m_previewLabel->setPixmap(m_previewPixmap.scaled(
            _reflectionContainerWidgetImage->mainWidgetSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_previewLabel->setPixmap(m_previewPixmap);
    }
    // The reflection is drawn from the label's content and has to be repainted after that changes.
    _reflectionContainerWidgetImage->repaintReflection();
}

// Lists the sample pictures, a separator and then the custom entry. The custom entry must stay
// last, because the other methods recognise it by the index count() - 1.
void DisplayIccProfileView::fillPreviewImages()
{
    cbPreviewImages->clear();
    const QStringList files = WorkspaceUtilities::getPreviewImageFiles();
    cbPreviewImages->addItems(files);
    // Qt limits the index to the number of items, so with fewer than 100 files the separator lands
    // right after the last one.
    if (!files.isEmpty())
        cbPreviewImages->insertSeparator(100);
    cbPreviewImages->addItem(QIcon(), tr("Custom..."));
}

// The sample and the custom picture are remembered separately, and the flag says which one counts.
// Choosing a sample thus leaves the custom path in place for later.
QString DisplayIccProfileView::rememberedPreviewImage() const
{
    const WorkflowSettings* settings = WorkflowSettings::instance();
    return settings->lastLoadedBAImageTypeCustom() ? settings->lastLoadedCustomBAImage()
                                                   : settings->lastLoadedBAImage();
}

void DisplayIccProfileView::rememberPreviewImage(bool custom, const QString& path)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setLastLoadedBAImageTypeCustom(custom);
    if (custom)
        settings->setLastLoadedCustomBAImage(path);
    else
        settings->setLastLoadedBAImage(path);
}

// Brings the combo box and the settings in line with the remembered picture, without loading it:
// setCurrentIndex does not emit activated. Callers that want the picture shown load it themselves
// afterwards.
void DisplayIccProfileView::selectLastPreviewImage()
{
    const bool custom = WorkflowSettings::instance()->lastLoadedBAImageTypeCustom();
    const QString path = rememberedPreviewImage();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // The remembered file is gone or was never set, so the first entry is tried. With no
        // sample files that entry is "Custom...", which names no file in the folder; the custom
        // side is then remembered with an empty path, and loading it leads to the custom picture
        // page.
        const QString first
            = WorkspaceUtilities::getPreviewImagesFolder() + QDir::separator() + cbPreviewImages->itemText(0);
        cbPreviewImages->setCurrentIndex(0);
        if (QFileInfo::exists(first))
            rememberPreviewImage(custom, first);
        else
            rememberPreviewImage(true, QString());
        return;
    }
    if (custom) {
        cbPreviewImages->setCurrentIndex(cbPreviewImages->count() - 1);
        rememberPreviewImage(true, path);
        return;
    }
    // Samples are found by file name alone, with case respected. One that is no longer in the list
    // falls back to the custom side with an empty path.
    const int found = cbPreviewImages->findText(QFileInfo(path).fileName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        cbPreviewImages->setCurrentIndex(found);
        rememberPreviewImage(false, path);
    } else {
        cbPreviewImages->setCurrentIndex(0);
        rememberPreviewImage(true, QString());
    }
}

// Loads a picture for one side and shows the page that fits the outcome. True means the picture is
// on screen; callers use that to enable the before and after buttons and to remember the path.
bool DisplayIccProfileView::loadPreviewImage(const QString& path, bool after, bool useLinearProfile)
{
    // Override cursors stack in Qt, so every way out has to restore this one exactly once. It is
    // restored before a message box opens, or the box would appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        viewStackedWidget->setCurrentWidget(customImagePage);
        btnRestoreImage->setEnabled(false);
        QApplication::restoreOverrideCursor();
        return false;
    }
    // A file named as a TIFF that holds something else says so before any reader sees it.
    QString why;
    if (pictureformat::formatOf(path, &why).isEmpty()) {
        QApplication::restoreOverrideCursor();
        viewStackedWidget->setCurrentWidget(customImagePage);
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, tr("Image error"), why,
            QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    // The earlier picture is replaced even when this one fails. A null pixmap then makes
    // showPreviewImage do nothing.
    m_previewPixmap = m_displayModel ? m_displayModel->previewImage(path, after, useLinearProfile) : QPixmap();
    QApplication::restoreOverrideCursor();
    if (!m_previewPixmap.isNull()) {
        viewStackedWidget->setCurrentWidget(baPage);
        showPreviewImage(true);
        return true;
    }
    // A picture refused for what it declares says why.
    QString text = tr("There was an error loading the specified image. Please make sure the image has an embedded "
                      "profile and it is an 8-bit image.");
    // The general text stays, and the specific reason is added on its own line when the picture's
    // declared size or layout is what ruled it out.
    if (!OutsidePicture::fitsDecoding(path, &why))
        text += QLatin1Char('\n') + why;
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, tr("Image error"), text,
        QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

void DisplayIccProfileView::loadCustomImage(const QString& path)
{
    // A null path means no file was chosen; the picture and the buttons stay as they are.
    if (path.isNull())
        return;
    // The path is remembered only after it loaded, so a file that cannot be shown does not replace
    // the one kept from before.
    const bool ok = loadPreviewImage(path, afterButton->isChecked(), false);
    if (ok)
        rememberPreviewImage(true, path);
    btnRestoreImage->setEnabled(ok);
    afterButton->setEnabled(ok);
    beforeButton->setEnabled(ok);
}

// Handles a choice made by the user. The last entry is the custom one and shows the load and
// restore buttons; the others are file names in the sample folder.
void DisplayIccProfileView::on_cbPreviewImages_activated(int index)
{
    const bool custom = index == cbPreviewImages->count() - 1;
    btnLoadImage->setVisible(custom);
    btnRestoreImage->setVisible(custom);
    const QString customPath = WorkflowSettings::instance()->lastLoadedCustomBAImage();
    // There is no custom picture yet, so the page for choosing or dropping one appears, with the
    // buttons off that need a picture.
    if (custom && customPath.isEmpty()) {
        viewStackedWidget->setCurrentWidget(customImagePage);
        btnRestoreImage->setEnabled(false);
        beforeButton->setEnabled(false);
        afterButton->setEnabled(false);
        return;
    }
    // This page is only the first guess: loadPreviewImage moves to the custom picture page when
    // the file is missing or is not a readable format.
    viewStackedWidget->setCurrentWidget(baPage);
    beforeButton->setEnabled(true);
    afterButton->setEnabled(true);
    const QString path = custom
        ? customPath
        : WorkspaceUtilities::getPreviewImagesFolder() + QDir::separator() + cbPreviewImages->itemText(index);
    if (loadPreviewImage(path, afterButton->isChecked(), false))
        rememberPreviewImage(custom, path);
}

void DisplayIccProfileView::on_btnLoadImage_clicked()
{
    loadCustomImage(
        FileChoiceService::getOpenFileName(this, tr("Select Image"), QDir::homePath(), tr("Images (*.tif *.tiff)")));
}

void DisplayIccProfileView::on_btnRestoreImage_clicked()
{
    viewStackedWidget->setCurrentWidget(customImagePage);
    btnRestoreImage->setEnabled(false);
    afterButton->setEnabled(false);
    beforeButton->setEnabled(false);
    // Forgets the custom picture and goes back to the sample side. The remembered sample path is
    // untouched, so the next before/after view starts from it.
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setLastLoadedBAImageTypeCustom(false);
    settings->setLastLoadedCustomBAImage(QString());
}

void DisplayIccProfileView::on_baButton_clicked()
{
    beforeButton->show();
    afterButton->show();
    cbPreviewImages->show();
    // This may rewrite the remembered flag and paths, so the settings are read only after it.
    // Reading them earlier could load a picture that no longer exists.
    selectLastPreviewImage();
    const WorkflowSettings* settings = WorkflowSettings::instance();
    const bool custom = settings->lastLoadedBAImageTypeCustom();
    btnLoadImage->setVisible(custom);
    btnRestoreImage->setVisible(custom);
    if (custom)
        btnRestoreImage->setEnabled(true);
    // Loading comes after the restore button was enabled, because loadPreviewImage disables that
    // button again when the file is missing.
    const QString path = custom ? settings->lastLoadedCustomBAImage() : settings->lastLoadedBAImage();
    const bool ok = loadPreviewImage(path, afterButton->isChecked(), false);
    beforeButton->setEnabled(ok);
    afterButton->setEnabled(ok);
    baButton->setChecked(true);
    setInkButtonsVisible(false);
    update();
}

// Any drag is accepted here; dropEvent decides by page and file type what is done with it.
void DisplayIccProfileView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

// Takes a picture only while the custom picture page is in front, and only the path that
// droppedFilePath picks. The test goes by the last suffix in any case: "photo.TIF" passes,
// "photo.tif.jpg" does not. What the file really holds is checked later in loadPreviewImage.
void DisplayIccProfileView::dropEvent(QDropEvent* event)
{
    if (viewStackedWidget->currentWidget() != customImagePage || !event->mimeData()->hasUrls()
        || event->mimeData()->urls().isEmpty())
        return;
    // Percent-encoded names come back decoded.
    const QString path = PathUtilities::droppedFilePath(event);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("tif"), Qt::CaseInsensitive) != 0
        && suffix.compare(QLatin1String("tiff"), Qt::CaseInsensitive) != 0) {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            QObject::tr("Loading image"),
            QObject::tr("There was an error loading the specified image. Only tiff images are supported."),
            QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (!path.isEmpty())
        loadCustomImage(path);
}

void DisplayIccProfileView::on_compareProfileButton_clicked()
{
    m_profileList->raise();
    m_profileList->show();
}

void DisplayIccProfileView::on_createProfileButton_clicked()
{
    onCreateAndSaveProfile();
}

// Refreshes title and name from the model after the base page. The CxF choice appears only for
// workflow type 0. The name is focused and fully selected, so typing replaces it at once.
void DisplayIccProfileView::onUpdateView()
{
    IccProfileView::onUpdateView();
    if (m_displayModel && m_displayModel->options())
        _titleLabel->setText(m_displayModel->options()->settingsName());
    includecxfWidget->setVisible(WorkflowModel::getCurrentWorkflowType() == 0);
    if (m_displayModel)
        profileNameLineEdit->setText(m_displayModel->getProfileName());
    profileNameLineEdit->setFocus(Qt::OtherFocusReason);
    profileNameLineEdit->selectAll();
}

// Resets the page, but keeps the installed line when the reset comes from the build that wrote it.
// The line goes when no result path is kept, when there is no model, or when the model's current
// profile is a different one.
void DisplayIccProfileView::onResetView()
{
    IccProfileView::onResetView();
    // A build's end shows its profile loaded through here too: that line stays.
    if (m_installedLabel
        && (m_resultPath.isEmpty() || !m_displayModel || m_displayModel->getCurrentProfilePath() != m_resultPath)) {
        m_resultPath.clear();
        m_installedLabel->clear();
        m_installedLabel->hide();
    }
    // The figures shown were the profile's the model has forgotten.
    if (viewStackedWidget->currentWidget() == resultsPage)
        showResultsPage();
}

// Shows a loaded profile's name the same way as a finished build does, then moves to the options
// page and redraws the chromaticity diagram for it.
void DisplayIccProfileView::onProfileLoaded()
{
    IccProfileView::onProfileLoaded();
    if (!m_displayModel)
        return;
    const QFileInfo profile(m_displayModel->getCurrentProfilePath());
    profileNameLineEdit->setText(profile.fileName());
    if (m_displayModel->options())
        m_displayModel->options()->setSettingsName(profile.completeBaseName());
    profileViewStackedWidget->setCurrentWidget(optionsPage);
    chromaticityWidget->updatePlot();
    chromaticityWidget->setUvBackgroundGradient();
}

// Adds the gamut of a profile file from the measurements stored in it. Only profiles whose creator
// matches are read. False means nothing was added, because of the creator, a missing loader or a
// failed read.
bool DisplayIccProfileView::addProfileToGamutView(const QString& path, bool replace)
{
    if (!KaleonSDKWrapper::instance()->profileCreatorMatches(path))
        return false;
    // The loader is a function set from elsewhere and can be empty; calling an empty std::function
    // would throw, so it is tested and the case logged.
    const auto& load = DisplayMeasurementModel::fileAccess().loadFromProfile;
    if (!load) {
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
            ->error(VELQUOR_LOCATION, QStringLiteral("No display measurement file is installed to read %1.").arg(path));
        return false;
    }
    // The file's readings go into a local record, so the measurement the page works with is not
    // replaced by those of a profile that is only being compared.
    DisplayMeasurementInfo measurement;
    if (!load(path, *DisplayProfileOptionsInfo::getInstance(), measurement))
        return false;
    PatchList_t patches;
    // The patches of measurement types 0 to 3 are joined into one list, from which the gamut is
    // made.
    for (int type = 0; type <= 3; ++type)
        patches += measurement.measurements(type);
    return addProfileGamut(patches, true, path, replace);
}

// Fills the mode list in key order, since QMap iterates sorted, then selects the stored mode and
// hands it to the model.
void DisplayIccProfileView::fillAmbientMonitorModes()
{
    cbAmbientMonitorMode->clear();
    const QMap<int, QString> modes = ambientMonitoringModeNames();
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        cbAmbientMonitorMode->addItem(it.value());
    // The setting holds the mode's name and not its key. A name that matches none of the modes, or
    // a setting never written, leaves mode 0.
    const QString stored = VelquorSettings::instance()->value(QStringLiteral("Ambient Mode")).toString();
    int mode = 0;
    for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
        if (it.value() == stored) {
            mode = it.key();
            break;
        }
    }
    cbAmbientMonitorMode->setCurrentIndex(
        cbAmbientMonitorMode->findText(modes.value(mode), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (m_displayModel)
        m_displayModel->setAmbientMonitorMode(mode);
}

// The key travels as item data, so the choice can be read back with itemData and selected with
// findData whatever its row is.
void DisplayIccProfileView::fillMonitorIntervals()
{
    cbMonitorInterval->clear();
    const QMap<int, QString> intervals = ambientMonitorIntervalNames();
    for (auto it = intervals.cbegin(); it != intervals.cend(); ++it)
        cbMonitorInterval->addItem(it.value(), it.key());
}

void DisplayIccProfileView::updateProfileReminder()
{
    if (m_displayModel)
        cbProfileReminder->setCurrentIndex(m_displayModel->profileReminder());
}

void DisplayIccProfileView::updateAmbientMonitorControls()
{
    if (!m_displayModel)
        return;
    const QString name = m_displayModel->ambientMonitorModeName();
    cbAmbientMonitorMode->setCurrentIndex(
        cbAmbientMonitorMode->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Selecting by code does not emit activated, so the slot is called directly. It enables or
    // disables the interval choice and writes the same mode back to the model.
    on_cbAmbientMonitorMode_activated(name);
    lblAmbientMode->setText(name);
    cbMonitorInterval->setCurrentIndex(cbMonitorInterval->findData(m_displayModel->monitorInterval()));
}

void DisplayIccProfileView::on_cbAmbientMonitorMode_activated(const QString& mode)
{
    const QMap<int, QString> modes = ambientMonitoringModeNames();
    // A name that is not in the map counts as mode 0, which also disables the interval choice.
    const int key = modes.key(mode, 0);
    checkIntervalWidget->setEnabled(key != 0);
    if (m_displayModel)
        m_displayModel->setAmbientMonitorMode(key);
    lblAmbientMode->setText(mode);
}

// The mode label stands in for the controls while they are folded away, so exactly one of the two
// is set visible.
void DisplayIccProfileView::on_ambientMonitoringButton_clicked(bool checked)
{
    ambientMonitoringWidget->setVisible(checked);
    lblAmbientMode->setVisible(!checked);
}
