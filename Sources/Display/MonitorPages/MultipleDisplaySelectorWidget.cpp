/*
 * Draws a button for each of up to four offered displays and keeps the choice in step between the
 * button group, the options record and the selector's current index. A click goes through
 * onDeviceClicked to onDisplaySelected, which records the choice and emits displaySelected, and
 * then the main window moves to that display's screen. showEvent selects the display chosen
 * earlier, or else the one of the page's screen. The matrix combos fill by another route:
 * updateMatrixCombos attaches to the colorimeter's controller, whose steps trigger a request for
 * calibrations, and the arriving keys fill the combos.
 */
#include "MultipleDisplaySelectorWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "CheckedConnect.h"
#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayListFill.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayScreen.h"
#include "DisplaySelector.h"
#include "Logger.h"
#include "PromptService.h"
#include "Utilities.h"
#include "ui_MultipleDisplaySelectorForm.h"

namespace {

constexpr int kColumns = 4;
constexpr int kColorimeterType = 11;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The pointer leads into the selector's list, so the callers here copy what they need from the
// entry instead of holding on to it. The first of two displays with the same name wins.
const DisplayEntry* displayNamed(const QString& name)
{
    const QList<DisplayEntry>& displays = DisplaySelector::getInstance()->getDisplays();
    const auto found
        = std::find_if(displays.cbegin(), displays.cend(), [&name](const DisplayEntry& d) { return d.name == name; });
    return found == displays.cend() ? nullptr : &*found;
}

// Searches by displayId instead of indexing the list; null when no entry carries the number.
const DisplayEntry* displayNumbered(int displayId)
{
    const QList<DisplayEntry>& displays = DisplaySelector::getInstance()->getDisplays();
    const auto found = std::find_if(
        displays.cbegin(), displays.cend(), [displayId](const DisplayEntry& d) { return d.displayId == displayId; });
    return found == displays.cend() ? nullptr : &*found;
}

} // namespace

MultipleDisplaySelectorWidget::MultipleDisplaySelectorWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::MultipleDisplaySelectorForm)
{
    // Queued connections can carry a type only once it is registered at run time.
    qRegisterMetaType<DisplayEntry>();
    qRegisterMetaType<CalibrationMatrix>();
    m_ui->setupUi(this);
    m_ui->chosenDisplayNoteLabel->hide();
    clearMatrixCombos();
    // The selector is one shared instance, so the list is filled only when no earlier user has
    // done it.
    if (DisplaySelector::getInstance()->getDisplays().isEmpty())
        fillDisplaySelector();
    setupDisplayButtons();
}

MultipleDisplaySelectorWidget::~MultipleDisplaySelectorWidget()
{
    // The controller would go on calling a deleted listener if this widget stayed registered.
    // Hiding the page does not unregister it, so the registration lasts until here.
    if (m_listening && m_colorimeter)
        m_colorimeter->removeListener(this);
    delete m_ui;
}

// The lookup goes by object name, so a combo renamed in the form still compiles but comes back as
// null. Position 0 finds calMatrix_1.
QComboBox* MultipleDisplaySelectorWidget::matrixCombo(int position) const
{
    if (position < 0 || position >= kColumns)
        return nullptr;
    return m_ui->displaysWidget->findChild<QComboBox*>(QStringLiteral("calMatrix_%1").arg(position + 1));
}

// An emptied combo is also disabled. updateMatrixCombos shows only enabled combos, so the disabled
// state doubles as the mark that a combo has no matrices to offer.
void MultipleDisplaySelectorWidget::clearMatrixCombos()
{
    const int count = DisplaySelector::getInstance()->getDisplays().size();
    for (int position = 0; position < count; ++position) {
        if (QComboBox* combo = matrixCombo(position)) {
            combo->clear();
            combo->setEnabled(false);
        }
    }
}

