/*
 * Runs the full-screen measurement of a display cell by cell and paints the page that goes with
 * it. showPage lays out the cells and selects the first; Next or the instrument's own button then
 * advances m_cellIndex and shows the first patch, and each accepted reading moves m_levelIndex on
 * until the cell is stored. While m_measuring is false, m_cellIndex names the waiting cell; while
 * it is true, it is already one past the cell being measured. Failed readings, step-backs and the
 * simulated screen rely on that offset. The instrument classes at the end vary these steps.
 */
#include "DisplayUniformityPageView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplaySelector.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityPageModel.h"
#include "Host/HostScene.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RgbColorValue.h"
#include "UniformityResultKind.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

// Held by a blocking sleep in showNextPatch. After Next the 250 ms delay comes on top, so the
// first level has about 450 ms on screen; later levels get the 250 ms alone.
constexpr int kSettleMs = 200;
constexpr int kMeasureDelayMs = 250;
constexpr int kCorrectionDelayMs = 1000;
// Both editions let the user go back a cell.
constexpr bool kPreviousAllowed = true;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Gives the patch's RGB target as a colour. A patch without one, or a channel outside 0 to 255,
// ends in an invalid QColor, which paintEvent and publishShownCell both test for before using it.
QColor targetColor(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, value) || !value || !value->toRgb(rgb) || !rgb)
        return QColor();
    return QColor(int(rgb->R()), int(rgb->G()), int(rgb->B()));
}

} // namespace

DisplayUniformityPageView::DisplayUniformityPageView(
    DisplayUniformityPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(painter, deviceName, parent)
    , m_model(model)
{
    m_indicator = new MonitorCalibrationIndicatorWindow(this);
    m_picture = new QLabel(this);
    auto* pageLayout = new QVBoxLayout(this);
    auto* column = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_picture);
    row->addStretch();
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    pageLayout->addLayout(column);

    m_instruction = new QLabel;
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Uniformity Page")));
    m_indicator->setNextButtonEnabled(true);
    m_instruction->setWordWrap(true);
    QPalette palette = m_instruction->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    m_instruction->setPalette(palette);
    m_indicator->addWidget(m_instruction);

    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayUniformityPageView::onNextPageClicked);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayUniformityPageView::onUserPrevious);
    if (m_model)
        connect(m_model, &DisplayUniformityPageModel::sgUniformityComplete, this,
            &DisplayUniformityPageView::sgUniformityCorrectionComplete);
}

DisplayUniformityPageView::~DisplayUniformityPageView()
{
    delete m_indicator;
}

void DisplayUniformityPageView::setupIndicator()
{
    setIndicatorTitle();
    setInstructionText();
}

void DisplayUniformityPageView::setIndicatorTitle()
{
    m_indicator->setTitle(tr("Check My Display For Uniformity"));
    m_indicator->setImage(DisplayMeasurePatchesUtility::getInstance()->monitorUniformityImage());
}

void DisplayUniformityPageView::setInstructionText()
{
    m_instruction->setText(tr("Please place the device at the center of the orange ring and press Next."));
}

ConfirmationMessage* DisplayUniformityPageView::createPlacementDialog()
{
    return nullptr;
}

// Zeroing the cell index first is what makes this leave the page: with it above 0,
// onPreviousPageClicked would step back one cell and keep the run open.
void DisplayUniformityPageView::abandonRun()
{
    m_levelIndex = 0;
    m_cellIndex = 0;
    onPreviousPageClicked();
}

