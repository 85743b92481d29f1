/*
 * Fills the indicator window with the controls of the white-point page and turns the model's
 * signals into what the user sees. The base view runs the measuring loop and hands each reading to
 * the model; the model answers through signals that end in the value labels, the channel
 * indicators, or the slot that swaps the waiting text for the instructions. The values panel
 * starts hidden, appears with that slot and is hidden again by hidePage, so a new visit starts
 * from the waiting state.
 */
#include "DisplayWhitePointView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "Customization.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayWhitePointModel.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

namespace {

void whiteText(QWidget* widget)
{
    QPalette palette = widget->palette();
    // Qt picks the colour group by the widget's state, so all three are set; with Active alone the
    // text could change colour once the window loses focus or the widget is disabled.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}

// The label is made without a parent; adding it to a grid that is already set on a widget gives it
// one, and with that an owner. The object name lets it be found or styled from outside.
QLabel* namedLabel(const char* name, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    return label;
}

} // namespace

DisplayWhitePointView::DisplayWhitePointView(
    DisplayWhitePointModel* model, ScreenPatchesPainter*, const std::string& deviceName, QWidget* parent)
    : PreCalibrationLoopView(deviceName, parent)
    , m_model(model)
{
    // The indicator window already exists, as the base constructor made it, and m_model is set, as
    // the initialiser list runs before this body; setupPage needs both.
    setupPage();

    if (m_model) {
        connect(m_model, &DisplayWhitePointModel::sgUpdateRGBIndicators, this,
            &DisplayWhitePointView::onUpdateRGBIndicators);
        connect(m_model, &DisplayWhitePointModel::sgEnableNextButton, this, &DisplayWhitePointView::onEnableNextButton);
    }
}

DisplayWhitePointView::~DisplayWhitePointView() = default;

void DisplayWhitePointView::setupPage()
{
    m_indicatorWindow->setTitle(tr("Profile My Display"));
    m_indicatorWindow->setTask(
        DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("White Point Adjustment")));
    // The base class declares this label but leaves it null, and its showPage writes to it without
    // a test, so it must be made before the page is shown.
    m_statusLabel = new QLabel(tr("Measurement in progress. Please wait..."));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setAlignment(Qt::AlignTop);
    m_statusLabel->setMinimumHeight(100);
    m_statusLabel->setMaximumWidth(280);
    whiteText(m_statusLabel);
    m_indicatorWindow->addWidget(m_statusLabel);

    m_valuesPanel = new QWidget;
    m_valuesPanel->setContentsMargins(0, 0, 0, 0);
    whiteText(m_valuesPanel);
    auto* grid = new QGridLayout(m_valuesPanel);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    auto* targetCCT = namedLabel("targetCCT", QString(), right);
    auto* currentCCT = namedLabel("currentCCT", QString(), left);
    auto* targetX = namedLabel("targetX", QString(), left);
    auto* currentX = namedLabel("currentX", QString(), left);
    auto* targetY = namedLabel("targetY", QString(), left);
    auto* currentY = namedLabel("currentY", QString(), left);
    // Columns 0 and 6 stretch and hold the values together between them, while column 3 is a fixed
    // gap between the temperature and the x and y columns. The labels below use columns 1, 2, 4
    // and 5.
    for (int row = 0; row < 2; ++row) {
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), row, 0);
        grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), row, 3);
        grid->addItem(new QSpacerItem(5, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), row, 6);
    }
    grid->addWidget(namedLabel("targetLbl", tr("Target:"), right), 0, 1);
    grid->addWidget(namedLabel("currentLbl", tr("Current:"), right), 1, 1);
    grid->addWidget(targetCCT, 0, 2);
    grid->addWidget(currentCCT, 1, 2);
    grid->addWidget(targetX, 0, 4);
    grid->addWidget(currentX, 1, 4);
    grid->addWidget(targetY, 0, 5);
    grid->addWidget(currentY, 1, 5);
    if (m_model) {
        // The signals go straight to each label's own setText, so no label pointer has to be kept;
        // Qt drops a connection when either end is destroyed.
        connect(m_model, &DisplayWhitePointModel::sgUpdateTargetCCT, targetCCT, &QLabel::setText);
        connect(m_model, &DisplayWhitePointModel::sgUpdateTargetX, targetX, &QLabel::setText);
        connect(m_model, &DisplayWhitePointModel::sgUpdateTargetY, targetY, &QLabel::setText);
        connect(m_model, &DisplayWhitePointModel::sgUpdateCurrentCCT, currentCCT, &QLabel::setText);
        connect(m_model, &DisplayWhitePointModel::sgUpdateCurrentX, currentX, &QLabel::setText);
        connect(m_model, &DisplayWhitePointModel::sgUpdateCurrentY, currentY, &QLabel::setText);
    }
    m_indicatorWindow->addWidget(m_valuesPanel);
    m_valuesPanel->hide();
    m_indicatorWindow->setRGBIndicatorVisible(true);
}

void DisplayWhitePointView::hidePage()
{
    hide();
    m_valuesPanel->hide();
    m_indicatorWindow->close();
}

void DisplayWhitePointView::onUpdateRGBIndicators(double redIndicator, double greenIndicator, double blueIndicator)
{
    m_indicatorWindow->setRGBIndicators(redIndicator, greenIndicator, blueIndicator);
}

// The flag decides about the button alone: the instructions and the values appear with false as
// well. Repeated calls do no harm, as they set the same text and show a panel that is already
// visible. The button is set last, when the text it is named in is in place.
void DisplayWhitePointView::onEnableNextButton(bool bEnable)
{
    m_statusLabel->setText(
        tr("Adjust your display's Red, Green and Blue controls until the orange lines are placed in the middle of "
           "the green areas. If your display cannot be adjusted, %1 will automatically match the target white point "
           "when building the profile.  When you are finished making adjustments (or if your display does not have "
           "RGB controls), press \"Next\" to continue.")
            .arg(Customization::getInstance()->applicationName()));
    m_valuesPanel->show();
    m_indicatorWindow->update();
    Utilities::processDeviceEvents();
    m_indicatorWindow->setNextButtonEnabled(bEnable);
}