// m_displayCount is set before the early returns, so it also reports zero or more than four
// displays. With zero, m_buttonGroup stays null, which the other methods test for.
void MultipleDisplaySelectorWidget::setupDisplayButtons()
{
    QList<DisplayEntry> displays;
    Customization::getInstance()->getSelectableDisplays(displays);
    m_displayCount = displays.size();
    if (m_displayCount == 0)
        return;

    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);
    for (int position = 0; position < kColumns; ++position) {
        QComboBox* combo = matrixCombo(position);
        combo->hide();
        combo->setEnabled(false);
    }

    // The group exists but holds no buttons in this case, so selectDisplayNumbered finds nothing
    // offered and checkedDisplay returns false.
    if (m_displayCount > kColumns) {
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            QStringLiteral("%1 displays not supported").arg(m_displayCount));
        return;
    }

    QPushButton* const buttons[kColumns]
        = { m_ui->displayButton_1, m_ui->displayButton_2, m_ui->displayButton_3, m_ui->displayButton_4 };
    QLabel* const names[kColumns]
        = { m_ui->displayNameLabel_1, m_ui->displayNameLabel_2, m_ui->displayNameLabel_3, m_ui->displayNameLabel_4 };
    QLabel* const serials[kColumns] = { m_ui->displaySerialNumberLabel_1, m_ui->displaySerialNumberLabel_2,
        m_ui->displaySerialNumberLabel_3, m_ui->displaySerialNumberLabel_4 };
    for (int column = 0; column < kColumns; ++column) {
        if (column < m_displayCount) {
            const DisplayEntry& display = displays.at(column);
            // The object name ties a button back to its display: clicks, selectDisplayNumbered and
            // checkedDisplay all go by it. It replaces the name from the form, so these buttons
            // can be reached through m_ui but no longer by their form names.
            buttons[column]->setObjectName(display.name);
            // Checked is the mark of the display the run is for.
            buttons[column]->setCheckable(true);
            names[column]->setText(display.name);
            serials[column]->setText(display.serialNumber == QLatin1String("0") ? QString() : display.serialNumber);
            m_buttonGroup->addButton(buttons[column]);
        } else {
            buttons[column]->hide();
            names[column]->hide();
            serials[column]->hide();
        }
    }
    checkedConnect(
        m_buttonGroup, SIGNAL(buttonClicked(QAbstractButton*)), this, SLOT(onDeviceClicked(QAbstractButton*)));
}

void MultipleDisplaySelectorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A display chosen already (here or on another page) stays the one drawn and used; before any
    // choice, the display of the page's screen.
    const int chosen = DisplaySelector::getInstance()->currentIndex;
    // The screen's index is matched against displayId: on the second screen it is 1, and the entry
    // with displayId 1 is taken. It is -1 for a screen not in the list, which the test before the
    // fallback rejects.
    const int screenNumber = QGuiApplication::screens().indexOf(screen());
    // Success means the display is already selected and announced, not merely found.
    const bool offered = selectDisplayNumbered(chosen);
    // Taken before the fallback moves the choice away from it.
    const DisplayEntry* notOffered = offered ? nullptr : displayNumbered(chosen);
    const QString notOfferedName = notOffered ? notOffered->name : QString();
    if (!offered && screenNumber >= 0)
        selectDisplayOfScreen(screenNumber);
    if (m_displayCount < 1) {
        emit noDisplaysFound();
        return;
    }
    updateMatrixCombos();
    // With a single display there is nothing to choose, so showing the page acts like a click on
    // its button, including the move of the main window.
    if (m_displayCount == 1)
        onDeviceClicked(m_ui->displayButton_1);
    // Last: every selection above takes the note away.
    if (!notOfferedName.isEmpty())
        sayChosenDisplayIsNotOffered(notOfferedName);
}

// Names the checked display as the current one, so it has to run after the fallback selection. The
// shorter text serves when no button is checked.
void MultipleDisplaySelectorWidget::sayChosenDisplayIsNotOffered(const QString& chosenName)
{
    DisplayEntry instead;
    const QString note = checkedDisplay(instead)
        ? tr("%1, the display chosen last, is not offered here: this page is on %2.").arg(chosenName, instead.name)
        : tr("%1, the display chosen last, is not offered here.").arg(chosenName);
    m_ui->chosenDisplayNoteLabel->setText(note);
    m_ui->chosenDisplayNoteLabel->show();
    displayLog()->info(note);
}

void MultipleDisplaySelectorWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

// The selector's list may hold displays that have no button here, so a match by number is not
// enough and the name is looked up among the buttons too. On success the choice has its full
// effect through onDisplaySelected, signal included.
bool MultipleDisplaySelectorWidget::selectDisplayNumbered(int displayId)
{
    if (displayId < 0 || !m_buttonGroup)
        return false;
    for (const DisplayEntry& display : DisplaySelector::getInstance()->getDisplays()) {
        if (display.displayId != displayId)
            continue;
        // Only a display the picker offers a button for.
        for (QAbstractButton* button : m_buttonGroup->buttons())
            if (button->objectName() == display.name) {
                onDisplaySelected(display.name);
                return true;
            }
        return false;
    }
    return false;
}

// Unlike selectDisplayNumbered, this does not ask whether the display has a button. Without a
// matching entry nothing is announced and the selector's index stays as it was.
void MultipleDisplaySelectorWidget::selectDisplayOfScreen(int screenNumber)
{
    m_currentDisplayId = screenNumber;
    DisplaySelector* selector = DisplaySelector::getInstance();
    for (const DisplayEntry& display : selector->getDisplays()) {
        if (display.displayId == screenNumber) {
            selector->currentIndex = screenNumber;
            onDisplaySelected(display.name);
            return;
        }
    }
}

// Clicks and the selections made by showEvent both end here. An unknown name returns before
// anything changes, so the earlier choice and a visible note remain. The entry is copied because
// its technologyType is overwritten for the signal alone.
void MultipleDisplaySelectorWidget::onDisplaySelected(QString displayName)
{
    const DisplayEntry* found = displayNamed(displayName);
    if (!found)
        return;
    DisplayEntry chosen = *found;
    m_currentDisplayId = chosen.displayId;
    // A display chosen here answers the note over the display chosen last.
    m_ui->chosenDisplayNoteLabel->hide();
    // The options record follows the choice, and with it the selector's current index.
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    // Has to be compared before selectDisplay overwrites the record, or both sides would already
    // agree. The name counts as well as the number, so a different display under the same number
    // is a change.
    m_choiceChangedDisplay = options->displayId() != chosen.displayId || options->displayName != chosen.name;
    options->selectDisplay(chosen);
    DisplaySelector::getInstance()->currentIndex = chosen.displayId;
    // setChecked does not emit buttonClicked, so marking the button does not lead back into
    // onDeviceClicked. The exclusive group unchecks the previous button by itself.
    if (m_buttonGroup)
        for (QAbstractButton* button : m_buttonGroup->buttons())
            if (button->objectName() == chosen.name)
                button->setChecked(true);

    // An empty combo gives an invalid QVariant, from which value() makes a default
    // CalibrationMatrix. The announced technologyType is then that default's key, not the one
    // stored in the entry.
    CalibrationMatrix matrix;
    if (QComboBox* combo = matrixCombo(chosen.displayId))
        matrix = combo->currentData().value<CalibrationMatrix>();
    chosen.technologyType = matrix.technologyKey;
    emit displaySelected(chosen);
}

// Builds the entry as onDisplaySelected does, but records and announces nothing. out is left
// untouched when the result is false.
bool MultipleDisplaySelectorWidget::checkedDisplay(DisplayEntry& out) const
{
    QAbstractButton* checked = m_buttonGroup ? m_buttonGroup->checkedButton() : nullptr;
    const DisplayEntry* found = checked ? displayNamed(checked->objectName()) : nullptr;
    if (!found)
        return false;
    out = *found;
    CalibrationMatrix matrix;
    if (QComboBox* combo = matrixCombo(out.displayId))
        matrix = combo->currentData().value<CalibrationMatrix>();
    out.technologyType = matrix.technologyKey;
    return true;
}