void DisplayUniformityPageView::showPage(ePageAction action)
{
    BaseDeviceView::showPage(action);
    displayLog()->info(QStringLiteral("DisplayUniformityPageView::showPage"));
    ConfirmationMessage* dialog = createPlacementDialog();
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    setWindowState(Qt::WindowFullScreen);
    if (dialog && dialog->isShownAgain()) {
        m_indicator->setNextButtonEnabled(false);
        m_indicator->setPreviousButtonEnabled(false);
        setWindowFlags(Qt::FramelessWindowHint);
    } else {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    m_displayIndex = m_model ? m_model->displayIndex() : 0;
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, m_displayIndex, true);
    setupIndicator();
    // setWindowFlags hides a widget that is already visible, so the page has to be shown again
    // after the flags are set.
    show();
    m_indicator->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();
    m_measuring = false;
    m_restartAfterError = false;
    m_levelIndex = 0;
    m_cellIndex = 0;
    // Comes after the page and the panel are shown, because the cells are cut from the page's size
    // and ordered by the panel's frame size.
    layoutCells();
    // selectCell fills m_currentCell with the patches of the cell, which the page then looks up
    // with m_levelIndex as the key, from 0 up.
    if (!m_cells.isEmpty() && m_model)
        m_model->selectCell(m_cells.first(), m_currentCell);
    update();
    if (dialog) {
        const bool accepted = confirmDevicePlacement(dialog, QPoint(700, 0));
        m_indicator->setPreviousButtonEnabled(kPreviousAllowed);
        m_indicator->setNextButtonEnabled(accepted);
    }
    placeIndicatorWindow();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

// Publishes black last, so the simulated screen doesn't keep the patch of a run that has ended.
// After the last cell m_cellIndex equals the number of cells here, which publishShownCell allows
// for.
void DisplayUniformityPageView::hidePage()
{
    displayLog()->info(QStringLiteral("hidePage"));
    hide();
    m_indicator->close();
    m_picture->hide();
    publishShownCell(QColor(Qt::black));
}

// The corner the panel normally sits in, not where it is now: placeIndicatorWindow moves it aside,
// and the order of the cells must not depend on that.
QRect DisplayUniformityPageView::indicatorArea() const
{
    const QRect frame = m_indicator->frameGeometry();
    return QRect(0, 0, frame.width(), frame.height());
}

void DisplayUniformityPageView::layoutCells()
{
    m_cells.clear();
    const int n = m_model && m_model->info() ? m_model->info()->gridSize : 3;
    if (n <= 0)
        return;
    // Whole pixels: a page 1000 wide with n = 3 gives cells of 333, and the last column of pixels
    // belongs to no cell. On 1920 x 1080 the cells are 640 x 360, and i = 5 is column 2, row 1.
    const int cw = width() / n;
    const int ch = height() / n;
    for (int i = 0; i < n * n; ++i) {
        UniformityCellRect cell;
        cell.column = i % n;
        cell.row = i / n;
        // QRect counts the bottom right corner as inside, hence the - 1: column 1 of 640-wide
        // cells runs from 640 to 1279 and shares no pixel with column 2.
        cell.rect
            = QRect(QPoint(cell.column * cw, cell.row * ch), QPoint(cell.column * cw + cw - 1, cell.row * ch + ch - 1));
        m_cells.append(cell);
    }
    orderCells();
}

// Builds a path through neighbouring cells first: for n = 3 the columns run 0 1 2, then 2 1 0,
// then 0 1 2. Cells under the panel's corner then move to the end in the same relative order; if
// only the top left one is covered, the run starts at row 0, column 1.
void DisplayUniformityPageView::orderCells()
{
    // Must be the same n, with the same fallback of 3, as in layoutCells: m_cells is replaced by
    // the path, so cells outside this range would be lost.
    const int n = m_model && m_model->info() ? m_model->info()->gridSize : 3;
    QList<UniformityCellRect> path;
    for (int row = 0; row < n; ++row) {
        for (int step = 0; step < n; ++step) {
            const int column = row % 2 == 0 ? step : n - 1 - step;
            for (const UniformityCellRect& cell : qAsConst(m_cells))
                if (cell.row == row && cell.column == column)
                    path.append(cell);
        }
    }
    const QRect covered = indicatorArea();
    QList<UniformityCellRect> last;
    for (int i = 0; i < path.size();) {
        if (path[i].rect.intersects(covered)) {
            last.append(path.takeAt(i));
            continue;
        }
        ++i;
    }
    m_cells = path + last;
}

// Puts the panel in the top left corner, or in the top right one when it would cover the waiting
// cell. The index test is needed because m_cellIndex equals the number of cells once the last one
// has started.
void DisplayUniformityPageView::placeIndicatorWindow()
{
    if (m_cellIndex >= 0 && m_cellIndex < m_cells.size() && indicatorArea().intersects(m_cells[m_cellIndex].rect))
        m_indicator->move(width() - m_indicator->width(), 0);
    else
        m_indicator->move(0, 0);
    raise();
    activateWindow();
}

bool DisplayUniformityPageView::selectCurrentCell()
{
    return m_model && m_cellIndex >= 0 && m_cellIndex < m_cells.size()
        && m_model->selectCell(m_cells[m_cellIndex], m_currentCell);
}

// Starts the waiting cell. Its patches were loaded while it waited, so raising m_cellIndex does
// not change what is measured: waiting at cell 0, this sets the index to 1 and measures cell 0.
// The m_measuring test keeps a second click from skipping a cell.
void DisplayUniformityPageView::onNextPageClicked()
{
    if (m_measuring)
        return;
    m_restartAfterError = false;
    m_levelIndex = 0;
    m_cellIndex += 1;
    showNextPatch();
    measureAfter(kMeasureDelayMs);
    raise();
    activateWindow();
}

void DisplayUniformityPageView::beginCellFromInstrument()
{
    // A start while a cell is under way only shows the patch again; advancing m_cellIndex here
    // would skip a cell. No measurement is asked for in either case, since the instrument has
    // begun one itself.
    if (m_measuring) {
        showNextPatch();
        return;
    }
    m_levelIndex = 0;
    m_cellIndex += 1;
    showNextPatch();
}

void DisplayUniformityPageView::showNextPatch()
{
    m_indicator->setPreviousButtonEnabled(false);
    m_indicator->setNextButtonEnabled(false);
    // Has to be set before repaint, since paintEvent fills the cell with its target only while
    // measuring, and before publishShownCell, which then subtracts 1 from m_cellIndex. repaint
    // paints at once; update would wait for the event loop, which the sleep below holds up.
    m_measuring = true;
    repaint();
    publishShownCell(targetColor(m_currentCell.value(m_levelIndex)));
    Utilities::processDeviceEvents();
    Utilities::sleepMilliseconds(kSettleMs);
    m_picture->hide();
}

void DisplayUniformityPageView::onDelayedMeasureNextPatch()
{
    // A delay that ends after the run left or went back measures nothing.
    if (!isVisible() || !m_measuring)
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

// Takes one reading per level. With two levels, the first reading raises m_levelIndex to 1, paints
// the second patch and asks for another measurement; the second raises it to 2, the size of the
// map, so the cell is stored. Only the first measurement of a batch is used, and a batch that
// arrives while no cell is being measured is dropped.
void DisplayUniformityPageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!m_measuring || measurements.empty())
        return;
    auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), *reading)) {
        delete reading;
        resumeAfterFailure(tr("The measurement could not be read. Please press Next to measure this cell again."));
        return;
    }
    // find gives access to the patch inside the map; value would return a copy, and the reading
    // added to it would be lost with it.
    auto patch = m_currentCell.find(m_levelIndex);
    if (patch == m_currentCell.end()) {
        delete reading;
        resumeAfterFailure(tr("The measurement could not be read. Please press Next to measure this cell again."));
        return;
    }
    patch->addMeasuredColor(reading);
    m_levelIndex += 1;
    if (m_levelIndex < m_currentCell.size()) {
        repaint();
        publishShownCell(targetColor(m_currentCell.value(m_levelIndex)));
        measureAfter(kMeasureDelayMs);
        return;
    }
    m_levelIndex = 0;
    if (!m_model || !m_model->storeCellMeasurements(m_currentCell)) {
        resumeAfterFailure(tr("The cell's measurements could not be stored. Please press Next to measure it again."));
        return;
    }
    onMeasurementReceived();
}

