/*
 * Fills the information form for the row clicked in an asset tree. The slot takes the row's
 * display text and derives the kind from the file ending; the kind gives an icon and a workspace
 * folder, and folder plus name is the path the dates are read from. ICC profiles go on to the
 * KaleonSDKWrapper engine for version, colour space and creation time. Each click first empties
 * and hides the profile rows, so nothing of an earlier profile stays beside another kind of file.
 */
#include "InfoView.h"

#include <QDateTime>
#include <QFileInfo>
#include <QResizeEvent>

#include "AssetKinds.h"
#include "AssetsModel.h"
#include "ColorValue.h"
#include "KaleonSDKWrapper.h"
#include "PrinterOptionTables.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

InfoView::InfoView(QWidget* parent)
    : QFrame(parent)
{
    ui.setupUi(this);
    // Set after setupUi, so this name replaces one the generated form code may have given the
    // panel.
    setObjectName(QStringLiteral("_infoView"));
}

void InfoView::onFileSelected(const QModelIndex& index)
{
    using WU = WorkspaceUtilities;
    const QString name = index.data(Qt::DisplayRole).toString();
    ui._filenameLabel->setText(name);
    ui._versionLabel->clear();
    ui._colorSpaceLabel->clear();
    // A braced list needs one element type, hence the casts to QWidget*. Only the profile branch
    // shows these rows again, so the early return for groups leaves them hidden too.
    for (QWidget* row : { static_cast<QWidget*>(ui._versionLabel), static_cast<QWidget*>(ui._colorSpaceLabel),
             static_cast<QWidget*>(ui._descriptionTitle), static_cast<QWidget*>(ui._colorSpaceTitle) })
        row->hide();
    ui._descriptionLabel_3->clear();

    // Both values describe the workflow that is current at the time of the click, not the clicked
    // row; the folders picked below follow them.
    const auto cs = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    const int type = WorkflowModel::getCurrentWorkflowType();
    // The dot belongs to each ending, so the order of the tests does not matter: "a.dpxf" ends in
    // "dpxf", not in ".pxf", and reaches its own branch.
    const auto is = [&](const char* ending) { return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive); };
    const bool profile = AssetKinds::isIccProfilePath(name);
    QString icon;
    QString folder;
    if (profile) {
        icon = QStringLiteral(":/Profile-icon-16x16.png");
        // Without an asset model the folder stays empty, and the file is then neither looked up
        // nor passed to the engine.
        folder = assetsModel ? assetsModel->getProfileFolder(name) : QString();
    } else if (is(".pxf")) {
        icon = QStringLiteral(":/Patchset-icon-16x16.png");
        // Patch sets have three possible folders: linearization and printer QA workflows each use
        // their own, and every other type uses the general one.
        folder = type == eWorkflowPrinterProfileLinearization ? WU::getLinearizationPatchSetsFolder(cs)
            : type == eWorkflowPrinterQA                      ? WU::getControlPatchesFolder(cs)
                                                              : WU::getPatchSetsFolder(cs);
    } else if (is(".txf")) {
        icon = QStringLiteral(":/Testchart-icon-16x16.png");
        folder = WU::getTestChartsFolder(cs);
    } else if (is(".mxf")) {
        icon = QStringLiteral(":/Measurements-icon-16x16.png");
        folder = WU::getMeasurementsFolder(cs);
    } else if (is(".lxf")) {
        icon = QStringLiteral(":/Lighting-Param-icon-16x16.png");
        folder = WU::getLightingParametersFolder();
    } else if (is(".oxf")) {
        icon = QStringLiteral(":/UV-settings-icon-16x16.png");
        folder = WU::getOBCParametersFolder(cs);
    } else if (is(".sxf")) {
        icon = QStringLiteral(":/Profile-settings-icon-16x16.png");
        folder = WU::getProfileSettingsFolder(cs);
    } else if (is(".dpxf")) {
        icon = QStringLiteral(":/Profile-settings-icon-16x16.png");
        folder = WU::getDisplayProfileOptionsFolder();
    } else if (is(".dpsf")) {
        icon = QStringLiteral(":/Profile-settings-icon-16x16.png");
        folder = WU::getDisplayProfileSettingsFolder();
    } else if (is(".dmxf")) {
        icon = QStringLiteral(":/Measurements-icon-16x16.png");
        folder = WU::getDisplayMeasurementsFolder();
    } else if (is(".ppxf")) {
        icon = QStringLiteral(":/Profile-settings-icon-16x16.png");
        folder = WU::getProjectorProfileOptionsFolder();
    } else if (is(".ppsf")) {
        icon = QStringLiteral(":/Profile-settings-icon-16x16.png");
        folder = WU::getProjectorProfileSettingsFolder();
    } else if (is(".pmxf")) {
        icon = QStringLiteral(":/Measurements-icon-16x16.png");
        folder = WU::getProjectorMeasurementsFolder();
    } else {
        // A group or a kind without details: the name only.
        ui._creationTimeLabel->clear();
        ui._modificationTimeLabel->clear();
        return;
    }
    ui._imageLabel->setPixmap(QPixmap(icon));
    // A profile the asset model has not listed has no known folder; nothing of that name is read
    // from elsewhere.
    const QString path = folder.isEmpty() ? QString() : folder + name;
    QDateTime created;
    QDateTime modified;
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        // A missing file leaves both dates invalid, and a file system that records no birth time
        // leaves this one invalid; invalid dates end up as empty labels.
        created = info.exists() ? info.birthTime() : QDateTime();
        modified = info.exists() ? info.lastModified() : QDateTime();
    }
    if (profile) {
        for (QWidget* row : { static_cast<QWidget*>(ui._versionLabel), static_cast<QWidget*>(ui._colorSpaceLabel),
                 static_cast<QWidget*>(ui._descriptionTitle), static_cast<QWidget*>(ui._colorSpaceTitle) })
            row->show();
        KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
        if (path.isEmpty()) {
            ui._colorSpaceLabel->setText(engine->colorSpaceName(kZVColorSpaceUnset));
        } else {
            ui._versionLabel->setText(tr("ICC Version %1").arg(engine->profileVersionString(path)));
            ui._colorSpaceLabel->setText(engine->colorSpaceName(
                colorSpaceFromIndex(TestChartColorSpace(ZVCT::ColorValue::getProfileColorSpace(path)))));
            // For a profile the engine's creation time replaces the file's birth time, while the
            // modification time stays that of the file.
            created = engine->profileCreationTime(path);
        }
    }
    ui._creationTimeLabel->setText(created.isValid() ? created.toString(Qt::TextDate) : QString());
    ui._modificationTimeLabel->setText(modified.isValid() ? modified.toString(Qt::TextDate) : QString());
}

void InfoView::resizeEvent(QResizeEvent* event)
{
    // A change of height alone needs no work, since the form's widget keeps its own height and
    // follows only the width.
    if (event->size().width() != event->oldSize().width())
        ui.widget->setGeometry(ui.widget->x(), ui.widget->y(), event->size().width(), ui.widget->height());
}
