/*
 * Shows the model's chart as an editable table, with controls for its colour space and extra inks,
 * and passes loads and saves to PatchSetEditorModel. Row r of the table stands for patch r of the
 * model's list, so an edit has to change both, and the table's signals are cut while code fills
 * the value cells. WorkflowModel holds the current colour space; a change of it, from the combo
 * box or from the model, ends in onColorSpaceChanged, which empties the chart and rebuilds the
 * columns. New rows arrive when the model emits sgUpdateView, which runs setupTable and then
 * refillRows. The extra-ink panel edits one ink at a time, its number kept in m_currentExtraInk
 * with 0 for none.
 */
#include "PatchSetEditorView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "BrenloStyleSliderWidget.h"
#include "ColorValue.h"
#include "Customization.h"
#include "DisplayProfilesHeld.h"
#include "DropAreaWidget.h"
#include "FileChoiceService.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LockLabel.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PatchSetEditorModel.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

namespace {

// The import and save handlers do nothing when called for another step.
const eWorkflowStep kEditorStep = eWorkflowStep(58);
// onColorSpaceChanged makes this the current workflow, and onPatchSetDropped refuses a file while
// another one is current.
constexpr int kEditorWorkflow = 26;

// Device channels of a colour-space index: RGB 3, CMYK 4, CMYK+1 to CMYK+4 5 to 8; 0 otherwise.
int channelsOf(int index)
{
    // The 0 for an unknown index is what setupTable and on__btnAddPatch_clicked catch with their
    // test for 3 to 8 channels.
    return index >= 0 && index <= 5 ? index + 3 : 0;
}

// Translates the editor's colour-space index into the engine's own numbering, which has gaps:
// index 1 gives 9, index 2 gives 13. The table needs one entry for each index that channelsOf
// accepts.
ZVColorSpace engineColorSpace(int index)
{
    static const int spaces[] = { 5, 9, 13, 14, 15, 16 };
    return ZVColorSpace(index >= 0 && index <= 5 ? spaces[index] : 29);
}

// The display colour is computed for every screen; the last one is shown.
QColor displayColor(ZVCT::ColorValue* value)
{
    QColor color;
    // At least one pass is made even when Qt reports no screen; without it the caller would get an
    // invalid QColor.
    const int screens = qMax(1, QGuiApplication::screens().size());
    for (int screen = 0; screen < screens; ++screen)
        color = value->displayRGB(screen);
    return color;
}

// The swatch of column 0: a cell painted in the colour, never edited and never drawn selected. A
// label with a style sheet in each row cost the page some 0.1 ms a row to make and show.
QTableWidgetItem* swatch(const QColor& color)
{
    auto* item = new QTableWidgetItem;
    item->setBackground(color);
    // Enabled is kept so that Tab can still land on the swatch, which onCurrentCellChanged relies
    // on to notice that the last column was left.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QString applicationName()
{
    return Customization::getInstance()->applicationName();
}

// Looks the text up in the context "PatchSetEditorForm", whereas tr() in the methods below uses
// the class's own context. A text moved from one call to the other loses its translation.
QString formTr(const char* text)
{
    return QCoreApplication::translate("PatchSetEditorForm", text);
}

// Returns the widget it names, so creation, naming and the assignment to a member fit in one
// expression. The name matters: connectSlotsByName finds the slots by it.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame* darkLine(const char* name)
{
    auto* line = named(new QFrame, name);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("darkline"));
    return line;
}

// The picture follows the ink number, so ink 2 takes ":/2.png". The selector names the panel
// itself, which keeps the image off its child widgets; the rule stops matching if the panel's
// object name changes.
void setPanelBackground(QWidget* panel, int ink, bool painted)
{
    const QString picture = QStringLiteral(":/%1.png").arg(ink);
    panel->setProperty("backgroundImage", picture);
    panel->setAutoFillBackground(painted);
    panel->setStyleSheet(
        painted ? QStringLiteral("#_plusNColorWidget { border-image: url(%1); }").arg(picture) : QString());
}

} // namespace

PatchSetEditorView::PatchSetEditorView(PatchSetEditorModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // The form comes first, because the lines below use its widgets and connectSlotsByName can
    // only find children that exist and have their names.
    buildForm();
    // Pairs slots of the form on_NAME_SIGNAL with the child called NAME. Names here often start
    // with an underscore, hence the double one in on__btnAddPatch_clicked. Renaming a widget
    // without its slot cuts the connection, and the compiler does not notice.
    QMetaObject::connectSlotsByName(this);

    // Limits are set before the value, so that the value is judged against the final range.
    _LSlider->setNumDecimal(1);
    _LSlider->setLowerLimit(1);
    _LSlider->setUpperLimit(100);
    _LSlider->setData(100);
    for (BrenloStyleSliderWidget* slider : { _ASlider, _BSlider }) {
        slider->setNumDecimal(1);
        slider->setLowerLimit(-120);
        slider->setUpperLimit(120);
        slider->setData(0);
    }
    lblC->setLockText(QStringLiteral("C"));
    lblM->setLockText(QStringLiteral("M"));
    lblY->setLockText(QStringLiteral("Y"));
    lblK->setLockText(QStringLiteral("K"));

    if (m_model) {
        // A colour space announced by the model takes the same path as a choice in the combo box.
        // That path clears the patches, which is why the model has to announce the space before it
        // takes in a new chart.
        connect(
            m_model, &PatchSetEditorModel::sgColorSpaceChanged, this, &PatchSetEditorView::on_cbColorSpace_activated);
        connect(m_model, &PatchSetEditorModel::sgUpdateView, this, &PatchSetEditorView::onUpdateView);
    }
    connectTable();
    setupTable(true);
    fillColorSpaceCombo();
}

