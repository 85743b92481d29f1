/*
 * Loads and saves printer profile settings through the model and keeps the titles that go with
 * them. A file comes from the import dialog, a drop or the asset browser, and each load ends in
 * finishSettingsLoad, where the model's answer becomes a new title or a warning. Two titles are
 * kept: a load sets both, a save changes just the shown one. Loading and saving stop early when
 * the model is null.
 */
#include "PrinterProfileSettingsView.h"

#include <QFileInfo>

#include "Customization.h"
#include "FileChoiceService.h"
#include "KaleonSDKWrapper.h"
#include "OverrideCursor.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileSettingsModel.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

const eWorkflowStep kProfileSettingsStep = eWorkflowStep(13);

// Adds a missing leading slash: "data/a.sxf" becomes "/data/a.sxf", while "/data/a.sxf" stays as
// it is. The model gets its load paths in this form.
QString rooted(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

TestChartColorSpace currentColorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

} // namespace

PrinterProfileSettingsView::PrinterProfileSettingsView(PrinterProfileSettingsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_titleString(tr("Default Settings"))
    , m_shownTitle(m_titleString)
{
}

bool PrinterProfileSettingsView::onLoadInProfileSettingsPage(const QString& path)
{
    // suffix() takes what follows the last dot, so "Paper.v2.SXF" gives "SXF" and goes to the
    // settings load. A suffix other than the three tested gives false with no message.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("sxf"), Qt::CaseInsensitive) == 0)
        return onProfileSettingsDropped(path);
    if (suffix.compare(QLatin1String("icc"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("icm"), Qt::CaseInsensitive) == 0)
        return onIccProfileDropped(path);
    return false;
}

bool PrinterProfileSettingsView::onProfileSettingsDropped(const QString& path)
{
    if (!m_model)
        return false;
    QString file = rooted(path);
    m_useFileWhitePoint = PromptService::instance()->prompt(window(), QMessageBox::Question, tr("White Point"),
                              tr("Would you like to use the white point settings from the file that you selected to "
                                 "load?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
    QString folder = WorkspaceUtilities::getProfileSettingsFolder(currentColorSpace());
    if (WorkspaceUtilities::offerCopyToAssets(folder, file))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    // Set after the white point question, so the user does not answer that one under a wait
    // cursor.
    OverrideCursor wait(Qt::WaitCursor);
    return finishSettingsLoad(m_model->loadProfileSettingsFile(file, m_useFileWhitePoint), file);
}

bool PrinterProfileSettingsView::onIccProfileDropped(const QString& path)
{
    if (!m_model)
        return false;
    // The check warns the user itself.
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return false;
    const QString file = rooted(path);
    OverrideCursor wait(Qt::WaitCursor);
    return finishSettingsLoad(m_model->updateFromProfile(file), file);
}

bool PrinterProfileSettingsView::finishSettingsLoad(bool ok, const QString& path)
{
    if (ok) {
        // completeBaseName cuts just the last suffix: "Paper.v2.sxf" gives the title "Paper.v2". A
        // failed load leaves both titles as they were.
        m_titleString = QFileInfo(path).completeBaseName();
        m_shownTitle = m_titleString;
        return true;
    }
    PromptService::warning(window(), Customization::getInstance()->applicationName(),
        tr("Failed to load %1 Profile Settings file.").arg(path));
    return false;
}

void PrinterProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kProfileSettingsStep)
        return;
    const QString file = FileChoiceService::getOpenFileName(this, tr("Select Profile Settings"),
        WorkspaceUtilities::getProfileSettingsFolder(currentColorSpace()), tr("Profile Settings (*.sxf )"));
    if (!file.isEmpty())
        onProfileSettingsDropped(file);
}

void PrinterProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    // The model is checked before the dialog opens, so the user is not asked for a name that
    // nothing could save.
    if (step != kProfileSettingsStep || !m_model)
        return;
    const QString proposed
        = (m_shownTitle.isEmpty() ? tr("My profile settings") : m_shownTitle) + QStringLiteral(".sxf");
    const QString file = FileChoiceService::getSaveFileName(this, tr("Save profile settings"),
        WorkspaceUtilities::getProfileSettingsFolder(currentColorSpace()) + proposed,
        tr("Profile setting files (*.sxf)"));
    // A cancelled dialog gives an empty name and ends here, as does a save the model reports as
    // failed; title and asset view change only after a successful save.
    if (file.isEmpty() || !m_model->saveProfileSettingsFile(file))
        return;
    // The headline names the file until the settings are shown again.
    m_shownTitle = QFileInfo(file).completeBaseName();
    emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

void PrinterProfileSettingsView::onSetProfileSettingsTitleString(const QString& title)
{
    m_titleString = title;
}
