/*
 * Keeps the strip's picture layers and its one status line for the instrument family panels. A
 * derived panel receives a controller event, picks among the pictures loaded in the constructor
 * and hands them to the layer setters. The status line is shared: the absent hint is rewritten by
 * a timer, while the found, error and free texts stop that timer before they write. The service
 * note source is common to the panels of the whole program.
 */
#include "DeviceStatusControlBase.h"

#include "DeviceController.h"
#include "DeviceErrorMessage.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>
#include "VelquorImages.h"
#include "ui_DeviceStatusBaseWidget.h"

namespace {

// Kept inside a function so that it is constructed at first use, whatever the order in which
// static objects are set up.
std::function<QString()>& serviceNoteSource()
{
    static std::function<QString()> source;
    return source;
}

QString serviceNote()
{
    // Calling an empty std::function throws, so a source that was not installed counts as "no
    // note".
    const std::function<QString()>& source = serviceNoteSource();
    return source ? source() : QString();
}

} // namespace

void DeviceStatusControlBase::setServiceNoteSource(std::function<QString()> source)
{
    // Open panels are not told; one that shows its absent line asks the new source at its next
    // tick, within about a second.
    serviceNoteSource() = std::move(source);
}

QPixmap DeviceStatusControlBase::picture(const char* name)
{
    // Needed here as well as in the constructor, because this static method can run before a panel
    // exists. The prefix below must match the one DeviceStatusImageMaker writes into the resource
    // list.
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/q5g2style/Devices/") + QLatin1String(name));
}

DeviceStatusControlBase::DeviceStatusControlBase(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DeviceStatusBaseWidget)
{
    ensureVelquorImages();
    m_ui->setupUi(this);
    m_calibrated = picture("DSD-CALstate-true-332x92.png");
    m_notCalibrated = picture("DSD-CALstate-false-332x92.png");
    // The same file as for "not calibrated": the two states share one look.
    m_calibrationExpired = picture("DSD-CALstate-false-332x92.png");
    m_noDevice = picture("DSD-nodevice-332x92.png");
    m_uvIncluded = picture("DSD-Mode-UVincluded-332x92.png");
    m_m0m2 = picture("DSD-Mode-M0M2-332x92.png");
    m_uvCut = picture("DSD-Mode-UVcut-332x92.png");
    m_obc = picture("DSD-Mode-OBC-332x92.png");
    m_dualScan = picture("DSD-Dual-Scan-332x92.png");
    m_m012 = picture("DSD-Mode-M012-332x92.png");
    m_barcode = picture("DSD-Sheetra-Barcode-332x92.png");
    m_spot = picture("DSD-Spectrel-Spot-332x92.png");
    m_screen = picture("DSD-Screen-332x92.png");
    m_ambient = picture("DSD-Mode-Ambient-332x92.png");
    m_singleScan = picture("DSD-Single-Scan-332x92.png");
    m_standard = picture("DSD-ZVGA-332x92.png");
    m_error = picture("DSD-Error-332x92.png");
    // A virtual call during construction reaches this class's version, not an override in a
    // derived panel.
    setStandardImage(QPixmap());
    // The services' state changes on its own (a daemon started again, or given up): an absent
    // instrument's line follows it.
    m_absentRefresh = new QTimer(this);
    // Not started here: showAbsentHint starts it and endAbsentLine stops it. It has to exist
    // before a derived constructor calls deviceNotFound, which uses it.
    m_absentRefresh->setInterval(1000);
    connect(m_absentRefresh, &QTimer::timeout, this, [this] { showAbsentLine(); });
}

DeviceStatusControlBase::~DeviceStatusControlBase()
{
    // Frees only the struct of pointers; the labels are children of this widget and go with it.
    delete m_ui;
}

// Empty defaults, so a panel overrides just the events it shows: the Lumivar panel leaves out
// measurementStarted, the Railvo panel calibrationStatusChanged.
void DeviceStatusControlBase::modeChanged(ZevrinDevice::DeviceController*) { }
void DeviceStatusControlBase::calibrationStarted() { }
void DeviceStatusControlBase::calibrationFinished(ZevrinDevice::DeviceController*, int) { }
void DeviceStatusControlBase::calibrationStatusChanged(ZevrinDevice::DeviceController*, int) { }
void DeviceStatusControlBase::measurementStarted() { }

void DeviceStatusControlBase::setDeviceImage(const QPixmap& picture)
{
    m_ui->lblDevice->setPixmap(picture);
}