// Builds the whole widget tree in code. Widgets are created without a parent and get one from the
// layout they are added to, so the page ends up owning them.
void PatchSetEditorView::buildForm()
{
    setObjectName(QStringLiteral("PatchSetEditorForm"));
    setWindowTitle(formTr("Form"));
    setWhatsThis(QStringLiteral("patchseteditor"));
    setStyleSheet(QStringLiteral("setuppage"));
    resize(1091, 688);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    // The control column.
    _controlWidget = named(new QWidget, "_controlWidget");
    _controlWidget->setFixedWidth(450);
    auto* controls = new QVBoxLayout(_controlWidget);
    controls->setContentsMargins(10, 10, 5, 0);
    auto* titleRow = new QHBoxLayout;
    auto* holey = named(new QLabel, "_holeyIconImage");
    holey->setMinimumSize(25, 25);
    holey->setPixmap(QPixmap(QStringLiteral(":/IconHoleyChecker_mini.png")));
    _titleLabel = named(new QLabel(formTr("Patch Set Editor")), "_titleLabel");
    _titleLabel->setFixedHeight(26);
    _titleLabel->setStyleSheet(QStringLiteral("headline"));
    titleRow->addWidget(holey);
    titleRow->addWidget(_titleLabel);
    controls->addLayout(titleRow);
    controls->addWidget(darkLine("_outputIntentLine"));
    auto* intent = named(new QPushButton(formTr("Color Space")), "_outputIntentBtn");
    intent->setCheckable(true);
    intent->setChecked(true);
    intent->setFixedHeight(22);
    intent->setStyleSheet(QStringLiteral("expandablebutton"));
    controls->addWidget(intent);
    auto* intentWidget = named(new QWidget, "_outputIntentWidget");
    auto* intentRow = new QHBoxLayout(intentWidget);
    lblColorSpacePixmap = named(new QLabel, "lblColorSpacePixmap");
    lblColorSpacePixmap->setFixedWidth(180);
    lblColorSpacePixmap->setAlignment(Qt::AlignCenter);
    cbColorSpace = named(new QComboBox, "cbColorSpace");
    cbColorSpace->setWhatsThis(QStringLiteral("patchseteditor"));
    intentRow->addWidget(lblColorSpacePixmap);
    intentRow->addWidget(cbColorSpace);
    controls->addWidget(intentWidget);
    controls->addWidget(darkLine("_outputIntentLine_2"));

    _colorSpaceIndicatorWidget = named(new QWidget, "_colorSpaceIndicatorWidget");
    auto* indicator = new QVBoxLayout(_colorSpaceIndicatorWidget);
    auto* inkSetup = named(new QLabel(formTr("Printer color setup")), "_inkSetupLabel");
    inkSetup->setFixedHeight(24);
    inkSetup->setStyleSheet(QStringLiteral("noneexpandablebutton"));
    inkSetup->setWhatsThis(QStringLiteral("inksetup"));
    indicator->addWidget(inkSetup);
    _inkSetupWidget = named(new ZVShrinkWidget, "_inkSetupWidget");
    _inkSetupWidget->setMinimumHeight(47);
    auto* inks = new QHBoxLayout(_inkSetupWidget);
    auto channel = [&](QLabel* label, const char* name, const char* text) {
        named(label, name);
        label->setText(QString::fromLatin1(text));
        label->setFixedSize(45, 45);
        label->setStyleSheet(QStringLiteral("n_color_flat"));
        inks->addWidget(label);
    };
    // The argument stores the new label in its member before the helper sees it. C, M, Y and K are
    // LockLabels, because onColorSpaceChanged locks them when there are extra inks.
    channel(lblR = new QLabel, "lblR", "R");
    channel(lblG = new QLabel, "lblG", "G");
    channel(lblB = new QLabel, "lblB", "B");
    channel(lblC = new LockLabel, "lblC", "C");
    channel(lblM = new LockLabel, "lblM", "M");
    channel(lblY = new LockLabel, "lblY", "Y");
    channel(lblK = new LockLabel, "lblK", "K");
    // Buttons are numbered by device channel: CMYK takes the first four, so the extra inks start
    // at 5 and the names run from _5Button to _8Button, as their click slots expect.
    int inkNumber = 5;
    for (ZVGlossyButton** button : { &_5Button, &_6Button, &_7Button, &_8Button }) {
        *button = new ZVGlossyButton;
        (*button)->setObjectName(QStringLiteral("_%1Button").arg(inkNumber++));
        (*button)->setFixedSize(45, 45);
        QFont font = (*button)->font();
        font.setPointSize(20);
        (*button)->setFont(font);
        (*button)->setText(QStringLiteral("+"));
        (*button)->setStyleSheet(QStringLiteral("ink_setup_btn"));
        (*button)->setWhatsThis(QStringLiteral("inksetup"));
        (*button)->setColor(QColor(101, 101, 101));
        (*button)->setUseCheck(false);
        (*button)->setDoMouseHover(true);
        inks->addWidget(*button);
    }
    indicator->addWidget(_inkSetupWidget);

    // The editor of one extra ink.
    _plusNColorWidget = named(new ZVShrinkWidget, "_plusNColorWidget");
    _plusNColorWidget->setMinimumHeight(195);
    auto* panel = new QHBoxLayout(_plusNColorWidget);
    auto* colorColumn = named(new QWidget, "colorLabelWidget");
    colorColumn->setMinimumWidth(90);
    colorColumn->setAttribute(Qt::WA_TranslucentBackground);
    auto* colorLayout = new QVBoxLayout(colorColumn);
    _colorLabel = named(new QLabel, "_colorLabel");
    _colorLabel->setFixedSize(90, 90);
    _colorLabel->setAlignment(Qt::AlignCenter);
    dropIconLabel = named(new QLabel, "dropIconLabel");
    dropIconLabel->setMaximumSize(90, 65);
    dropIconLabel->setPixmap(QPixmap(QStringLiteral(":/q5g2style/Patches.png")));
    dropIconLabel->setAlignment(Qt::AlignCenter);
    dropAreaWidget = named(new DropAreaWidget, "dropAreaWidget");
    dropBoxLabel = named(new QLabel(formTr("Drop color from CHROMAVEL® Color Manager")), "dropBoxLabel");
    dropBoxLabel->setMinimumWidth(90);
    QFont tiny = dropBoxLabel->font();
    tiny.setPointSize(9);
    dropBoxLabel->setFont(tiny);
    dropBoxLabel->setStyleSheet(QStringLiteral("tinyfont"));
    dropBoxLabel->setWordWrap(true);
    dropBoxLabel->setAlignment(Qt::AlignCenter);
    colorLayout->addWidget(_colorLabel);
    colorLayout->addWidget(dropIconLabel);
    colorLayout->addWidget(dropBoxLabel);
    colorLayout->addWidget(dropAreaWidget);
    panel->addWidget(colorColumn);
    auto* fields = new QVBoxLayout;
    // Fixed widths for label and editor keep the four rows of the panel aligned.
    auto field = [&](const char* labelName, const char* text, QWidget* editor) {
        auto* line = new QHBoxLayout;
        auto* label = named(new QLabel(formTr(text)), labelName);
        label->setFixedWidth(68);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWhatsThis(QStringLiteral("inksetup"));
        editor->setFixedWidth(232);
        editor->setWhatsThis(QStringLiteral("inksetup"));
        line->addWidget(label);
        line->addWidget(editor);
        fields->addLayout(line);
    };
    field("label_2", "Name:", _plusNColorNameLineEdit = named(new QLineEdit, "_plusNColorNameLineEdit"));
    field("label_14", "L:", _LSlider = named(new BrenloStyleSliderWidget, "_LSlider"));
    field("label_15", "a:", _ASlider = named(new BrenloStyleSliderWidget, "_ASlider"));
    field("label_3", "b:", _BSlider = named(new BrenloStyleSliderWidget, "_BSlider"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton** button : { &_applyButton, &_cancelButton }) {
        // The address of the member tells which of the two buttons this pass makes.
        const bool apply = button == &_applyButton;
        *button = named(new QPushButton(formTr(apply ? "Apply" : "Cancel")), apply ? "_applyButton" : "_cancelButton");
        (*button)->setFlat(true);
        (*button)->setMinimumWidth(75);
        (*button)->setFixedHeight(22);
        (*button)->setStyleSheet(QStringLiteral("btn_workflow"));
        buttons->addWidget(*button);
    }
    fields->addLayout(buttons);
    panel->addLayout(fields);
    indicator->addWidget(_plusNColorWidget);
    controls->addWidget(_colorSpaceIndicatorWidget);
    // Takes up the spare height, so the controls stay at the top of the column.
    controls->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addWidget(_controlWidget);

    // The patch table.
    auto* chartWidget = named(new QWidget, "_colorChartWidget");
    auto* chartLayout = new QVBoxLayout(chartWidget);
    chartLayout->setContentsMargins(30, 30, 30, 60);
    auto* frame = named(new QWidget, "widget");
    frame->setStyleSheet(QStringLiteral("miniframe"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(20, 20, 20, 20);
    frameLayout->setSpacing(20);
    tableWidget = named(new QTableWidget, "tableWidget");
    tableWidget->setStyleSheet(QStringLiteral("background-color:lightgrey"));
    tableWidget->setFrameShape(QFrame::NoFrame);
    frameLayout->addWidget(tableWidget);
    auto* buttonRow = named(new QWidget, "widget_2");
    buttonRow->setMaximumHeight(24);
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    // One row of the table below; the first field is the address of the member that receives the
    // created button.
    struct Button {
        QPushButton** button;
        const char* name;
        const char* text;
        const char* icon;
    };
    const Button tableButtons[] = {
        { &_btnAddPatch, "_btnAddPatch", "Add", ":/q5g2style/Plus_Normal.png" },
        { &_btnDeletePatch, "_btnDeletePatch", "Delete ", ":/q5g2style/Minus_Normal.png" },
        { &_btnClearPatches, "_btnClearPatches", "Clear ", ":/q5g2style/Refresh-Icon-pressed-16x16.png" },
        { &_btnMoveUp, "_btnMoveUp", "Move Up", ":/q5g2style/tree_up.png" },
        { &_btnMoveDown, "_btnMoveDown", "Move Down", ":/q5g2style/tree_open.png" },
    };
    // A spacer goes in front of each button but the first, so five buttons get four spacers.
    bool first = true;
    for (const Button& b : tableButtons) {
        // Twenty pixels apart where the page has the room, closer where it has less: the row never
        // holds the page wider than a 1280-pixel window gives it.
        if (!first)
            buttonLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
        first = false;
        *b.button = named(new QPushButton(QIcon(QString::fromLatin1(b.icon)), formTr(b.text)), b.name);
        (*b.button)->setFlat(true);
        (*b.button)->setStyleSheet(QStringLiteral("mac_btn_single"));
        buttonLayout->addWidget(*b.button);
    }
    buttonLayout->addStretch();
    frameLayout->addWidget(buttonRow);
    // Why the last value typed into the table was not taken; hidden while every value was.
    _refusedValueLabel = named(new QLabel, "_refusedValueLabel");
    _refusedValueLabel->setWordWrap(true);
    _refusedValueLabel->hide();
    frameLayout->addWidget(_refusedValueLabel);
    chartLayout->addWidget(frame);
    row->addWidget(chartWidget);

    // Both start hidden; setupTable and onColorSpaceChanged show them once a space with extra inks
    // is current.
    _plusNColorWidget->hide();
    _colorSpaceIndicatorWidget->hide();
}

void PatchSetEditorView::connectTable()
{
    // UniqueConnection keeps a second call from connecting the slots twice, which would handle
    // each edit two times. Calls are not counted, so one connectTable ends the effect of however
    // many disconnectTable calls came before it.
    connect(tableWidget, &QTableWidget::cellChanged, this, &PatchSetEditorView::onCellChanged, Qt::UniqueConnection);
    connect(tableWidget, &QTableWidget::currentCellChanged, this, &PatchSetEditorView::onCurrentCellChanged,
        Qt::UniqueConnection);
}

void PatchSetEditorView::disconnectTable()
{
    // Needed before code fills value cells: setItem emits cellChanged just as typing does, and
    // onCellChanged would take the text for a user's edit and write it back to the model.
    disconnect(tableWidget, &QTableWidget::cellChanged, this, &PatchSetEditorView::onCellChanged);
    disconnect(tableWidget, &QTableWidget::currentCellChanged, this, &PatchSetEditorView::onCurrentCellChanged);
}

int PatchSetEditorView::channelCount() const
{
    return channelsOf(WorkflowModel::getCurrentColorSpace());
}

ZVGlossyButton* PatchSetEditorView::inkButton(int ink) const
{
    // Extra inks count from 1, so ink 1 is the fifth channel. Callers with a number that may lie
    // outside 1 to 4 have to check for null.
    switch (ink) {
    case 1:
        return _5Button;
    case 2:
        return _6Button;
    case 3:
        return _7Button;
    case 4:
        return _8Button;
    default:
        return nullptr;
    }
}

// ---- the table ----

void PatchSetEditorView::setupTable(bool resetTable)
{
    // Brings the page in line with the current colour space. With resetTable false, only the
    // chart's space, the indicator and the ink buttons are refreshed and the rows stay; with true,
    // the table is also emptied and gets new columns, so a caller that wants rows has to refill
    // them.
    const int index = WorkflowModel::getCurrentColorSpace();
    if (m_model)
        m_model->testChartInfo().setColorSpace(index);
    _colorSpaceIndicatorWidget->setVisible(index > 1);
    const int n = channelsOf(index);
    // An unknown colour space leaves the table as it is.
    if (n < 3 || n > 8)
        return;
    QStringList headers { QStringLiteral(" ") };
    if (n == 3) {
        headers << tr("Red") << tr("Green") << tr("Blue");
    } else {
        headers << tr("Cyan") << tr("Magenta") << tr("Yellow") << tr("Black");
        QList<PlusNColor> inks;
        // For CMYK+2, n is 6 and the loop takes inks 1 and 2. Together with the blank swatch
        // header and the four process inks that makes 7 headers, matching the n + 1 columns set
        // below.
        for (int ink = 1; ink <= n - 4; ++ink) {
            const PlusNColor color = m_model ? m_model->plusNColor(ink) : PlusNColor();
            headers << color.name();
            inks.append(color);
        }
        if (n >= 5) {
            updateExtraInkButtons(inks);
            // isHidden tells whether the panel itself was hidden; isVisible would also be false
            // while the page around it is not yet shown. An open panel goes back to ink 1 and
            // drops unsaved edits, since the second argument is false.
            if (!_plusNColorWidget->isHidden()) {
                selectExtraInk(1, false);
                _5Button->setEnabled(true);
            }
        }
    }
    if (!resetTable)
        return;
    // clear also removes the headers, and labels are only applied to existing columns, so the
    // column count and then the labels are set again afterwards.
    tableWidget->clear();
    tableWidget->setRowCount(0);
    tableWidget->setColumnCount(n + 1);
    tableWidget->setColumnWidth(0, 30);
    tableWidget->setSortingEnabled(false);
    tableWidget->setHorizontalHeaderLabels(headers);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->setShowGrid(true);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWidget->setTabKeyNavigation(true);
    updateMoveButtons(0);
}

void PatchSetEditorView::setRowHeaderWidth(int count)
{
    // Wide enough for the largest row number: 99 rows get 30 pixels, 100 get 34, and 1000 or more
    // get 38.
    tableWidget->verticalHeader()->setFixedWidth(count < 100 ? 30 : count < 1000 ? 34 : 38);
}

void PatchSetEditorView::fillPatchRow(int row, const ZVCT::Patch& patch)
{
    // Writes the swatch and values of one patch into an existing row; setItem replaces the old
    // items, so a row can be filled again. Callers disconnect the table first. A patch without a
    // target colour leaves the row untouched.
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(target) || !target)
        return;
    tableWidget->setItem(row, 0, swatch(displayColor(target)));
    const QVector<double>& values = target->coordinates();
    // Column 0 is the swatch, so value j - 1 goes to column j: the four CMYK values fill columns 1
    // to 4. Values beyond the last column are not shown.
    for (int j = 1; j <= values.size() && j < tableWidget->columnCount(); ++j)
        tableWidget->setItem(row, j, new QTableWidgetItem(QStringLiteral("%1").arg(values[j - 1])));
}

void PatchSetEditorView::insertPatchRow(int row, const ZVCT::Patch& patch)
{
    // The row has to exist first, as setItem ignores a row outside the table.
    tableWidget->insertRow(row);
    fillPatchRow(row, patch);
}

void PatchSetEditorView::removeAllRows()
{
    while (tableWidget->rowCount() > 0)
        tableWidget->removeRow(0);
}

void PatchSetEditorView::setTitleFromPath(const QString& path)
{
    _titleLabel->setText(QFileInfo(path).fileName());
}

void PatchSetEditorView::refillRows()
{
    // Expects a model, and a table that setupTable has just given the columns of the current
    // space. The signals stay cut until the last row is filled.
    disconnectTable();
    const QList<ZVCT::Patch>& patches = m_model->patches();
    // The rows are made in one step: each insertRow laid out every row made before it again, which
    // held the page some 23 s for a chart of 8,000 patches.
    tableWidget->setRowCount(patches.size());
    // Asked for every swatch, the display's profile held the shown page some 10 s for that chart.
    const ZVCT::DisplayProfilesHeld displayProfiles;
    for (int i = 0; i < patches.size(); ++i)
        fillPatchRow(i, patches.at(i));
    connectTable();
    setRowHeaderWidth(patches.size());
}

void PatchSetEditorView::onUpdateView()
{
    if (!m_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // The columns have to fit the colour space before the rows go in, because fillPatchRow drops
    // values that have no column.
    setupTable(true);
    refillRows();
}

void PatchSetEditorView::storeCorePatches()
{
    // Hands the chart its own patches again under the name "Core", after a value was edited or a
    // patch was added.
    m_model->testChartInfo().setPatches(m_model->patches(), QStringLiteral("Core"));
}

void PatchSetEditorView::selectValueCell(int row)
{
    // Column 1 is the first value, as column 0 holds the swatch. With the table connected this
    // runs onCurrentCellChanged, which also sets the move buttons.
    tableWidget->setCurrentCell(row, 1, QItemSelectionModel::SelectCurrent);
}

void PatchSetEditorView::updateMoveButtons(int row)
{
    const int rows = tableWidget->rowCount();
    bool up = true;
    bool down = true;
    // The first row cannot go up and the last cannot go down: of 3 rows, row 2 can only go up. Row
    // -1, which means no current cell, turns both off.
    if (row == 0) {
        up = false;
    } else if (row == rows - 1) {
        down = false;
    } else if (row < 0 || row >= rows) {
        up = false;
        down = false;
    }
    // Overrides the cases above: with a single patch, row 0 would otherwise still allow a move
    // down.
    if (!m_model || m_model->patches().size() <= 1) {
        up = false;
        down = false;
    }
    _btnMoveUp->setEnabled(up);
    _btnMoveDown->setEnabled(down);
}

void PatchSetEditorView::onCellChanged(int row, int column)
{
    // Takes a typed value into the model: it is checked, written to the patch, and the swatch is
    // computed again. Rows without a patch in the model are ignored.
    if (!m_model || row < 0 || row >= m_model->patches().size())
        return;
    ZVCT::Patch& patch = m_model->patches()[row];
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(target) || !target)
        return;
    QVector<double> values = target->coordinates();
    // Only value columns go on. Column 0 has to stop here, because the new swatch set at the end
    // of this method triggers the slot again.
    if (column < 1 || column > values.size())
        return;
    QTableWidgetItem* item = tableWidget->item(row, column);
    bool ok = false;
    const double value = item ? item->text().toDouble(&ok) : 0.0;
    // RGB, index 0, counts to 255; ink amounts are percentages up to 100.
    const double maximum = WorkflowModel::getCurrentColorSpace() == 0 ? 255.0 : 100.0;
    if (!ok || !std::isfinite(value) || value < 0.0 || value > maximum) {
        const QTableWidgetItem* header = tableWidget->horizontalHeaderItem(column);
        const QString channel = header ? header->text() : QString();
        const QString typed = item ? item->text() : QString();
        // A finite number out of range gets the first message: 300 in the Red column gives "300
        // was not taken: Red runs from 0 to 255." Other text gets the second.
        _refusedValueLabel->setText(ok && std::isfinite(value)
                ? tr("%1 was not taken: %2 runs from 0 to %3.").arg(typed, channel).arg(maximum)
                : tr("\"%1\" was not taken: it is not a number; %2 runs from 0 to %3.")
                      .arg(typed, channel)
                      .arg(maximum));
        _refusedValueLabel->show();
        // The old value goes back without this slot running again, which would take the message away.
        if (item) {
            disconnectTable();
            item->setText(QStringLiteral("%1").arg(values[column - 1]));
            connectTable();
        }
        return;
    }
    _refusedValueLabel->hide();
    values[column - 1] = value;
    target->setCoordinates(values);
    // The display colour held so far belongs to the old coordinates, so it is cleared before
    // displayColor asks for it again.
    target->clearDisplayRGB();
    const QColor color = displayColor(target);
    patch.setTargetColor(target);
    storeCorePatches();
    // The table is still connected here, so this calls onCellChanged once more for column 0, where
    // it returns at the column test.
    tableWidget->setItem(row, 0, swatch(color));
    updateMoveButtons(row);
}

void PatchSetEditorView::onCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn)
{
    // Columns run from 0 to n, so n is also the number of the last column.
    const int n = channelCount();
    if (currentColumn == 0 && previousColumn == n && currentRow == 0 && previousRow == tableWidget->rowCount() - 1) {
        // Tab from the last cell of the table wrapped to its first: a new patch.
        on__btnAddPatch_clicked();
    } else if (previousColumn == n && previousRow + 1 < tableWidget->rowCount()) {
        // Tab from the last column lands on the next row's swatch, which cannot be edited, so the
        // current cell moves on to the first value. In RGB, going from row 4, column 3 to row 5,
        // column 0 ends at row 5, column 1.
        selectValueCell(previousRow + 1);
    }
    updateMoveButtons(currentRow);
}

void PatchSetEditorView::on__btnAddPatch_clicked()
{
    if (!m_model)
        return;
    const int index = WorkflowModel::getCurrentColorSpace();
    const int n = channelsOf(index);
    if (n < 3 || n > 8)
        return;
    ZVCT::ColorValue* target = ZVCT::ColorValue::colorValueFactory(engineColorSpace(index));
    if (!target)
        return;
    // White paper: full RGB, no ink.
    target->setCoordinates(QVector<double>(n, n == 3 ? 255.0 : 0.0));
    displayColor(target);
    ZVCT::Patch patch;
    patch.addTargetColor(target);
    QList<ZVCT::Patch>& patches = m_model->patches();
    patches.append(patch);
    setRowHeaderWidth(patches.size());
    storeCorePatches();
    // The signals are cut only while the row is filled. They are back before selectValueCell, so
    // that the move to the new row reaches onCurrentCellChanged and sets the move buttons.
    disconnectTable();
    insertPatchRow(tableWidget->rowCount(), patches.last());
    connectTable();
    emit sgEnableSaveButton(true);
    selectValueCell(tableWidget->rowCount() - 1);
    emit sgUpdateMetaInfo(QString::number(patches.size()));
}

void PatchSetEditorView::on__btnDeletePatch_clicked()
{
    if (!m_model)
        return;
    QList<ZVCT::Patch>& patches = m_model->patches();
    const int row = tableWidget->currentRow();
    // currentRow is -1 when no cell is current; the model's list is left alone then.
    if (row < 0 || row >= patches.size()) {
        updateMoveButtons(0);
        return;
    }
    // The patch and its table row go together, otherwise later edits would reach the wrong patch.
    patches.removeAt(row);
    disconnectTable();
    tableWidget->removeRow(row);
    connectTable();
    // An empty chart cannot be saved; adding a patch or loading a file turns the button on again.
    if (patches.isEmpty())
        emit sgEnableSaveButton(false);
    updateMoveButtons(row);
    emit sgUpdateMetaInfo(QString::number(patches.size()));
}

void PatchSetEditorView::on__btnMoveUp_clicked()
{
    if (!m_model)
        return;
    QList<ZVCT::Patch>& patches = m_model->patches();
    const int row = tableWidget->currentRow();
    if (row < 0 || row >= patches.size()) {
        updateMoveButtons(0);
        return;
    }
    _btnMoveDown->setEnabled(true);
    // The patches are swapped in the model and both rows written anew from it. For row 3, patches
    // 3 and 2 change places, rows 2 and 3 are refilled, and the selection follows the patch to row
    // 2.
    if (row >= 1) {
        patches.swapItemsAt(row, row - 1);
        disconnectTable();
        fillPatchRow(row - 1, patches.at(row - 1));
        fillPatchRow(row, patches.at(row));
        connectTable();
        selectValueCell(row - 1);
        if (row == 1)
            _btnMoveUp->setEnabled(false);
    }
}

void PatchSetEditorView::on__btnMoveDown_clicked()
{
    if (!m_model)
        return;
    QList<ZVCT::Patch>& patches = m_model->patches();
    const int row = tableWidget->currentRow();
    if (row < 0 || row >= patches.size()) {
        updateMoveButtons(0);
        return;
    }
    _btnMoveUp->setEnabled(true);
    if (row < patches.size() - 1) {
        patches.swapItemsAt(row, row + 1);
        disconnectTable();
        fillPatchRow(row + 1, patches.at(row + 1));
        fillPatchRow(row, patches.at(row));
        connectTable();
        selectValueCell(row + 1);
        // The patch has just reached the end: with 5 patches, moving row 3 down puts it in row 4,
        // the last one.
        if (row + 2 == patches.size())
            _btnMoveDown->setEnabled(false);
    }
}

void PatchSetEditorView::on__btnClearPatches_clicked()
{
    if (!m_model)
        return;
    QMessageBox::StandardButton answer;
    {
        // The arrow replaces a wait cursor only while the question is open; the end of the block
        // takes it back.
        OverrideCursor arrow(Qt::ArrowCursor);
        answer = PromptService::information(QApplication::activeWindow(), applicationName(),
            tr("This action will remove all patches from the editor.\nAre you sure you want to proceed?"),
            QMessageBox::Ok | QMessageBox::Cancel);
    }
    if (answer == QMessageBox::Cancel)
        return;
    disconnectTable();
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    connectTable();
    // The list and the "Core" patches are emptied before setupTable, whose move buttons depend on
    // the number of patches.
    m_model->patches().clear();
    m_model->testChartInfo().setPatches(QList<ZVCT::Patch>(), QStringLiteral("Core"));
    emit sgEnableSaveButton(false);
    setupTable(true);
    emit sgUpdateMetaInfo(QString::number(m_model->patches().size()));
}

// ---- the colour space ----

void PatchSetEditorView::fillColorSpaceCombo()
{
    cbColorSpace->clear();
    // Items are added in key order, so an item's position equals its colour-space index, which
    // lets the model's sgColorSpaceChanged use the same slot as the combo box. The item data true
    // marks the entry as one that may be chosen.
    const QMap<int, QString> names = printerTypeNames();
    for (int key = 0; key <= 5; ++key)
        cbColorSpace->addItem(QIcon(), names.value(key), true);
}

void PatchSetEditorView::updateColorSpacePixmap(int index)
{
    static const char* const pictures[] = {
        ":/q5g2style/LandingPage/Colorspace-RGB-93x10.png",
        ":/q5g2style/LandingPage/Colorspace-CMYK-93x10.png",
        ":/q5g2style/LandingPage/Colorspace-CMYK1-93x10.png",
        ":/q5g2style/LandingPage/Colorspace-CMYK12-93x10.png",
        ":/q5g2style/LandingPage/Colorspace-CMYK123-93x10.png",
        ":/q5g2style/LandingPage/Colorspace-CMYK1234-93x10.png",
    };
    // The range is tested before the index reads the array, which has one picture for each of the
    // six spaces.
    if (index < 0 || index > 5)
        return;
    lblColorSpacePixmap->setPixmap(QPixmap(QString::fromLatin1(pictures[index])));
    // The path is kept as a property, since a pixmap does not tell which resource it came from.
    lblColorSpacePixmap->setProperty("picture", QString::fromLatin1(pictures[index]));
}

void PatchSetEditorView::on_cbColorSpace_activated(int index)
{
    if (index < 0 || index >= cbColorSpace->count())
        return;
    // Needed when the call comes from the model, as the box does not show the new space yet. It
    // does not run this slot again, because activated is emitted only for a user's choice.
    cbColorSpace->setCurrentIndex(index);
    if (!cbColorSpace->itemData(index).toBool())
        return;
    // The entry's text is looked up in the names to get the key; a text that is not found leaves
    // key 0, which is RGB.
    const QMap<int, QString> names = printerTypeNames();
    int key = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == cbColorSpace->itemText(index)) {
            key = it.key();
            break;
        }
    }
    onColorSpaceChanged(TestChartColorSpace(key));
}