// The choice is recorded and announced before the window moves, and it stands even when there is
// no main window to move.
void MultipleDisplaySelectorWidget::onDeviceClicked(QAbstractButton* display)
{
    if (!display)
        return;
    const QString name = display->objectName();
    onDisplaySelected(name);
    QWidget* mainWindow = Utilities::screenWidget();
    if (!mainWindow)
        return;
    const DisplayEntry* entry = displayNamed(name);
    moveMainWindowToDisplay(mainWindow, entry ? *entry : DisplayEntry());
}

void MultipleDisplaySelectorWidget::moveMainWindowToDisplay(QWidget* mainWindow, const DisplayEntry& display)
{
    QScreen* target = screenOfDisplay(display);
    const QWindow* window = mainWindow->windowHandle();
    // windowHandle() is null until the widget has a native window, so a main window without one
    // counts as unmatched, just like a display for which no screen is found.
    const bool matched = target && window && window->screen();
    const bool needsMove = matched && window->screen() != target;
    QRect geometry = matched ? target->availableGeometry() : QRect();
    if (!matched) {
        displayLog()->info(QStringLiteral("Could not find correct display."));
        PromptService::warning(this, Customization::getInstance()->applicationName(),
            tr("Could not find the selected display. This will load the application in the primary screen."));
        if (QScreen* primary = QGuiApplication::primaryScreen())
            geometry = primary->availableGeometry();
    }
    // A window already on the right screen keeps the size and position the user gave it.
    if (!needsMove && matched)
        return;
    if (mainWindow->isFullScreen() || mainWindow->isMaximized()) {
        mainWindow->showNormal();
        return;
    }
    // Null when the display was not matched and there is no primary screen either, which leaves no
    // area to place the window in.
    if (geometry.isNull())
        return;
    mainWindow->move(geometry.topLeft());
    mainWindow->resize(geometry.size());
}

void MultipleDisplaySelectorWidget::on_selectDisplayButton_clicked(bool checked)
{
    m_ui->displaysWidget->setVisible(checked);
}

// setupUi connects this slot and its three siblings by their names, made of the combo's object
// name and the signal. The names count from 1, the positions passed on from 0.
void MultipleDisplaySelectorWidget::on_calMatrix_1_activated(int index)
{
    onMatrixActivated(0, index);
}

void MultipleDisplaySelectorWidget::on_calMatrix_2_activated(int index)
{
    onMatrixActivated(1, index);
}

void MultipleDisplaySelectorWidget::on_calMatrix_3_activated(int index)
{
    onMatrixActivated(2, index);
}

void MultipleDisplaySelectorWidget::on_calMatrix_4_activated(int index)
{
    onMatrixActivated(3, index);
}

// Qt emits activated only for a choice by the user, so the setCurrentIndex in fillMatrixCombos
// does not come through here. The key is handed to the selector and also set on the copied entry,
// so the signal carries it whatever the list holds.
void MultipleDisplaySelectorWidget::onMatrixActivated(int position, int index)
{
    QComboBox* combo = matrixCombo(position);
    DisplaySelector* selector = DisplaySelector::getInstance();
    if (!combo || position >= selector->getDisplays().size())
        return;
    const CalibrationMatrix matrix = combo->itemData(index).value<CalibrationMatrix>();
    selector->setTechnologyType(position, matrix.technologyKey);
    DisplayEntry chosen = selector->getDisplays().at(position);
    chosen.technologyType = matrix.technologyKey;
    emit displaySelected(chosen);
}