void DisplayUniformityPageView::resumeAfterFailure(const QString& reason)
{
    // The cell is measured again from its first level; the user decides when.
    m_measuring = false;
    m_levelIndex = 0;
    // The index is one past the measured cell, so a failure in cell 4 finds 5 here and goes back
    // to 4.
    if (m_cellIndex > 0)
        m_cellIndex -= 1;
    selectCurrentCell();
    placeIndicatorWindow();
    m_indicator->setPreviousButtonEnabled(kPreviousAllowed);
    m_indicator->setNextButtonEnabled(true);
    m_instruction->setText(reason);
    update();
}

// m_cellIndex already names the next cell, so it is selected without being raised. With 9 cells,
// indices 1 to 8 lead to another waiting cell and 9 ends the run, either with the correction or
// with the next page.
void DisplayUniformityPageView::onMeasurementReceived()
{
    m_measuring = false;
    if (m_cellIndex < m_cells.size() && selectCurrentCell()) {
        placeIndicatorWindow();
        m_indicator->setPreviousButtonEnabled(kPreviousAllowed);
        m_indicator->setNextButtonEnabled(true);
        setInstructionText();
        update();
        return;
    }
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (m_testPatchesModel && m_testPatchesModel->uniformityCorrection() && (type == 1 || type == 3)) {
        hidePage();
        emit sgUniformityCorrectionStart();
        showUniformityMessage(true);
        // The model is the timer's context object: if it is destroyed during the delay, the call
        // is dropped. Its completion signal comes back through the connection made in the
        // constructor.
        if (m_model)
            QTimer::singleShot(kCorrectionDelayMs, m_model, &DisplayUniformityPageModel::applyUniformityCorrection);
        return;
    }
    emit sgChangePage(ePageActionNext, eWorkflowType(type));
    hidePage();
}

