/*
 * Shows the landing page and keeps its controls in step with the stored settings. The constructor
 * loads the workflow settings into the buttons and boxes, and the slots for mode, display device,
 * settings section and update check write later changes back. The device combo is refilled and
 * reselected at every show event, with a flag that keeps the filling itself from being stored. The
 * version line is built in one method from the updater's readiness, the start-up choice and the
 * versions read at that moment.
 */
#include "LandingsView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QShowEvent>

#include "ApplicationVersion.h"
#include "CheckedConnect.h"
#include "ComboPickerDialog.h"
#include "Customization.h"
#include "DeviceSettings.h"
#include "PromptService.h"
#include "Utilities.h"
#include "VideoLink.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVString.h"

namespace {

bool s_tintaraEditionForTests = false;

bool tintaraEdition()
{
    return Customization::isTintaraEdition() || s_tintaraEditionForTests;
}

// The two default display devices, in combo order; they are also the items' data.
const QString& deviceKey(int index)
{
    return index == 0 ? DeviceSettings::lumivarName : DeviceSettings::spectrelFamilyName;
}

} // namespace

// The flag belongs to the process, not to one page, and is read only while a page is constructed.
// Set it before making the page and reset it afterwards.
void LandingsView::setTintaraEditionForTests(bool on)
{
    s_tintaraEditionForTests = on;
}

LandingsView::LandingsView(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);
    Customization* edition = Customization::getInstance();
    label_4->setText(label_4->text().arg(edition->applicationName()));

    m_statusOn = tr("ON");
    m_statusOff = tr("OFF");
    m_statusError = tr("ERROR");
    m_statusUnknown = tr("<unknown>");

    setObjectName(QStringLiteral("_landingsView"));

    // These connections come before the buttons are set below, so the initial setChecked() already
    // runs the slots. When the edition forces basic mode over a stored false, it is this toggle
    // that stores true.
    checkedConnect(_proModeButton, SIGNAL(toggled(bool)), this, SIGNAL(sgProModeButtonToggled(bool)));
    checkedConnect(_easyModeButton, SIGNAL(toggled(bool)), this, SIGNAL(sgEasyModeButtonToggled(bool)));
    checkedConnect(_proModeButton, SIGNAL(toggled(bool)), this, SLOT(onProModeButtonToggled(bool)));
    checkedConnect(_easyModeButton, SIGNAL(toggled(bool)), this, SLOT(onEasyModeButtonToggled(bool)));

    WorkflowSettings* settings = WorkflowSettings::instance();
    const bool basic = tintaraEdition() || settings->useEasyMode();
    _easyModeButton->setChecked(basic);
    _proModeButton->setChecked(!basic);
    emit sgEasyModeButtonToggled(basic);

    widgetApplicationInfo->hide();
    widgetApplicationHelp->setVisible(edition->showApplicationHelp());
    widgetApplicationSettings->hide();

    // Read before updateApplicationInfo(), which writes the member back: its initial true would
    // otherwise replace a stored false.
    m_checkAtStartup = settings->checkUpdatesAtStartup();
    _checkForUpdatesCkb->setChecked(m_checkAtStartup);

    // setChecked() emits no clicked signal, so the section has to be shown here by hand.
    if (settings->appSettingsNode()) {
        _deviceApplicationSettings->setChecked(true);
        widgetApplicationSettings->show();
    }

    // Tried once per page: after a failure the status reads ERROR until the page is gone.
    m_updateCheckReady = m_updater.initialize();
    updateApplicationInfo();

    lblVelquorLogo->setPixmap(
        QPixmap(edition->getLandingPageResourceRoot() + QStringLiteral("Velquor-Logo-275x60.png")));
    fillTrainingVideos();
}

LandingsView::~LandingsView() = default;

void LandingsView::fillTrainingVideos()
{
    static const char* const videos[][2] = {
        { QT_TR_NOOP("About Velquor"), "v1" },
        { QT_TR_NOOP("Printer Profiling with Velquor (Basic Mode)"), "v7" },
        { QT_TR_NOOP("Display Profiling with Velquor (Basic Mode)"), "v2" },
        { QT_TR_NOOP("Display Quality with Velquor (Advanced Mode)"), "v4" },
        { QT_TR_NOOP("Data Analysis with Velquor (Advanced Mode)"), "v12" },
        { QT_TR_NOOP("Printer Quality with Velquor (Advanced Mode)"), "v11" },
        { QT_TR_NOOP("Printer Profiling with Velquor (Advanced Mode)"), "v8" },
        { QT_TR_NOOP("Printer Options with Velquor (Advanced Mode)"), "v9" },
        { QT_TR_NOOP("Display Profiling with Velquor (Advanced Mode)"), "v3" },
        { QT_TR_NOOP("Display Quality Trending with Velquor"), "v5" },
        { QT_TR_NOOP("Projector Profiling with Velquor (Advanced Mode)"), "v10" },
        { QT_TR_NOOP("Display Uniformity with Velquor"), "v6" },
    };
    // The map sorts by translated title, so the picker follows that order and not the table's. Two
    // titles translated to the same text would share one entry, which keeps the later id.
    for (const auto& video : videos)
        m_trainingVideos.insert(tr(video[0]), QString::fromLatin1(video[1]));
}