void PatchSetEditorView::onColorSpaceChanged(TestChartColorSpace colorSpace)
{
    const int index = int(colorSpace);
    // Has to come first, because setupTable further down reads the colour space back from
    // WorkflowModel.
    WorkflowModel::setCurrentWorkflowType(kEditorWorkflow, index);
    updateColorSpacePixmap(index);
    const bool plusN = index > 1;
    // Showing the panel here makes setupTable open ink 1 in it, which is why the background is the
    // picture of ink 1.
    _plusNColorWidget->setVisible(plusN);
    setPanelBackground(_plusNColorWidget, 1, index >= 2);
    for (LockLabel* label : { lblC, lblM, lblY, lblK })
        label->setLocked(index >= 2);
    if (index == 0) {
        for (QLabel* label : { lblR, lblG, lblB })
            label->show();
        for (QLabel* label : { static_cast<QLabel*>(lblC), static_cast<QLabel*>(lblM), static_cast<QLabel*>(lblY),
                 static_cast<QLabel*>(lblK) })
            label->hide();
    } else if (index >= 1) {
        for (QLabel* label : { lblR, lblG, lblB })
            label->hide();
        for (QLabel* label : { static_cast<QLabel*>(lblC), static_cast<QLabel*>(lblM), static_cast<QLabel*>(lblY),
                 static_cast<QLabel*>(lblK) })
            label->show();
    }
    if (index < 0)
        return;
    // The old patches have the channels of the former space, so they go before the table is
    // rebuilt. This also happens when the space stays the same.
    if (m_model)
        m_model->patches().clear();
    setupTable(true);
    emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

void PatchSetEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const int index = WorkflowModel::getCurrentColorSpace();
    // Showing the page runs the full change of colour space, which clears the patches. A chart
    // therefore has to be loaded after the page is shown, not before.
    onColorSpaceChanged(TestChartColorSpace(index));
    // When no entry has exactly this name, the box keeps its current one.
    const int item = cbColorSpace->findText(printerTypeNames().value(index), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        cbColorSpace->setCurrentIndex(item);
    setupTable(true);
    emit sgEnableSaveButton(m_model && !m_model->patches().isEmpty());
}

// ---- files ----

void PatchSetEditorView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != kEditorStep)
        return;
    // CGATS and tab-delimited text share the suffix .txt, so the chosen filter goes along with the
    // path to tell them apart.
    QString selectedFilter;
    const QString path = FileChoiceService::getOpenFileName(this, tr("Select patch set"),
        WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace())),
        tr("Patch sets (*.pxf );;CGATS files (*.txt);;Cxf files (*.cxf);;Portavel XML files (*.xml);;Tab Delimited "
           "Text files (TDT) (*.txt)"),
        &selectedFilter);
    // A cancelled dialog gives an empty path.
    if (!path.isEmpty())
        onPatchSetDropped(path, selectedFilter);
}