// Serves as a step back and as the way out. Waiting at cell 3 it returns to cell 2; while cell 3
// is measured the index is 4, so it returns to cell 3 itself. At index 0, or if the cell can't be
// selected, the page is left.
void DisplayUniformityPageView::onPreviousPageClicked()
{
    m_levelIndex = 0;
    if (m_cellIndex > 0) {
        m_cellIndex -= 1;
        if (selectCurrentCell()) {
            m_measuring = false;
            placeIndicatorWindow();
            update();
            raise();
            activateWindow();
            return;
        }
    }
    m_measuring = false;
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious, eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

void DisplayUniformityPageView::onMeasureError(ZevrinDevice::DeviceController*, int code)
{
    displayLog()->info(QStringLiteral("Error measuring with device. Error code : [%1]").arg(code));
    if (!m_measuring)
        return;
    resumeAfterFailure(
        tr("The instrument reported an error (code %1). Please press Next to measure this cell again.").arg(code));
    // The controller reports the error as step 6 next: the cell waits, the instrument gets ready again.
    m_restartAfterError = true;
}

// Step 6 has two meanings here: after an error that onMeasureError handled, it restarts the
// sequence and leaves the waiting cell alone; otherwise it steps back. The flag is cleared as it
// is used, so one error covers one step 6.
void DisplayUniformityPageView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    if (step == 0) {
        abandonRun();
    } else if (step == 1) {
        // Another listener may have moved the sequence on already.
        if (controller->currentStep() == 1)
            controller->beginSequence();
    } else if (step == 6) {
        if (m_restartAfterError) {
            m_restartAfterError = false;
            controller->beginSequence();
        } else {
            onPreviousPageClicked();
        }
    }
}

