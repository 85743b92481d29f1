/*
 * Runs one measurement from connecting the instrument to keeping, saving or cancelling the
 * reading. connectDevice wires the buttons and registers this widget as the controller's listener;
 * a click on Measure only starts the reading, and the result comes back through the listener
 * callbacks of the derived classes. Those use acceptsReading, showValidity and showScaled from
 * here to judge and show it. Keeping, a successful save and cancelling each emit their signal
 * first and then disconnect. While the widget is visible, losing the application's focus also
 * disconnects and regaining it connects again, so m_attached guards both directions against
 * running twice.
 */
#include "DeviceDisplayMeasurementBase.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "AmbientMeasurement.h"
#include "Customization.h"
#include "DeviceController.h"
#include "DeviceStatusControlBase.h"
#include "DisplayPatchMeasureDelegate.h"
#include "LightingInfo.h"
#include "Logger.h"
#include "OverrideCursor.h"
#include "PaperInBoothMeasurement.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "SecondDisplayMeasurement.h"
#include "TextInputService.h"
#include "WorkflowModel.h"
#include "YxyColorValue.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// A name the user typed stays a file name in the save folder.
bool isPlainFileName(const QString& name)
{
    // Any ".." is refused, even inside a harmless-looking name: "v1..2" fails just as "../x" and
    // "a/b" do, while "v1.2" passes.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

} // namespace

namespace {

// The picture a label shows, as given, before it was scaled to the label.
const char* const kFullPicture = "fullPicture";

// Scales a label's picture to the label again whenever the label's room changes, also after the
// page that holds it was laid out at another size.
class PictureFit : public QObject {
public:
    // Being the label's child, the filter is deleted with it, so m_label can't outlive its target.
    explicit PictureFit(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Resize) {
            // Scaling starts from the stored full picture, not from the pixmap now shown;
            // otherwise each shrink and regrow would lose more detail.
            const QPixmap picture = m_label->property(kFullPicture).value<QPixmap>();
            const QSize room = m_label->contentsRect().size();
            if (!picture.isNull() && !room.isEmpty())
                m_label->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        // The event isn't consumed, so the label still handles its own resize.
        return false;
    }

private:
    QLabel* m_label;
};

} // namespace

DeviceDisplayMeasurementBase::DeviceDisplayMeasurementBase(
    bool easyWorkflow, bool white, DeviceStatusControlBase* statusPanel, const std::string& deviceIdentifier)
    : QWidget(nullptr)
    , m_easyWorkflow(easyWorkflow)
    , m_white(white)
    , m_deviceIdentifier(deviceIdentifier)
    , m_ui(std::make_unique<Ui::SpectrelDisplayMeasurementBaseForm>())
    , m_statusPanel(statusPanel)
{
    m_ui->setupUi(this);
    // A row the page squeezes keeps these buttons' words whole ("Keep Measurement", not "ep Measureme").
    for (QPushButton* button : { m_ui->keepMeasurementButton, m_ui->saveButton }) {
        // Polishing applies the style and its font first, since the size hint depends on them. The
        // larger width wins: with a form minimum of 80 and a hint of 132 the button gets 132, with
        // a minimum of 150 it stays at 150.
        button->ensurePolished();
        button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
    }
    m_ui->errMeasureWidget->hide();
    m_lastSavedPath.clear();
}

// Removes the listener directly instead of calling disconnectDevice, whose overrides can't be
// reached any more once the derived parts are destroyed.
DeviceDisplayMeasurementBase::~DeviceDisplayMeasurementBase()
{
    m_waitCursor.reset();
    // No more callbacks into a half-destroyed widget.
    if (m_attached) {
        if (ZevrinDevice::DeviceController* c = controller())
            c->removeListener(this);
        m_attached = false;
    }
    if (m_focusTracking)
        disconnect(qApp, &QApplication::focusChanged, this, &DeviceDisplayMeasurementBase::onFocusChanged);
    // A panel that no page took into its layout has no other owner.
    if (m_statusPanel && !m_statusPanel->parent())
        delete m_statusPanel.data();
}