void PatchSetEditorView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != kEditorStep || !m_model)
        return;
    const QString title = _titleLabel->text().isEmpty() ? QStringLiteral("My patch set") : _titleLabel->text();
    const QString proposal
        = WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace())) + title
        + QStringLiteral(".pxf");
    // Four of the filters write .txt files, so the path alone does not settle the format and
    // savePatchSet needs the filter as well.
    QString selectedFilter;
    const QString path = FileChoiceService::withFilterSuffix(
        FileChoiceService::getSaveFileName(this, tr("Save patch set"), proposal,
            tr("Patch set files (*.pxf);;Cxf files (*.cxf);;Velquor CGATS(*.txt);;Custom CGATS(*.txt);;Formavex5 "
               "CGATS(*.txt);;Tab Delimited Text files (TDT) (*.txt)"),
            &selectedFilter),
        selectedFilter);
    if (path.isEmpty())
        return;
    bool saved = false;
    {
        // The block ends before a message can appear, so the wait cursor is gone by then.
        OverrideCursor wait(Qt::WaitCursor);
        saved = m_model->savePatchSet(path, selectedFilter);
    }
    if (saved) {
        // completeBaseName removes only the last suffix: "chart.v2.pxf" becomes the heading
        // "chart.v2".
        _titleLabel->setText(QFileInfo(QDir::toNativeSeparators(path)).completeBaseName());
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    } else {
        // The model's own reason is shown when it has one, else the general message.
        const QString refusal = m_model->saveRefusal();
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            refusal.isEmpty() ? tr("Unable to save patch set file.") : refusal);
    }
}