void DisplayUniformityPageView::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&) { }

void DisplayUniformityPageView::showUniformityMessage(bool show)
{
    displayLog()->info(QStringLiteral("showUniformityMessage(%1)").arg(show ? 1 : 0));
    if (show)
        emit sgShowMessage(tr("Applying uniformity correction..."));
    else
        emit sgHideMessage();
}

void DisplayUniformityPageView::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the run from any cell, also while one is measured.
    if (event->key() == Qt::Key_Escape) {
        BaseDeviceView::keyPressEvent(event);
        return;
    }
    if (m_measuring) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        onNextPageClicked();
        break;
    case Qt::Key_Left:
        onUserPrevious();
        break;
    default:
        event->ignore();
    }
}

void DisplayUniformityPageView::resizeEvent(QResizeEvent* event)
{
    BaseDeviceView::resizeEvent(event);
    // A new screen size while waiting splits the screen anew; a cell being measured keeps its place.
    if (m_measuring || m_cells.isEmpty())
        return;
    layoutCells();
    // The index is kept, but the new sizes can put other cells under the panel and so change the
    // order; the cell at that index is therefore selected again.
    selectCurrentCell();
    placeIndicatorWindow();
}

// Publishes the shown area as fractions of the page, then the colour. The middle column of three
// on a 1920-wide page gives x = 640 / 1920, about 0.333. An invalid colour publishes neither.
void DisplayUniformityPageView::publishShownCell(const QColor& color)
{
    if (!Host::HostScene::simulationEnabled() || !color.isValid())
        return;
    // The size itself is allowed: the last of 9 cells is measured with m_cellIndex at 9, which the
    // clamp below turns into 8.
    if (m_cellIndex >= 0 && m_cellIndex <= m_cells.size() && !m_cells.isEmpty() && width() > 0 && height() > 0) {
        // While measuring, cellIndex already points past the cell being measured.
        const int index = std::clamp(m_measuring ? m_cellIndex - 1 : m_cellIndex, 0, int(m_cells.size()) - 1);
        const QRect r = m_cells[index].rect;
        Host::HostScene::setShownArea(m_displayIndex, double(r.x()) / width(), double(r.y()) / height(),
            double(r.width()) / width(), double(r.height()) / height());
    }
    Host::HostScene::setShownColor(m_displayIndex, color.redF(), color.greenF(), color.blueF());
}

// Marks one cell, found by the location stored in the current patch and not by m_cellIndex, so the
// same test works while waiting and while measuring. A waiting cell gets the instrument's picture
// and the ring; a measured one gets its target colour alone, so neither lies over the patch.
void DisplayUniformityPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_diffuserWarning) {
        painter.fillRect(rect(), QColor(80, 80, 80));
        return;
    }
    painter.fillRect(rect(), Qt::gray);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::lightGray);
    if (m_cells.isEmpty())
        return;
    const ZVCT::Patch patch = m_currentCell.value(m_levelIndex);
    QImage image;
    if (QImage* source = deviceImage(); source && !source->isNull())
        image = source->scaledToHeight(
            std::min(m_cells.first().rect.height(), source->height()), Qt::SmoothTransformation);
    for (const UniformityCellRect& cell : qAsConst(m_cells)) {
        QColor brush = Qt::gray;
        const bool current = cell.row == patch.location().row && cell.column == patch.location().column;
        if (current && m_measuring) {
            const QColor target = targetColor(patch);
            if (target.isValid())
                brush = target;
        }
        painter.setBrush(QBrush(brush, Qt::SolidPattern));
        painter.drawRect(cell.rect);
        if (current && !m_measuring) {
            const QPoint centre((cell.rect.left() + cell.rect.right()) / 2, (cell.rect.top() + cell.rect.bottom()) / 2);
            if (!image.isNull())
                painter.drawImage(QPoint(centre.x() - image.width() / 2, centre.y() - image.height() / 2), image);
            drawPlacementRing(painter, cell.rect);
        }
    }
    drawCellResults(painter, patch.location().row, patch.location().column);
}