void DeviceStatusControlBase::setTitleAndCalibrationImage(const QString& text, const QPixmap& picture)
{
    m_ui->lblTitle->setText(text);
    m_ui->lblCalibrationStatus->setPixmap(picture);
}

void DeviceStatusControlBase::setFilterImages(const QPixmap& noFilter, const QPixmap& uvCut)
{
    m_ui->lblNoFilter->setPixmap(noFilter);
    m_ui->lblUVCut->setPixmap(uvCut);
}

void DeviceStatusControlBase::setBarcodeImage(const QPixmap& picture)
{
    m_ui->lblBarCode->setPixmap(picture);
}

void DeviceStatusControlBase::setModeImage(const QPixmap& picture)
{
    m_ui->lblScanMode->setPixmap(picture);
}

void DeviceStatusControlBase::setStandardImage(const QPixmap& picture)
{
    m_ui->lblZVGA->setPixmap(picture);
}

void DeviceStatusControlBase::setWarningImage(const QPixmap& picture)
{
    m_ui->lblWarning->setPixmap(picture);
}

void DeviceStatusControlBase::showAbsentHint(const QString& hint)
{
    // Stored first, since showAbsentLine reads it now and again at each tick.
    m_absentHint = hint;
    showAbsentLine();
    m_absentRefresh->start();
}

void DeviceStatusControlBase::showAbsentLine()
{
    // Asked anew each time, so the line changes to the note when one appears and back to the hint
    // when it is gone.
    const QString note = serviceNote();
    m_ui->lblStatusMessage->setText(note.isEmpty() ? m_absentHint : note);
}

void DeviceStatusControlBase::endAbsentLine()
{
    m_absentRefresh->stop();
}

void DeviceStatusControlBase::showDeviceError(int code)
{
    // Without this the next tick would write the hint over the error text.
    endAbsentLine();
    setWarningImage(m_error);
    m_ui->lblStatusMessage->setText(deviceErrorMessage(code));
}

void DeviceStatusControlBase::clearDeviceError()
{
    endAbsentLine();
    setWarningImage(QPixmap());
    // Goes back to the found instrument's line; after forgetFoundInstrument this is an empty text.
    m_ui->lblStatusMessage->setText(m_found);
}

void DeviceStatusControlBase::showFoundInstrument(const QString& kind, const ZevrinDevice::DeviceController* controller)
{
    // A null controller is accepted and treated like an empty serial number: kind "Railvo" then
    // gives "Found: Railvo", and with serial "123" it gives "Found: Railvo, serial number 123".
    const QString serial = controller ? QString::fromStdString(controller->serialNumber()) : QString();
    m_found = serial.isEmpty()
        ? QCoreApplication::translate("DeviceStatusControlBase", "Found: %1").arg(kind)
        : QCoreApplication::translate("DeviceStatusControlBase", "Found: %1, serial number %2").arg(kind, serial);
    endAbsentLine();
    m_ui->lblStatusMessage->setText(m_found);
}

void DeviceStatusControlBase::forgetFoundInstrument()
{
    m_found.clear();
}

void DeviceStatusControlBase::setStatusText(const QString& text)
{
    // m_found is left alone, so a later clearDeviceError replaces this passing text with the
    // instrument's name.
    endAbsentLine();
    m_ui->lblStatusMessage->setText(text);
}

void DeviceStatusControlBase::setTitle(const QString& text)
{
    m_ui->lblTitle->setText(text);
}

void DeviceStatusControlBase::showPageCounter(int page, int pageCount)
{
    // Page 2 of 5 reads "2/5".
    m_ui->lblPageNumber->setText(QStringLiteral("%1/%2").arg(page).arg(pageCount));
    m_ui->lblPageNumber->show();
    m_ui->lblPageIcon->show();
}

void DeviceStatusControlBase::setPageNumber(int page)
{
    // Just -1 hides; 0 and other negative numbers would be shown as they are.
    if (page == -1) {
        m_ui->lblPageNumber->hide();
        m_ui->lblPageIcon->hide();
        return;
    }
    m_ui->lblPageNumber->setText(QStringLiteral("%1").arg(page));
    m_ui->lblPageNumber->show();
    m_ui->lblPageIcon->show();
}

void DeviceStatusControlBase::showCalibrationState(
    int status, const QString& readyText, const QString& notCalibratedText)
{
    if (status == 1)
        setTitleAndCalibrationImage(readyText, m_calibrated);
    else if (status == 0)
        setTitleAndCalibrationImage(notCalibratedText, m_notCalibrated);
    else if (status == -1)
        setTitleAndCalibrationImage(notCalibratedText, m_calibrationExpired);
}