bool PatchSetEditorView::onPatchSetDropped(const QString& path, const QString& selectedFilter)
{
    // Serves the open dialog as well as dropped files. It puts no rows into the table itself;
    // those come through onUpdateView when the model signals it.
    if (!m_model || WorkflowModel::getCurrentWorkflowType() != kEditorWorkflow)
        return false;
    const bool loaded = m_model->loadPatchSetFile(path, selectedFilter);
    if (loaded) {
        // A file that names no patch set (tab-delimited text, a colour file) leaves the heading.
        if (!m_model->title().isEmpty())
            _titleLabel->setText(m_model->title());
        // A refused file leaves the Save button as it was.
        emit sgEnableSaveButton(true);
    } else {
        const QString refusal = m_model->loadRefusal();
        PromptService::warning(QApplication::activeWindow(), applicationName(),
            refusal.isEmpty() ? tr("Cannot load patch set file") : refusal);
    }
    emit sgUpdateMetaInfo(QString::number(m_model->patches().size()));
    return loaded;
}

bool PatchSetEditorView::onProfileDropped(const QString& path)
{
    // The model is tested first, so the SDK is not asked without one. When the SDK says no, the
    // method returns without a message of its own.
    if (!m_model
        || !KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return false;
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        loaded = m_model->loadProfilePatchSet(path);
    }
    if (!loaded) {
        const QString refusal = m_model->loadRefusal();
        PromptService::warning(QApplication::activeWindow(), applicationName(),
            refusal.isEmpty() ? tr("Cannot load patch set from profile.") : refusal);
    }
    emit sgUpdateMetaInfo(QString::number(m_model->patches().size()));
    emit sgEnableSaveButton(loaded);
    return loaded;
}