DeviceDisplayMeasurementBase* DeviceDisplayMeasurementBase::create(
    DisplayPatchMeasureDelegate* delegate, int kind, int mode)
{
    // Workflow type 3 is the easy workflow, in which initializePage hides the Save button. Without
    // a delegate the reading doesn't count as white.
    const bool easy = WorkflowModel::getCurrentWorkflowType() == 3;
    const bool white = delegate && delegate->isWhite();
    DeviceDisplayMeasurementBase* made = nullptr;
    if (kind == 11) {
        if (mode == eMeasureModeAmbient)
            made = new LM3Ambient(easy, white, nullptr);
        else if (mode == eMeasureModeSecondDisplay)
            made = new LM3SecondDisplay(easy, white, nullptr);
        else if (mode == eMeasureModePaperInBooth)
            made = new LM3PaperInBooth(easy, white, nullptr);
    } else {
        if (mode == eMeasureModePaperInBooth)
            made = new SpectrelPaperInBooth(easy, white, nullptr);
        else if (mode == eMeasureModeSecondDisplay)
            made = new SpectrelSecondDisplay(easy, white, nullptr);
        else if (mode == eMeasureModeAmbient)
            made = new SpectrelAmbient(easy, white, nullptr);
    }
    if (!made) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown eMeasureMode %1.").arg(mode));
        return nullptr;
    }
    // The delegate is set after construction, so constructors of the concrete widgets can't rely
    // on it.
    made->setDelegate(delegate);
    return made;
}

void DeviceDisplayMeasurementBase::setDelegate(DisplayPatchMeasureDelegate* delegate)
{
    m_delegate = delegate;
    // A null delegate is allowed: the stored pointer is cleared and the texts already on the form
    // stay.
    if (!delegate)
        return;
    if (!delegate->buttonText.isEmpty())
        m_ui->whitePatchButton->setText(delegate->buttonText);
    if (!delegate->instructionText.isEmpty())
        m_ui->secondDisplayMeasureInstructionsLabel->setText(delegate->instructionText);
}

bool DeviceDisplayMeasurementBase::isConnectionCancelVisible() const
{
    // Asks isHidden and not isVisible, because isVisible is also false while the page around the
    // button isn't shown. This way the answer reflects what setConnectionCancelVisible chose.
    return !m_ui->cancelDeviceConnectionButton->isHidden();
}

void DeviceDisplayMeasurementBase::setConnectionCancelVisible(bool visible)
{
    m_ui->cancelDeviceConnectionButton->setVisible(visible);
}

QPushButton* DeviceDisplayMeasurementBase::cancelButton() const
{
    return m_ui->cancelDeviceConnectionButton;
}

ZevrinDevice::DeviceController* DeviceDisplayMeasurementBase::controller() const
{
    return ZevrinDevice::DeviceController::controllerForDevice(m_deviceIdentifier);
}

void DeviceDisplayMeasurementBase::initializePage()
{
    m_ui->saveButton->setEnabled(m_valid);
    m_ui->keepMeasurementButton->setEnabled(m_valid);
    // Save needs both a workflow other than the easy one and a delegate that allows it; no
    // delegate counts as allowing it.
    m_ui->saveButton->setVisible(!m_easyWorkflow && (!m_delegate || m_delegate->allowSave));
    m_ui->deviceStackedWidget->show();
    // The condition is read before the reset and written back after it, so the new reading keeps
    // the measurement condition chosen for this page.
    const eIlluminationMode condition = m_measured.measurementCondition();
    m_measured.reset();
    m_measured.setMeasurementCondition(condition);
    // Comes last, since the controller may call back during registration and would otherwise meet
    // a form and reading not yet prepared.
    connectDevice();
}

void DeviceDisplayMeasurementBase::connectDevice()
{
    // Focus changes and initializePage can both lead here. Without the guard the buttons would be
    // connected twice and one click would run its slot twice.
    if (m_attached)
        return;
    m_attached = true;
    connect(m_ui->measureButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onTakeMeasurement);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onSave);
    connect(m_ui->keepMeasurementButton, &QPushButton::clicked, this,
        &DeviceDisplayMeasurementBase::onKeepMeasurementClicked);
    for (QPushButton* cancel : { m_ui->cancelMeasurementButton, m_ui->cancelCalibrationButton,
             m_ui->cancelSingleAmbientButton, m_ui->cancelDeviceConnectionButton })
        connect(cancel, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onCancel);
    connect(m_ui->whitePatchButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onWhitePatch);
    // The controller reports its state at once; the buttons are connected by then.
    if (ZevrinDevice::DeviceController* c = controller())
        c->addListener(this);
}