// A combo is shown only if the edition offers the choice, matrices have enabled it and the display
// counts as generic. The button's text mentions the technology type only when at least one combo
// passes and the default instrument is the colorimeter.
void MultipleDisplaySelectorWidget::updateMatrixCombos()
{
    const int deviceType = DeviceSettings::instance()->defaultDisplayDeviceType();
    const Customization* edition = Customization::getInstance();
    const QList<DisplayEntry>& displays = DisplaySelector::getInstance()->getDisplays();
    bool anyVisible = false;
    for (int position = 0; position < std::min<int>(kColumns, displays.size()); ++position) {
        QComboBox* combo = matrixCombo(position);
        // The edition compares a manufacturer code; the display's name would never match it.
        const bool visible = edition->showCorrectionMatrixChoice() && combo->isEnabled()
            && edition->isGenericDisplay(displays.at(position).manufacturerId);
        combo->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    attachToColorimeter(true);
    m_ui->selectDisplayButton->setText(deviceType == kColorimeterType && anyVisible
            ? tr("Select your display and technology type")
            : tr("Select your display"));
}

// Does nothing for any other default instrument. The destructor therefore unregisters through the
// remembered m_colorimeter, which still works if the default instrument has changed in the
// meantime.
void MultipleDisplaySelectorWidget::attachToColorimeter(bool attach)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != kColorimeterType)
        return;
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    if (!controller)
        return;
    if (attach && !m_listening) {
        // Both members are set before addListener because of its immediate report. Should
        // calibrations arrive within that call, fillMatrixCombos would come back here through
        // updateMatrixCombos, and only a flag already set prevents a second registration.
        m_colorimeter = controller;
        m_listening = true;
        // Reports the controller's step at once, which asks the instrument for its matrices.
        controller->addListener(this);
    } else if (!attach && m_listening) {
        controller->removeListener(this);
        m_listening = false;
    }
}

// Step 0 empties the combos, steps 1, 3 and 6 request the matrices anew, and other steps leave the
// combos alone. The cast is needed because the request is made on the LM3 controller type; another
// controller is ignored.
void MultipleDisplaySelectorWidget::stepDidChange(ZevrinDevice::DeviceController* controller, int step)
{
    if (step == 0) {
        clearMatrixCombos();
        return;
    }
    if (step == 1 || step == 3 || step == 6) {
        if (auto* colorimeter = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller))
            colorimeter->requestCalibrations();
    }
}

void MultipleDisplaySelectorWidget::calibrationsDidArrive(
    ZevrinDevice::DeviceController*, const std::vector<std::string>& keys)
{
    QList<CalibrationMatrix> matrices;
    for (const std::string& key : keys) {
        CalibrationMatrix matrix { QString(), QString(), QString(), QString(), QString() };
        matrix.setTechnology(QString::fromStdString(key));
        matrices.append(matrix);
    }
    // An empty answer keeps the combos as they are; filling from it would clear them and enable
    // them without items.
    if (!matrices.isEmpty())
        fillMatrixCombos(matrices);
}

// Only visibility and the button's text are worked out again; the combos' items are not touched
// here.
void MultipleDisplaySelectorWidget::deviceDidDisconnect()
{
    updateMatrixCombos();
}

void MultipleDisplaySelectorWidget::fillMatrixCombos(const QList<CalibrationMatrix>& matrices)
{
    const QList<DisplayEntry>& displays = DisplaySelector::getInstance()->getDisplays();
    for (int position = 0; position < displays.size(); ++position) {
        QComboBox* combo = matrixCombo(position);
        if (!combo)
            continue;
        combo->clear();
        const QFontMetrics metrics(combo->font());
        int widest = 0;
        for (const CalibrationMatrix& matrix : matrices) {
            combo->addItem(matrix.getTypeName(), QVariant::fromValue(matrix));
            widest = std::max(widest, metrics.horizontalAdvance(matrix.getTypeName()));
        }
        // A combo never shown yet has the default width, which may cut the names it now holds.
        const int width = std::max(combo->width(), combo->sizeHint().width());
        // A negative index is raised to 0, which selects the first matrix instead of none.
        const int chosen = std::max(0, indexOfTechnologyKey(matrices, displays.at(position).technologyType));
        // The popup may be wider than the combo, and gets more margin when the list has to scroll.
        // With a combo width of 120, a widest name of 180 and 12 items where 10 are visible, the
        // popup is at least 180 + 30 = 210 wide while the combo stays within 120.
        const int margin = combo->count() > combo->maxVisibleItems() ? 30 : 10;
        combo->view()->setMinimumWidth(std::max(width, widest) + margin);
        combo->setMaximumWidth(width);
        combo->setCurrentIndex(chosen);
        // Must come before updateMatrixCombos, which hides disabled combos.
        combo->setEnabled(true);
    }
    updateMatrixCombos();
}