bool PatchSetEditorView::onLoadInPatchSetEditorPage(const QString& path)
{
    // Upper and lower case count the same: "Press.ICC" is read as a profile. Other files go on as
    // patch sets, with the empty filter that stands for a drop.
    if (path.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive))
        return onProfileDropped(path);
    return onPatchSetDropped(path, QString());
}

// ---- the extra-ink editor ----

void PatchSetEditorView::updateExtraInkButtons(const QList<PlusNColor>& inks)
{
    // All four are hidden first, so that going from CMYK+3 to CMYK+1 leaves only button 1 showing.
    for (int ink = 1; ink <= 4; ++ink)
        inkButton(ink)->hide();
    if (inks.isEmpty())
        return;
    QWidget* window = QApplication::activeWindow();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The colour is computed for the screen of the active window. Without a window, or when its
    // screen is not in the list and indexOf gives -1, screen 0 is used.
    const int screen = window && window->screen() ? qMax(0, screens.indexOf(window->screen())) : 0;
    for (int i = 0; i < inks.size() && i < 4; ++i) {
        ZVGlossyButton* button = inkButton(i + 1);
        button->show();
        button->setText(QString::number(i + 1));
        ZVCT::LabColorValue lab(inks.at(i).lab);
        button->setColor(lab.displayRGB(screen));
    }
    Utilities::processDeviceEvents();
}

