/*
 * Shows the profile settings step and passes choices between its controls and the model. A pick in
 * a combo box goes to a model setter and then to leaveDefaults, which ends the use of defaults. A
 * dropped or imported file goes to the model's loader, whose sgUpdateView runs onUpdateView to
 * refresh the controls before takeLoadedName changes the title. m_useDefaults is the view's copy
 * of the model's flag and decides whether leaveDefaults has anything to do.
 */
#include "DisplayProfileSettingsView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileSettingsModel.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "OptionNameTables.h"
#include "OptionTables.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayProfileSettingsForm.h"

namespace {

constexpr int kProfileSettingsStep = 17;

// Rows follow the key order of the map. The selected argument is used as a row number, so it
// equals a key only when the table's keys run 0, 1, 2 without gaps.
void fill(QComboBox* combo, const QMap<int, QString>& table, int selected)
{
    combo->clear();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        combo->addItem(it.value());
    combo->setCurrentIndex(selected);
}

} // namespace

DisplayProfileSettingsView::DisplayProfileSettingsView(DisplayProfileSettingsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DisplayProfileSettingsForm)
    , m_model(model)
    , m_title(tr("Default Profile Settings"))
{
    m_ui->setupUi(this);
    QIcon sectionIcon;
    sectionIcon.addFile(QStringLiteral(":/Expert open.png"), QSize(), QIcon::Normal, QIcon::On);
    sectionIcon.addFile(QStringLiteral(":/Expert close.png"), QSize(), QIcon::Normal, QIcon::Off);
    m_ui->generalSettingsButton->setIcon(sectionIcon);
    setAcceptDrops(true);

    fill(m_ui->versionComboBox, iccVersionNames(), m_model->getProfileVersion());
    fill(m_ui->chadComboBox, chromaticAdaptationNames(), m_model->getChromaticAdaptation());
    // The flag is read before the reset, and the profile type combo is filled after it, so that
    // combo starts from the reset value. The two combos filled above pick up a reset at the first
    // showEvent.
    m_useDefaults = m_model->getUseDefaults();
    if (m_useDefaults)
        m_model->resetToDefaults();
    m_ui->useDefaultCheckBox->setChecked(m_useDefaults);
    m_model->setUseDefaults(m_useDefaults);
    fill(m_ui->profileTypeComboBox, displayProfileTypeNames(), m_model->getProfileType());
    m_ui->lblProfileSettingsIcon->setPixmap(QPixmap(
        Customization::getInstance()->getWorkflowButtonResourceRoot() + QStringLiteral("Profile-settings-75x75.png")));
    // Connected last, so the sgUpdateView from a reset in this constructor does not run
    // onUpdateView on a half-filled page.
    connect(m_model, &DisplayProfileSettingsModel::sgUpdateView, this, &DisplayProfileSettingsView::onUpdateView);
}

DisplayProfileSettingsView::~DisplayProfileSettingsView() = default;

// Refreshing on each show picks up changes made to the shared record while the page was hidden.
void DisplayProfileSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onUpdateView();
}

void DisplayProfileSettingsView::onUpdateView()
{
    const bool adaptation = !m_model->getUseCiecam02();
    m_ui->label_5->setVisible(adaptation);
    m_ui->chadComboBox->setVisible(adaptation);
    m_ui->displayProfileSettingsTitleLabel->setText(m_title);
    // Goes from key to text to row, so it does not depend on row numbers matching keys. If the
    // text is not found, findText gives -1 and the combo shows no selection.
    m_ui->chadComboBox->setCurrentIndex(
        m_ui->chadComboBox->findText(chromaticAdaptationNames().value(m_model->getChromaticAdaptation())));
    // setCurrentIndex does not emit activated, so refreshing the combos does not count as a user's
    // choice and leaves the defaults flag as it is.
    m_ui->versionComboBox->setCurrentIndex(m_model->getProfileVersion());
    const QString type = displayProfileTypeNames().value(m_model->getProfileType());
    const int typeIndex = m_ui->profileTypeComboBox->findText(type);
    m_ui->profileTypeComboBox->setCurrentIndex(typeIndex);
    // Writing the type back also puts it in the native settings for types 1 and 2, since
    // loadParams makes no storeNative call itself. The guard matters because the setter turns an
    // unmatched text into key 0, which would overwrite the type in the record.
    if (typeIndex >= 0)
        m_model->setProfileType(type);
    emit sgEnableWorkflowButton(eWorkflowButton(1), true);
    emit sgEnableWorkflowButton(eWorkflowButton(2), true);
}

// Only stores the title; the label changes at the next onUpdateView.
void DisplayProfileSettingsView::onSetDisplayProfileSettingsTitleString(const QString& title)
{
    m_title = title;
}

// Clears the flag but keeps the values, including the one just picked. setChecked does not emit
// clicked, so on_useDefaultCheckBox_clicked is not run from here.
void DisplayProfileSettingsView::leaveDefaults()
{
    if (!m_useDefaults)
        return;
    m_useDefaults = false;
    m_ui->useDefaultCheckBox->setChecked(false);
    m_model->setUseDefaults(false);
}

void DisplayProfileSettingsView::on_chadComboBox_activated(const QString& text)
{
    m_model->setChromaticAdaptation(text);
    leaveDefaults();
}

void DisplayProfileSettingsView::on_versionComboBox_activated(const QString& text)
{
    m_model->setProfileVersion(text);
    leaveDefaults();
}

void DisplayProfileSettingsView::on_profileTypeComboBox_activated(const QString& text)
{
    m_model->setProfileType(text);
    leaveDefaults();
}

void DisplayProfileSettingsView::on_generalSettingsButton_clicked(bool checked)
{
    m_ui->generalSettingsWidget->setVisible(checked);
}