// Mirrors connectDevice step by step, so a button connected there needs its counterpart here;
// otherwise the next connect adds a second connection. Calling it while not attached does nothing.
void DeviceDisplayMeasurementBase::disconnectDevice()
{
    if (!m_attached)
        return;
    if (ZevrinDevice::DeviceController* c = controller())
        c->removeListener(this);
    disconnect(m_ui->measureButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onTakeMeasurement);
    disconnect(m_ui->saveButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onSave);
    disconnect(m_ui->keepMeasurementButton, &QPushButton::clicked, this,
        &DeviceDisplayMeasurementBase::onKeepMeasurementClicked);
    for (QPushButton* cancel : { m_ui->cancelMeasurementButton, m_ui->cancelCalibrationButton,
             m_ui->cancelSingleAmbientButton, m_ui->cancelDeviceConnectionButton })
        disconnect(cancel, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onCancel);
    disconnect(m_ui->whitePatchButton, &QPushButton::clicked, this, &DeviceDisplayMeasurementBase::onWhitePatch);
    m_attached = false;
}

void DeviceDisplayMeasurementBase::deviceReady(ZevrinDevice::DeviceController* c)
{
    if (m_statusPanel)
        m_statusPanel->deviceAttached(c);
    emit sgDeviceOnline(true);
}

void DeviceDisplayMeasurementBase::onTakeMeasurement()
{
    // The path belonged to the earlier reading, so it is dropped before a new one starts.
    m_lastSavedPath.clear();
    if (ZevrinDevice::DeviceController* c = controller())
        c->measure();
}

void DeviceDisplayMeasurementBase::onKeepMeasurementClicked()
{
    // With a delegate the reading goes out through the delegate's signal alone; sgMeasurementKept
    // is emitted only without one.
    if (m_delegate)
        emit m_delegate->sgKeepMeasurement(m_measured);
    else
        emit sgMeasurementKept(m_measured, m_white);
    disconnectDevice();
}

// Three ways out: an empty name or a refused overwrite returns silently and leaves the device
// connected; a failure is logged and shown, also leaving it connected for another try; success
// reports the path and disconnects.
void DeviceDisplayMeasurementBase::onSave()
{
    const QString folder = saveFolder();
    const QString title = Customization::getInstance()->applicationName();
    const QString name = TextInputService::getText(this, title, tr("Save Measurement As:"), QLineEdit::Normal);
    if (name.isEmpty())
        return;
    // The folder already ends with a separator, so the name "booth" becomes the folder followed by
    // "booth.cxf".
    const QString path = folder + name + QStringLiteral(".cxf");
    bool saved = false;
    // The name is checked before mkpath, so a refused name creates no folder. It leaves saved
    // false and ends in the same error message as a failed write.
    if (isPlainFileName(name) && QDir().mkpath(folder)) {
        if (QFileInfo::exists(path)) {
            const QMessageBox::StandardButton answer = PromptService::instance()->prompt(this, QMessageBox::Question,
                title, tr("Would you like to overwrite the existing file?"), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return;
        }
        saved = saveMeasuredColorAsText(m_measured, path);
    }
    if (saved) {
        m_lastSavedPath = path;
    } else {
        m_lastSavedPath.clear();
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error saving %1").arg(path));
        PromptService::warning(QApplication::activeWindow(), title, tr("Error saving %1").arg(path));
    }
    if (!m_lastSavedPath.isEmpty()) {
        emit sgSavedMeasurements(m_lastSavedPath, m_white);
        disconnectDevice();
    }
}

void DeviceDisplayMeasurementBase::onCancel()
{
    emit sgCancelled(m_white);
    disconnectDevice();
}

void DeviceDisplayMeasurementBase::onFocusChanged(QWidget* oldWidget, QWidget* newWidget)
{
    // Only focus entering or leaving the application's widgets counts. The sequence is restarted
    // after connecting, so this widget is already listening when the controller begins its steps
    // again.
    if (!oldWidget && newWidget) {
        connectDevice();
        restartDeviceSequence();
    } else if (oldWidget && !newWidget) {
        disconnectDevice();
    }
}

void DeviceDisplayMeasurementBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is followed only while the widget is shown, so a hidden page doesn't attach itself
    // when the application regains focus. The flag keeps repeated show events from connecting
    // twice.
    if (!m_focusTracking) {
        connect(qApp, &QApplication::focusChanged, this, &DeviceDisplayMeasurementBase::onFocusChanged);
        m_focusTracking = true;
    }
}