QColor DisplayUniformityPageView::placementRingColor()
{
    return QColor(255, 140, 0);
}

void DisplayUniformityPageView::drawPlacementRing(QPainter& painter, const QRect& cell)
{
    // The orange ring the instruction names, where the instrument is to be placed: over the
    // instrument's picture, so that the picture never hides it.
    const int radius = std::max(8, std::min(cell.width(), cell.height()) / 6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // A 640 x 360 cell has a radius of 60 and a pen 60 / 8 = 7 wide; very small cells still get a
    // radius of 8 and a pen of 3.
    painter.setPen(QPen(placementRingColor(), std::max(3, radius / 8)));
    painter.drawEllipse(QPointF(cell.left() + cell.width() / 2.0, cell.top() + cell.height() / 2.0), radius, radius);
    painter.restore();
}

QList<QPair<QString, QString>> DisplayUniformityPageView::cellReadings(const QMap<int, ZVCT::Patch>& cell)
{
    QList<QPair<QString, QString>> readings;
    for (auto it = cell.constBegin(); it != cell.constEnd(); ++it) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* value = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        double kelvin = 0;
        // The values read below belong to the patch: it is kept while they are used.
        const ZVCT::Patch patch = it.value();
        if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
            || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz)
            || !measured->colorTemperature(kelvin))
            break;
        // floor(kelvin + 0.5) rounds to the nearest kelvin: 6503.5 becomes 6504, 6503.4 becomes
        // 6503.
        readings.append({ tr("Luminance:   %1 cd/m2").arg(shownLuminance(xyz->Y())),
            tr("White Point:  %2 K     ").arg(int(std::floor(kelvin + 0.5))) });
    }
    return readings;
}