// Ticking the box resets the model, whose sgUpdateView then refreshes the combos. Clearing it
// changes only the flag, and the current values stay.
void DisplayProfileSettingsView::on_useDefaultCheckBox_clicked(bool checked)
{
    m_useDefaults = checked;
    m_model->setUseDefaults(checked);
    if (checked)
        m_model->resetToDefaults();
}

// Accepts every drag, whatever it carries. The file type is judged only after the drop, in
// onLoadInDisplayProfileSettingsPage.
void DisplayProfileSettingsView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void DisplayProfileSettingsView::dropEvent(QDropEvent* event)
{
    const QString path = PathUtilities::droppedFilePath(event);
    if (!path.isEmpty())
        onLoadInDisplayProfileSettingsPage(path);
}

// The suffix test ignores case, so "A.DPSF" loads like "a.dpsf". A file with any other suffix is
// ignored without a message.
void DisplayProfileSettingsView::onLoadInDisplayProfileSettingsPage(const QString& path)
{
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    if (path.endsWith(QStringLiteral(".dpsf"), any) || path.endsWith(QStringLiteral(".ppsf"), any))
        onDisplayProfileSettingsDropped(path);
    else if (path.endsWith(QStringLiteral(".icc"), any) || path.endsWith(QStringLiteral(".icm"), any))
        onIccProfileDropped(path);
}

// completeBaseName drops only the last suffix, so "wide.v2.dpsf" gives the title "wide.v2".
void DisplayProfileSettingsView::takeLoadedName(const QString& path)
{
    m_ui->useDefaultCheckBox->setChecked(false);
    m_useDefaults = false;
    m_title = QFileInfo(path).completeBaseName();
    m_ui->displayProfileSettingsTitleLabel->setText(m_title);
}

void DisplayProfileSettingsView::onDisplayProfileSettingsDropped(const QString& path)
{
    // The target folder follows the current workflow type, not the file's suffix: type 2 uses the
    // projector folder and the rest the display folder.
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder = type == 2 ? WorkspaceUtilities::getProjectorProfileSettingsFolder()
                               : WorkspaceUtilities::getDisplayProfileSettingsFolder();
    // One open: the model reads the file looked at, and the offer copies the bytes it read.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (opens && m_model->loadProfileSettings(opened, path)) {
        takeLoadedName(path);
        // The wait cursor is removed before the copy is offered, so the user does not answer under
        // an hourglass. The asset view is rebuilt only if the offer returns true.
        wait.reset();
        if (WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(type));
        return;
    }
    wait.reset();
    // If the file opened but did not load, the reason is taken from the open file; if it never
    // opened, from the status of the attempt. An empty reason falls back to the general message.
    const QString refusal = opens ? filesave::refusalNoted(opened) : filesave::plainFileRefusal(status, path);
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        refusal.isEmpty() ? tr("Cannot load display profile settings file.") : refusal);
}

void DisplayProfileSettingsView::onIccProfileDropped(const QString& path)
{
    // The check comes before the cursor change and the load, so a profile it rejects leaves the
    // record and the title untouched.
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return;
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (m_model->loadFromIccProfile(path)) {
        takeLoadedName(path);
        return;
    }
    wait.reset();
    PromptService::warning(
        QApplication::activeWindow(), Customization::getInstance()->applicationName(), tr("Cannot load profile"));
}

void DisplayProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (int(step) != kProfileSettingsStep)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString chosen;
    if (type == 1)
        chosen = FileChoiceService::getOpenFileName(QApplication::activeWindow(), tr("Select display profile settings"),
            WorkspaceUtilities::getDisplayProfileSettingsFolder(), tr("Profile settings (*.dpsf )"));
    else if (type == 2)
        chosen
            = FileChoiceService::getOpenFileName(QApplication::activeWindow(), tr("Select projector profile settings"),
                WorkspaceUtilities::getProjectorProfileSettingsFolder(), tr("Profile settings (*.ppsf )"));
    else
        return;
    // An empty name means the dialog was cancelled. Otherwise the import takes the same route as a
    // drop, including the offer to copy the file.
    if (!chosen.isEmpty())
        onDisplayProfileSettingsDropped(chosen);
}

void DisplayProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (int(step) != kProfileSettingsStep)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    const QString name = m_ui->displayProfileSettingsTitleLabel->text();
    QString path;
    if (type == 2) {
        const QString extension = QStringLiteral(".ppsf");
        // The suggested path is the folder, the shown title and the extension joined directly, so
        // the folder has to end in a separator. A title "Studio" under type 2 suggests
        // "Studio.ppsf"; types 1 and 3 suggest "Studio.dpsf".
        path = FileChoiceService::getSaveFileName(QApplication::activeWindow(), tr("Save File"),
            WorkspaceUtilities::getProjectorProfileSettingsFolder() + name + extension,
            tr("Projector profile settings files (*%1)").arg(extension));
    } else if (type == 1 || type == 3) {
        const QString extension = QStringLiteral(".dpsf");
        path = FileChoiceService::getSaveFileName(QApplication::activeWindow(), tr("Save File"),
            WorkspaceUtilities::getDisplayProfileSettingsFolder() + name + extension,
            tr("Display profile settings files (*%1)").arg(extension));
    } else {
        return;
    }
    if (path.isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    if (m_model->saveProfileSettings(path)) {
        // The page takes the name the file was saved under, which may differ from the suggested
        // one, and the rebuild lets the asset view list the new file.
        m_title = QFileInfo(path).completeBaseName();
        m_ui->displayProfileSettingsTitleLabel->setText(m_title);
        emit sgRebuildAssetView(eWorkflowType(type));
    } else {
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save profile settings."));
    }
}