void LandingsView::updateApplicationInfo()
{
    // A failed updater outranks the choice: not ready with the box checked gives ERROR, not ON.
    const QString status = !m_updateCheckReady ? m_statusError : (m_checkAtStartup ? m_statusOn : m_statusOff);
    QString version = tr("v");
    if (WorkspaceUtilities::loadApplicationVersion())
        version += applicationVersionText(); // the same text as About
    else
        version += m_statusUnknown;
    const char* services = ZVStringGetCString(ZVDeviceCenterGetVersion(ZVDeviceCenterGetDistributedCenter()));
    const QString servicesVersion = services ? QString::fromLocal8Bit(services) : QString();
    _lblApplicationInfoTitle->setText(
        tr("%1 | ZVD Version: %2 | Check for update: %3").arg(version).arg(servicesVersion).arg(status));
    // Stored at every refresh, so a caller changes m_checkAtStartup first and then calls this
    // method.
    WorkflowSettings::instance()->setCheckUpdatesAtStartup(m_checkAtStartup);
}

void LandingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filling comes first because the selection searches the items' data.
    fillDefaultDisplayDevices();
    selectDefaultDisplayDevice();
    lblCopyright->setText(Customization::getInstance()->getCopyrightText());
}

void LandingsView::fillDefaultDisplayDevices()
{
    // clear() and the first addItem() can move the current index and so run the combo's slot.
    // Without the flag, a stored second device would be overwritten by the key of index 0 during
    // filling.
    m_deviceComboReady = false;
    cboDefaultDisplayDevice->clear();
    Customization* edition = Customization::getInstance();
    for (int index = 0; index < 2; ++index)
        cboDefaultDisplayDevice->addItem(edition->getDeviceTypeName(deviceKey(index)), deviceKey(index));
    m_deviceComboReady = true;
}

void LandingsView::selectDefaultDisplayDevice()
{
    const QString key = DeviceSettings::instance()->defaultDisplayDeviceName();
    const int index = cboDefaultDisplayDevice->findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that matches neither key gives -1: the combo stays where it is, nothing is stored,
    // and the picture of index 0 is drawn.
    if (index >= 0) {
        cboDefaultDisplayDevice->setCurrentIndex(index);
        // After a refill the combo stands at 0, so selecting 0 emits no signal and the slot draws
        // nothing; selecting 1 runs the slot, which also stores the key again.
        showDefaultDisplayDevicePicture(index);
    } else {
        showDefaultDisplayDevicePicture(0);
    }
}

void LandingsView::showDefaultDisplayDevicePicture(int deviceIndex)
{
    QString picture;
    if (deviceIndex == 1)
        picture = QStringLiteral(":/deviceimages/SpectrelGen2/LandingsDevices.png");
    else if (deviceIndex == 0)
        picture = Customization::getInstance()->getDeviceResourceRoot() + QStringLiteral("DSD-Lumivar3-74x50.png");
    else
        picture = QStringLiteral(":/q5g2style/Devices/Device-Status-not-connected-64x52.png");
    deviceLabel->setPixmap(QPixmap(picture));
}

void LandingsView::on_cboDefaultDisplayDevice_currentIndexChanged(int deviceIndex)
{
    if (!m_deviceComboReady)
        return;
    DeviceSettings::instance()->setDefaultDisplayDeviceName(cboDefaultDisplayDevice->itemData(deviceIndex).toString());
    showDefaultDisplayDevicePicture(deviceIndex);
}

void LandingsView::onDisplayDeviceConnected(QString deviceName)
{
    DeviceSettings* devices = DeviceSettings::instance();
    // A default that is already stored is not replaced, so only the first instrument connected
    // without one is adopted.
    if (devices->hasDefaultDisplayDevice())
        return;
    devices->setDefaultDisplayDeviceByIdentifier(deviceName);
    selectDefaultDisplayDevice();
}

// Stores nothing itself: the change it makes to the other button runs onEasyModeButtonToggled(),
// which does. setChecked() emits toggled only on a real change, so the two slots calling each
// other come to rest.
void LandingsView::onProModeButtonToggled(bool checked)
{
    _easyModeButton->setChecked(!checked);
}

void LandingsView::onEasyModeButtonToggled(bool checked)
{
    _proModeButton->setChecked(!checked);
    WorkflowSettings::instance()->setUseEasyMode(checked);
}

void LandingsView::on__appInfoButton_clicked(bool checked)
{
    widgetApplicationInfo->setVisible(checked);
    updateApplicationInfo();
}

void LandingsView::on__deviceApplicationSettings_clicked(bool checked)
{
    widgetApplicationSettings->setVisible(checked);
    WorkflowSettings::instance()->setAppSettingsNode(checked);
}

void LandingsView::on__onlineInfoBtn_clicked(bool)
{
    Utilities::openUrl(Customization::getInstance()->getSupportUrl());
}

void LandingsView::on__btnCheckUpdate_clicked(bool)
{
    m_updater.checkForUpdates(true);
}

void LandingsView::on__checkForUpdatesCkb_clicked(bool checked)
{
    m_checkAtStartup = checked;
    updateApplicationInfo();
}

void LandingsView::on__trainingVideoBtn_clicked(bool)
{
    const QString title = pickVideo(m_trainingVideos.keys());
    if (title.isEmpty())
        return;
    launchVideo(m_trainingVideos.value(title));
}

QString LandingsView::pickVideo(QStringList vtitles)
{
    ComboPickerDialog picker(this);
    picker.setModal(true);
    picker.setWindowTitle(QObject::tr("Play Video"));
    picker.setLabelText(QObject::tr("Select a video title to play:\n"));
    picker.addItems(vtitles);
    if (PromptService::run(picker) != QDialog::Accepted)
        return QString();
    // value() returns an empty string for an index out of range, such as -1 for no current item,
    // and the caller then treats it as a cancel.
    return vtitles.value(picker.currentIndex());
}

void LandingsView::launchVideo(QString vfilePath)
{
    VideoLink::instance(window())->openVideo(vfilePath);
}