// Writes the stored results over the cells. The cell at row and column is left out, so no text
// covers the patch being measured or the picture and ring of the waiting cell.
void DisplayUniformityPageView::drawCellResults(QPainter& painter, int row, int column)
{
    if (!m_model || !m_model->info() || m_cells.isEmpty())
        return;
    QFont font = painter.font();
    const int sizeIndex = std::max(m_cellIndex - 1, 0);
    const int cellHeight = m_cells[std::min(sizeIndex, int(m_cells.size()) - 1)].rect.height();
    font.setPointSize(std::max(1, cellHeight / 18));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font);
    for (const QMap<int, ZVCT::Patch>& map : qAsConst(m_model->info()->grid)) {
        const ZVCT::Patch white = map.value(0);
        if (white.location().row == row && white.location().column == column)
            continue;
        const QList<QPair<QString, QString>> readings = cellReadings(map);
        if (readings.isEmpty())
            continue;
        QString text;
        int textWidth = 0;
        for (int i = 0; i < readings.size(); ++i) {
            const QString& luminance = readings[i].first;
            const QString& whitePoint = readings[i].second;
            // The widest line of all levels, so no level's text is cut.
            textWidth
                = std::max({ textWidth, metrics.horizontalAdvance(luminance), metrics.horizontalAdvance(whitePoint) });
            text += luminance + QLatin1Char('\n') + whitePoint;
            if (i != map.size() - 1)
                text += QStringLiteral("\n\n");
        }
        for (const UniformityCellRect& cell : qAsConst(m_cells)) {
            if (cell.row != white.location().row || cell.column != white.location().column)
                continue;
            // As wide as the widest line and centred: 200 wide in a 640-wide cell starts 220 from
            // its left edge. Inside it the lines are left-aligned, so they begin at the same
            // place.
            const QRect area(
                cell.rect.left() + (cell.rect.width() - textWidth) / 2, cell.rect.top(), textWidth, cell.rect.height());
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

LM3DisplayUniformityPageView::LM3DisplayUniformityPageView(
    DisplayUniformityPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayUniformityPageView(model, painter, deviceName, parent)
{
}

LM3DisplayUniformityPageView::~LM3DisplayUniformityPageView()
{
    delete m_image;
}

// Loaded on first use and kept until the destructor, as paintEvent asks for it at each repaint
// that draws cells. The caller must not delete it.
QImage* LM3DisplayUniformityPageView::deviceImage()
{
    if (!m_image) {
        ensureVelquorImages();
        m_image = new QImage(QStringLiteral(":/LM3PositionDevice.png"));
    }
    return m_image;
}

// Passing the controller's current mode through onDeviceModeChanged handles a diffuser already in
// place when the page opens just like one turned later. Without a controller the usual instruction
// is shown.
void LM3DisplayUniformityPageView::setupIndicator()
{
    setIndicatorTitle();
    if (ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(deviceName()))
        onDeviceModeChanged(controller, controller->mode());
    else
        setInstructionText();
}

void LM3DisplayUniformityPageView::onDeviceModeChanged(
    ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    indicatorWindow()->setNextButtonEnabled(false);
    indicatorWindow()->setPreviousButtonEnabled(false);
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller);
    if (mode != ZevrinDevice::kZVDeviceModeSpotAmbientLight) {
        if (lm3)
            lm3->setLedPatternLong();
        setIndicatorTitle();
        setInstructionText();
        setDiffuserWarning(false);
        update();
        pictureLabel()->hide();
    } else {
        // With the diffuser over the lens the colorimeter cannot see the screen.
        if (lm3)
            lm3->setLedPatternShort();
        instructionLabel()->setText(tr("Ambient diffuser is covering the lens. Please rotate to the rear position."));
        setDiffuserWarning(true);
        update();
        ensureVelquorImages();
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-DisplayMeasure01_sm.png")));
        pictureLabel()->show();
    }
    const bool go = confirmDevicePlacement(createPlacementDialog(), QPoint(700, 0));
    indicatorWindow()->setNextButtonEnabled(go);
    indicatorWindow()->setPreviousButtonEnabled(go);
}

ConfirmationMessage* LM3DisplayUniformityPageView::createPlacementDialog()
{
    auto* message = new ConfirmationMessage(QMessageBox::Information, Customization::getInstance()->applicationName(),
        tr("For best results, please be sure the measurement device is resting flat on the display. Then click "
           "\"OK\" to continue."),
        tr("Don't show me this message again."), QMessageBox::Ok, this);
    ensureVelquorImages();
    message->setIconPixmap(QPixmap(
        Customization::getInstance()->getColorimeterImageRoot() + QStringLiteral("LM3-MeasureResting01_sm.png")));
    return message;
}

// Does not call the base: it repeats the base class's guard and measures through
// measureWithDisplayCalibration in place of the usual command.
void LM3DisplayUniformityPageView::onDelayedMeasureNextPatch()
{
    if (isVisible() && isMeasuring())
        measureWithDisplayCalibration();
}

SpectrelDisplayUniformityPageView::SpectrelDisplayUniformityPageView(
    DisplayUniformityPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayUniformityPageView(model, painter, deviceName, parent)
{
}

SpectrelDisplayUniformityPageView::~SpectrelDisplayUniformityPageView()
{
    delete m_image;
}

QImage* SpectrelDisplayUniformityPageView::deviceImage()
{
    if (!m_image) {
        ensureVelquorImages();
        m_image = new QImage(QStringLiteral(":/CircleTarget.png"));
    }
    return m_image;
}

void SpectrelDisplayUniformityPageView::deviceControllerDidBeginMeasure(
    ZevrinDevice::DeviceController* controller, bool byHardware)
{
    // When byHardware is false nothing may advance: for a measurement started by Next,
    // onNextPageClicked has already raised m_cellIndex.
    if (controller && byHardware)
        beginCellFromInstrument();
}