void PatchSetEditorView::extraInkButtonClicked(int ink)
{
    setPanelBackground(_plusNColorWidget, ink, true);
    // A click on the ink already being edited stops here, so the values in the panel are not
    // reloaded over the user's changes.
    if (ink == m_currentExtraInk)
        return;
    // The true stores the ink edited so far before the panel turns to the new one.
    selectExtraInk(ink, true);
    inkButton(ink)->setEnabled(true);
}

void PatchSetEditorView::on__5Button_clicked()
{
    // The button's number counts device channels and the argument counts extra inks, so they
    // differ by four here and in the three slots below.
    extraInkButtonClicked(1);
}

void PatchSetEditorView::on__6Button_clicked()
{
    extraInkButtonClicked(2);
}

void PatchSetEditorView::on__7Button_clicked()
{
    extraInkButtonClicked(3);
}

void PatchSetEditorView::on__8Button_clicked()
{
    extraInkButtonClicked(4);
}

void PatchSetEditorView::selectExtraInk(int ink, bool applyPrevious)
{
    if (!m_model)
        return;
    // Has to run before the new ink is set: applyExtraInk stores the panel's values under the old
    // number, then sets the number to 0 and hides the panel. The false keeps the table's rows.
    if (m_currentExtraInk != 0 && applyPrevious)
        applyExtraInk(false);
    m_currentExtraInk = ink;
    PlusNColor color = m_model->plusNColor(ink);
    color.setNumber(ink);
    _plusNColorWidget->show();
    // The sliders' limits hold the values in their ranges.
    _LSlider->setData(qBound(_LSlider->lowerLimit(), float(color.lab.L()), _LSlider->upperLimit()));
    _ASlider->setData(qBound(_ASlider->lowerLimit(), float(color.lab.a()), _ASlider->upperLimit()));
    _BSlider->setData(qBound(_BSlider->lowerLimit(), float(color.lab.b()), _BSlider->upperLimit()));
    _plusNColorNameLineEdit->setText(color.name());
    updateExtraInkSwatch();
    _plusNColorNameLineEdit->selectAll();
    _plusNColorNameLineEdit->setFocus();
    // The drop hint is shown only for an ink that still has its default. It is set after the
    // sliders, because sliderMoved hides it when a slider's value changes.
    const bool hint = m_model->isDefaultPlusNColor(ink);
    dropBoxLabel->setVisible(hint);
    dropIconLabel->setVisible(hint);
}