void DeviceDisplayMeasurementBase::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_focusTracking) {
        disconnect(qApp, &QApplication::focusChanged, this, &DeviceDisplayMeasurementBase::onFocusChanged);
        m_focusTracking = false;
    }
}

// Also ends the wait cursor, which would otherwise stay on if the instrument vanished during an
// operation.
void DeviceDisplayMeasurementBase::showNotFound()
{
    if (m_statusPanel)
        m_statusPanel->deviceNotFound();
    m_ui->deviceStackedWidget->setCurrentWidget(m_ui->connectionPage);
    emit sgDeviceCalibrationChanged(false);
    emit sgDeviceOnline(false);
    setWaitCursor(false);
}

void DeviceDisplayMeasurementBase::setWaitCursor(bool on)
{
    // At most one cursor object is held, so several calls with true are undone by a single call
    // with false.
    if (on && !m_waitCursor)
        m_waitCursor = std::make_unique<OverrideCursor>(Qt::WaitCursor);
    else if (!on)
        m_waitCursor.reset();
}

// Prepares the notice's text but neither shows it nor changes m_valid; the notice and the buttons
// follow m_valid when showValidity runs.
bool DeviceDisplayMeasurementBase::acceptsReading(const ZVCT::YxyColorValue& yxy)
{
    const bool accepted = !m_delegate || m_delegate->isValidMeasurement(yxy);
    if (!accepted)
        m_ui->errMeasureLabel->setText(refusalText(yxy));
    return accepted;
}

QString DeviceDisplayMeasurementBase::refusalText(const ZVCT::YxyColorValue&) const
{
    return tr("Invalid measurement. Please ensure that the device is positioned correctly and measure again.");
}

QString DeviceDisplayMeasurementBase::noLightText(const ZVCT::YxyColorValue& yxy, const QString& otherwise)
{
    // The luminance a white reading needs at least (WhiteLuminanceMeasureDelegate).
    if (!(yxy.Y() > 10))
        return tr("No light was measured. Please switch on the light you want to measure and measure again.");
    return otherwise;
}

void DeviceDisplayMeasurementBase::showValidity()
{
    m_ui->errMeasureWidget->setVisible(!m_valid);
    m_ui->saveButton->setEnabled(m_valid);
    m_ui->keepMeasurementButton->setEnabled(m_valid);
}

void DeviceDisplayMeasurementBase::showScaled(
    const QPixmap& picture, QPixmap& scaled, QLabel* label, ReflectionContainerWidget* container)
{
    if (!label || !container)
        return;
    // Within the room the picture has, however small the page leaves it: a picture larger than its
    // label loses its right part. The label scales it again whenever its room changes.
    label->setProperty(kFullPicture, picture);
    const QSize target = container->mainWidgetSize();
    // The picture keeps its proportions: one of 800 by 600 in a room of 400 by 400 becomes 400 by
    // 300.
    scaled = picture.isNull() || target.isEmpty()
        ? QPixmap()
        : picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(scaled);
    container->repaintReflection();
}

void DeviceDisplayMeasurementBase::fitPictureToLabel(QLabel* label)
{
    // The picture follows the label's room, never the other way round.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Each call installs a further filter, so call it once per label.
    label->installEventFilter(new PictureFit(label));
}

// The label starts as this widget's child, so it has an owner even when no container is given.
QLabel* DeviceDisplayMeasurementBase::makePictureLabel(ReflectionContainerWidget* container)
{
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    fitPictureToLabel(label);
    if (container)
        container->setWidget(label);
    return label;
}
