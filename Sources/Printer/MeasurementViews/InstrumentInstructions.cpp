/*
 * Builds the picture-and-text panels for three instruments and keeps each picture scaled to the
 * panel's current size. InstructionForm lays out the widgets that the panels share; each panel
 * then puts its picture label into the form's reflection container. A resize event drives the
 * drawing: the panel picks a resource path, scales the picture through scaledInto, sets it on the
 * label and has the reflection repainted. The hand-held's two panels ask the device controller at
 * that moment which picture fits, so their picture can change between two resizes.
 */
#include "InstrumentInstructions.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "DeviceConstants.h"
#include "ReflectionContainerWidget.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"

namespace {

// False also when there is no controller, when it is of another type, or when its currentStep is
// 0; the revision is asked for only after those tests, so callers then fall back to the first
// generation's picture.
bool secondGenerationAttached()
{
    auto* controller = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    return controller && controller->currentStep() != 0 && controller->hasRevisionEOrLater();
}

// Fits the picture into the container while keeping its proportions: an 800 x 400 picture in a 400
// x 300 area becomes 400 x 200. Without a container the invalid QSize() is below the minimum, so
// the area is 350 x 200.
QPixmap scaledInto(const QPixmap& picture, ReflectionContainerWidget* container)
{
    // A picture that failed to load stays a null pixmap, which the label shows as nothing.
    if (picture.isNull())
        return QPixmap();
    return picture.scaled(instructionPictureArea(container ? container->mainWidgetSize() : QSize()),
        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QSize instructionPictureArea(const QSize& available)
{
    // One short side replaces both: 900 x 150 gives 350 x 200, not 900 x 200.
    if (available.width() < 350 || available.height() < 200)
        return QSize(350, 200);
    return available;
}

DeviceBaseCalibration::DeviceBaseCalibration(QWidget* parent)
    : QWidget(parent)
    , m_pictureLabel(new QLabel(this))
{
    m_pictureLabel->setAlignment(Qt::AlignCenter);
}

DeviceBaseCalibration::~DeviceBaseCalibration() = default;

void DeviceBaseCalibration::refresh()
{
    updateDeviceImage();
    // Runs after the picture is set, so that the pending events are handled with the new picture
    // already in the label.
    Utilities::instance()->processDeviceEvents();
}

// Loads from the path at each call, so a changed instrument is picked up. The unscaled pixmap is
// kept beside the scaled one, and scaling starts from it, so repeated resizes do not add up
// losses.
void DeviceBaseCalibration::showPicture(const QString& path, ReflectionContainerWidget* container)
{
    m_devicePixmap = QPixmap(path);
    m_scaledPixmap = scaledInto(m_devicePixmap, container);
    m_pictureLabel->setPixmap(m_scaledPixmap);
    // The reflection is drawn from the container's content, so it is repainted after the label has
    // its new pixmap.
    if (container)
        container->repaintReflection();
}

// Fills the form's four pointers; the widgets are children of the given widget, which deletes
// them. formName serves both as object name and as translation context, so changing it also loses
// the translated title.
void InstructionForm::setupUi(QWidget* widget, const char* formName, const QSize& size, const char* frameName,
    const char* frameLayoutName, const char* containerName, const QString& text, int spacing)
{
    // A name given before the setup is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String(formName));
    // The panel is still hidden here, so Qt holds the resize event back until it is shown. By then
    // the constructor has set up the label and container which the resize handlers use without a
    // null test.
    widget->resize(size);
    widget->setWindowTitle(QCoreApplication::translate(formName, "Form"));
    auto* outer = new QVBoxLayout(widget);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    mainWidget = new QWidget(widget);
    mainWidget->setObjectName(QStringLiteral("mainWidget"));
    outer->addWidget(mainWidget);
    auto* main = new QVBoxLayout(mainWidget);
    main->setObjectName(QStringLiteral("verticalLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_6"));
    column->setSpacing(spacing);
    main->addLayout(column);
    pictureFrame = new QWidget(mainWidget);
    pictureFrame->setObjectName(QLatin1String(frameName));
    pictureFrame->setMinimumSize(0, 0);
    auto* frameLayout = new QVBoxLayout(pictureFrame);
    frameLayout->setObjectName(QLatin1String(frameLayoutName));
    container = new ReflectionContainerWidget(pictureFrame);
    container->setObjectName(QLatin1String(containerName));
    // The same 350 x 200 that instructionPictureArea falls back to; change the two together.
    container->setMinimumSize(350, 200);
    frameLayout->addWidget(container);
    column->addWidget(pictureFrame);
    secondDisplayInstructionsLabel = new QLabel(mainWidget);
    secondDisplayInstructionsLabel->setObjectName(QStringLiteral("secondDisplayInstructionsLabel"));
    secondDisplayInstructionsLabel->setStyleSheet(QStringLiteral("gray_text"));
    secondDisplayInstructionsLabel->setScaledContents(false);
    secondDisplayInstructionsLabel->setAlignment(Qt::AlignCenter);
    secondDisplayInstructionsLabel->setWordWrap(true);
    secondDisplayInstructionsLabel->setText(text);
    column->addWidget(secondDisplayInstructionsLabel);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

SpectrelCalibration::SpectrelCalibration(QWidget* parent)
    : DeviceBaseCalibration(parent)
{
    // The text is looked up under the context SpectrelCalibrationWidget, so an edit to the context
    // or the English text needs its translations updated too.
    m_form.setupUi(this, "SpectrelCalibrationWidget", QSize(422, 508), "widget", "verticalLayout_3",
        "SpectrelCalReflWidget",
        QCoreApplication::translate("SpectrelCalibrationWidget",
            "Please position your device on the white calibration plate and push the measurement button on the "
            "device or the Calibrate button below. This process may take a few seconds."),
        0);
    // The label was made by the base class, before the form existed; here it moves into the
    // container.
    m_form.container->setWidget(m_pictureLabel);
}

void SpectrelCalibration::updateDeviceImage()
{
    showPicture(secondGenerationAttached() ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png")
                                           : QStringLiteral(":/deviceimages/DevicePage_sm.png"),
        m_form.container);
}

void SpectrelCalibration::resizeEvent(QResizeEvent*)
{
    updateDeviceImage();
}

InstructionPanel::InstructionPanel(QWidget* parent)
    : QWidget(parent)
{
}

// Rescales at each resize from the unscaled m_picture, and calls picturePath each time because a
// derived panel may answer differently from one resize to the next.
void InstructionPanel::resizeEvent(QResizeEvent*)
{
    const QString path = picturePath();
    // The fixed pictures are loaded once; the hand-held's follows the instrument.
    if (path != m_loadedPath) {
        // Path and picture change together; with a stale m_loadedPath the next resize would keep
        // the wrong picture.
        m_picture = QPixmap(path);
        m_loadedPath = path;
    }
    m_scaledPixmap = scaledInto(m_picture, m_form.container);
    m_pictureLabel->setPixmap(m_scaledPixmap);
    m_form.container->repaintReflection();
}

SpectrelInstructions::SpectrelInstructions(QWidget* parent)
    : InstructionPanel(parent)
{
    m_form.setupUi(this, "SpectrelInstructionWidget", QSize(460, 497), "widget_5", "verticalLayout_23",
        "SpectrelMeasureReflWidget",
        QCoreApplication::translate("SpectrelInstructionWidget",
            "Please make sure the test chart is dry before starting.\n\n"
            "Use the clip to hold the paper on the clipboard.\n\n"
            "Center the top row of test chart under the ruler. \n\n"
            "Position the Spectrel or Spectrel2 over the white patch on either side of the first row. Click and "
            "hold the measure button on the device until you hear a beep. Slide the device across the row and "
            "release the measure button once you are on the opposite white patch. If you hear multiple beeps, "
            "repeat the operation otherwise move to the next row."),
        0);
    // Made here rather than in InstructionPanel, whose resizeEvent relies on each derived
    // constructor having set it.
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_form.container->setWidget(m_pictureLabel);
}

// m_loadedPath starts empty, so the first resize loads whichever picture this returns.
QString SpectrelInstructions::picturePath() const
{
    return secondGenerationAttached() ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl_ChartMeasure_sm.png")
                                      : QStringLiteral(":/deviceimages/ScannerRefMeasure_sm.png");
}

RailvoInstructions::RailvoInstructions(QWidget* parent)
    : InstructionPanel(parent)
{
    m_form.setupUi(this, "RailvoInstructionWidget", QSize(458, 501), "widget", "verticalLayout_3",
        "RailvoMeasureReflWidget",
        QCoreApplication::translate("RailvoInstructionWidget",
            "Place the profiling chart on the Railvo table. \n\nClick the Measure button once the target is loaded."),
        50);
    // The path is fixed, so the picture is loaded up front and resizeEvent finds it already
    // current. The call resolves to this class's own picturePath, as virtual calls in a
    // constructor do.
    m_loadedPath = picturePath();
    m_picture = QPixmap(m_loadedPath);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_form.container->setWidget(m_pictureLabel);
}

QString RailvoInstructions::picturePath() const
{
    return QStringLiteral(":/deviceimages/RailvoMeasure_sm.png");
}

SheetraInstructions::SheetraInstructions(QWidget* parent)
    : InstructionPanel(parent)
{
    m_form.setupUi(this, "SheetraInstructionWidget", QSize(458, 501), "widget", "verticalLayout_3",
        "SheetraMeasureReflWidget",
        QCoreApplication::translate(
            "SheetraInstructionWidget", "Click the Measure button and insert the profiling chart."),
        0);
    m_loadedPath = picturePath();
    m_picture = QPixmap(m_loadedPath);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_form.container->setWidget(m_pictureLabel);
}

QString SheetraInstructions::picturePath() const
{
    return QStringLiteral(":/deviceimages/Sheetra_feed_sm.png");
}