void PatchSetEditorView::updateExtraInkSwatch()
{
    // The swatch uses whole numbers, cut towards zero: 49.9 counts as 49 and -3.7 as -3. The ink
    // stored by applyExtraInk keeps its decimals.
    const QColor color = KaleonSDKWrapper::instance()->labToSrgbColor(
        std::trunc(_LSlider->data()), std::trunc(_ASlider->data()), std::trunc(_BSlider->data()));
    _colorLabel->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3);").arg(color.red()).arg(color.green()).arg(color.blue()));
    // Paints at once instead of waiting for the event loop, so the swatch keeps up with a slider
    // being dragged.
    _colorLabel->repaint();
}

void PatchSetEditorView::applyExtraInk(bool rebuildTable)
{
    // With number 0 no ink is being edited, so the panel's values belong to nothing.
    if (!m_model || m_currentExtraInk == 0)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // Starts from the stored ink and replaces only what the panel edits, which keeps whatever else
    // the ink holds.
    PlusNColor ink = m_model->plusNColor(m_currentExtraInk);
    ink.setNumber(m_currentExtraInk);
    ink.setName(_plusNColorNameLineEdit->text());
    ink.lab.setL(_LSlider->data());
    ink.lab.setA(_ASlider->data());
    ink.lab.setB(_BSlider->data());
    storeExtraInk(ink);
    // The panel is hidden before setupTable, which would otherwise find it open and select ink 1
    // in it again.
    _plusNColorWidget->hide();
    m_currentExtraInk = 0;
    setupTable(rebuildTable);
    // setupTable(true) has emptied the table. The refill also brings in swatches computed with the
    // changed ink.
    if (rebuildTable)
        refillRows();
}

void PatchSetEditorView::storeExtraInk(const PlusNColor& ink)
{
    ZVCT::LabColorValue lab(ink.lab);
    ZVCT::RgbColorValue rgb;
    // An ink whose colour cannot be converted is logged and not stored; the former one stays in
    // the model.
    if (!lab.convertToSrgb(rgb)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("lab.convertToSrgb(rgb) failed."));
        return;
    }
    const int n = ink.number();
    if (ZVGlossyButton* button = inkButton(n))
        button->setColor(static_cast<QColor>(rgb));
    // The ink has to be stored first, since updateDisplayColors computes the preview profile and
    // the display colours from the model's inks.
    m_model->setPlusNColor(n, ink);
    m_model->updateDisplayColors();
}

void PatchSetEditorView::on__applyButton_clicked()
{
    applyExtraInk(true);
}

void PatchSetEditorView::on__cancelButton_clicked()
{
    // With the number back at 0, a later selectExtraInk does not apply the values left in the
    // panel.
    m_currentExtraInk = 0;
    _plusNColorWidget->hide();
    for (int ink = 1; ink <= 4; ++ink)
        inkButton(ink)->setEnabled(true);
}

void PatchSetEditorView::sliderMoved()
{
    // The user is now mixing a colour by hand, so the hint to drop one is taken away along with
    // the new swatch.
    updateExtraInkSwatch();
    dropBoxLabel->hide();
    dropIconLabel->hide();
}

void PatchSetEditorView::on__LSlider_dataChanged(float)
{
    // The value passed in is not needed here or in the next two slots, because the swatch reads
    // all three sliders.
    sliderMoved();
}

void PatchSetEditorView::on__ASlider_dataChanged(float)
{
    sliderMoved();
}

void PatchSetEditorView::on__BSlider_dataChanged(float)
{
    sliderMoved();
}
