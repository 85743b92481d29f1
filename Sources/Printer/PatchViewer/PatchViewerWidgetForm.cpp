/*
 * Builds the widget tree of the patch viewer panel: a scroll area with foldable sections stacked
 * in one column, most of them with three parallel columns for M0, M1 and M2. The helpers create
 * the repeated pieces, and setupUi() puts them together and stores the pointers that the panel
 * later fills. Object names are functional here, because slots are connected by name and the
 * marker labels are found by name. Texts are set at the end by retranslateUi(), so combo boxes
 * first get empty rows to be named there.
 */
#include "PatchViewerWidgetForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMetaObject>
#include <QSpacerItem>

#include "ChromaticityWidget.h"
#include "SpectralCurvePlot.h"

namespace {

// Indexed like conditions. The names are used twice: inside object names, through named(), and as
// the marker text of the columns.
const char* const kConditionNames[3] = { "M0", "M1", "M2" };
// Style sheet colours for the marker row of a column, in the same order as the names, so a
// condition has the same colour in each section.
const char* const kConditionColours[3] = { "rgb( 255, 0, 0 )", "rgb( 173, 126, 244 )", "rgb( 0, 255, 0 )" };
const char* const kDarkStyle = "background-color: rgb( 80, 80, 80); color:white;border-radius: 3px;";

// The marker labels (bar, name, bar) of each section's columns, for M0, M1, M2.
const char* const kVisualMarkers[3][3] = { { "label_15", "label_16", "label_21" },
    { "label_22", "label_23", "label_24" }, { "label_25", "label_26", "label_27" } };
// The numbers run backwards in this table, but the position counts, not the number: the middle
// entry is the name label, which retranslateUi() looks up and fills.
const char* const kLabMarkers[3][3] = { { "label_30", "label_29", "label_28" }, { "label_33", "label_32", "label_31" },
    { "label_36", "label_35", "label_34" } };
const char* const kXyzMarkers[3][3] = { { "label_37", "label_38", "label_39" }, { "label_40", "label_41", "label_42" },
    { "label_43", "label_44", "label_45" } };
const char* const kDensityMarkers[3][3] = { { "label_55", "label_56", "label_57" },
    { "label_58", "label_59", "label_60" }, { "label_61", "label_62", "label_63" } };

// Puts the condition name into an object name: named("_label%1L_val", 0) gives "_labelM0L_val".
// The index is not checked and must be 0 to 2.
QString named(const char* pattern, int condition)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(kConditionNames[condition]));
}

// The name has to match the slot on_<name>_clicked of the panel, or connectSlotsByName() finds
// nothing to connect. The button starts checked because the section bodies start out shown.
QPushButton* sectionToggle(QWidget* parent, const char* name, int width)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Titled sections use a width of 180. Lab and XYZ use 16, which leaves room for little more
    // than the icon, as a combo box beside it serves as the title.
    button->setFixedSize(width, 24);
    button->setFlat(true);
    button->setCheckable(true);
    button->setChecked(true);
    button->setMouseTracking(true);
    button->setWhatsThis(QStringLiteral("separations"));
    button->setStyleSheet(QStringLiteral("expandablebutton"));
    QIcon icon;
    // The icon is bound to the checked state, so it changes with the toggle and no slot has to
    // swap it.
    icon.addFile(QStringLiteral(":/Expert open.png"), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(QStringLiteral(":/Expert close.png"), QSize(), QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
    return button;
}

QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setMinimumHeight(10);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(QStringLiteral("imageline"));
    return line;
}

// Puts the given widgets in a row and has an expanding spacer push them to the left. The widgets
// already have their parent; the row itself gets an owner when the caller adds it to a layout.
QHBoxLayout* toggleRow(const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// Fixes the width but not the height; the density box sets its height afterwards.
QComboBox* darkCombo(QWidget* parent, const char* name, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(width);
    box->setStyleSheet(QLatin1String(kDarkStyle));
    return box;
}

// The column of one condition: its marker row (bar, name, bar) and a content layout below it.
QWidget* conditionColumn(QWidget* parent, const QString& name, QSize size, int condition, const char* const markers[3],
    QVBoxLayout*& content)
{
    // Parented to the section body, so hiding the body hides the column, while the panel can still
    // hide a single column by itself.
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    column->setFixedSize(size);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* markerRow = new QHBoxLayout;
    // Both bars share this style; the name between them uses the same colour for its text.
    const QString bar = QStringLiteral("background-color: %1;").arg(QLatin1String(kConditionColours[condition]));
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(column);
        label->setObjectName(QLatin1String(markers[i]));
        if (i == 1) {
            label->setMaximumHeight(20);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kConditionColours[condition])));
        } else {
            // Bars are 4 high and the name up to 20, so the vertical centring below places the
            // bars at mid-height of the name.
            label->setFixedHeight(4);
            label->setStyleSheet(bar);
        }
        markerRow->addWidget(label, 0, Qt::AlignVCenter);
    }
    layout->addLayout(markerRow);
    // Handed back through the reference parameter for the caller to fill. The column's layout owns
    // it once it has been added.
    content = new QVBoxLayout;
    layout->addLayout(content);
    return column;
}

// Caption and value label pairs in a grid.
void valueRows(QWidget* parent, QVBoxLayout* content, const QStringList& captionNames, const QStringList& valueNames,
    QLabel** captions, QLabel** values)
{
    // valueNames must be as long as captionNames, and both pointer arrays need room for that many
    // entries: three for Lab and XYZ, four for density. The labels belong to parent; the arrays
    // merely point to them.
    auto* grid = new QGridLayout;
    for (int i = 0; i < captionNames.size(); ++i) {
        captions[i] = new QLabel(parent);
        captions[i]->setObjectName(captionNames[i]);
        values[i] = new QLabel(parent);
        values[i]->setObjectName(valueNames[i]);
        values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(captions[i], i, 0);
        grid->addWidget(values[i], i, 1);
    }
    content->addLayout(grid);
}

// Creates the body a toggle shows and hides. The caller's pointer is set to the new layout as a
// QBoxLayout, so later code can add to it without knowing its direction.
QWidget* sectionBody(QWidget* parent, const char* name, QBoxLayout*& layout, bool horizontal)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QLatin1String(name));
    if (horizontal)
        layout = new QHBoxLayout(body);
    else
        layout = new QVBoxLayout(body);
    // PatchViewerWidget::fitPlot() subtracts these two side margins as 40, so the two places have
    // to change together.
    layout->setContentsMargins(20, 0, 20, 0);
    return body;
}

// Spacers go between the columns and not at the ends. They are layout items, not widgets, so they
// stay when a column is hidden.
void addSpacedColumns(QBoxLayout* layout, QWidget* const columns[3])
{
    for (int c = 0; c < 3; ++c) {
        if (c > 0)
            layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addWidget(columns[c]);
    }
}

} // namespace

namespace Ui {

void PatchViewerWidgetForm::setupUi(QWidget* form)
{
    // A name set by the caller before this point is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PatchViewerWidgetForm"));
    form->resize(387, 1046);

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(form);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setStyleSheet(QStringLiteral("setuppage"));
    // Lets the contents follow the size of the scroll area instead of keeping a size of their own.
    scrollArea->setWidgetResizable(true);
    // Has no parent yet. The scroll area takes it over in setWidget() near the end, and until then
    // its children cannot be found from form.
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setStyleSheet(QStringLiteral("setuppage"));
    verticalLayout_2 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 10, 0, 0);
    // Holds the sections one below the other. It is added to the layout of the contents at the
    // end, but the widgets put into it already have their parent.
    verticalLayout_17 = new QVBoxLayout;
    verticalLayout_17->setObjectName(QStringLiteral("verticalLayout_17"));
    verticalLayout_17->setSpacing(3);
    QWidget* contents = scrollAreaWidgetContents;
    // Reused for one section after another: sectionBody() points it at the new layout, so a
    // section's contents must be added before the next call.
    QBoxLayout* body = nullptr;

    // Target.
    _targetButton = sectionToggle(contents, "_targetButton", 180);
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_50", { _targetButton }));
    _targetWidget = sectionBody(contents, "_targetWidget", body, true);
    _widgetLabM0_2 = new QWidget(_targetWidget);
    _widgetLabM0_2->setObjectName(QStringLiteral("_widgetLabM0_2"));
    // Holder and label have the same fixed size, so the label covers the holder without a layout.
    _widgetLabM0_2->setFixedSize(100, 100);
    _targetColorLabel = new QLabel(_widgetLabM0_2);
    _targetColorLabel->setObjectName(QStringLiteral("_targetColorLabel"));
    _targetColorLabel->setFixedSize(100, 100);
    // Starting colour; updateTargetValues() replaces it once a patch with a target is shown.
    _targetColorLabel->setStyleSheet(QStringLiteral("background-color: rgb( 250, 250, 245 )"));
    body->addWidget(_widgetLabM0_2);
    // Pointers to the member pointers, so one loop can create and assign both columns.
    QWidget** targetColumns[2] = { &_widgetTarget1, &_widgetTarget2 };
    for (int t = 0; t < 2; ++t) {
        *targetColumns[t] = new QWidget(_targetWidget);
        QWidget* column = *targetColumns[t];
        column->setObjectName(QStringLiteral("_widgetTarget%1").arg(t + 1));
        column->setFixedSize(100, 100);
        auto* grid = new QGridLayout(column);
        grid->setObjectName(QStringLiteral("gridLayout_%1").arg(t + 7));
        for (int r = 0; r < 4; ++r) {
            // Column 0 takes channels 0 to 3 and column 1 takes 4 to 7. With t = 1 and r = 2 the
            // channel is 6 and the label is named "_label7Color", as the names count from 1.
            const int channel = 4 * t + r;
            targetCaption[channel] = new QLabel(column);
            targetCaption[channel]->setObjectName(QStringLiteral("_label%1Color").arg(channel + 1));
            targetValue[channel] = new QLabel(column);
            targetValue[channel]->setObjectName(QStringLiteral("_label%1Color_val").arg(channel + 1));
            targetValue[channel]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(targetCaption[channel], r, 0);
            grid->addWidget(targetValue[channel], r, 1);
        }
        // Added before the first column as well, since the colour swatch stands to its left.
        body->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        body->addWidget(column);
    }
    verticalLayout_17->addWidget(_targetWidget);
    _lineTarget = separator(contents, "_lineTarget");
    verticalLayout_17->addWidget(_lineTarget);

    // Identity.
    auto* verticalLayout_4 = new QVBoxLayout;
    // This block has no toggle, and updateSections() does not list it, so the identity stays
    // visible whatever the patch holds.
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(10);
    verticalLayout_4->setContentsMargins(20, 5, 20, 5);
    for (QLabel** label : { &_sampleLabel, &_locationLabel }) {
        *label = new QLabel(contents);
        (*label)->setMinimumHeight(24);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setStyleSheet(QStringLiteral("background-color:grey;color:white;border-radius: 4px;"));
        verticalLayout_4->addWidget(*label);
    }
    // Named after the loop because the two names differ while the rest of the setup is shared.
    _sampleLabel->setObjectName(QStringLiteral("_sampleLabel"));
    _locationLabel->setObjectName(QStringLiteral("_locationLabel"));
    verticalLayout_17->addLayout(verticalLayout_4);
    _lineInfo = separator(contents, "_lineInfo");
    verticalLayout_17->addWidget(_lineInfo);

    // Sample visualisation.
    _sampleVisualizationButton = sectionToggle(contents, "_sampleVisualizationButton", 180);
    // font() gives the current font; a changed copy has to be set back to take effect.
    QFont normalWeight = _sampleVisualizationButton->font();
    normalWeight.setBold(false);
    _sampleVisualizationButton->setFont(normalWeight);
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_41", { _sampleVisualizationButton }));
    _sampleVisualizationWidget = sectionBody(contents, "_sampleVisualizationWidget", body, true);
    _sampleVisualizationWidget->setMaximumHeight(250);
    // Starting colours until writeLab() sets the swatches from measured values.
    static const char* const swatchStyles[3] = { "background-color: rgb( 250, 250, 245 )",
        "background-color: rgb( 240, 250, 255 )", "background-color: rgb( 255, 240, 255 )" };
    // Collects the columns of one section for addSpacedColumns(). Lab and density overwrite and
    // reuse it; the XYZ section stacks its columns and does without.
    QWidget* columns[3];
    for (int c = 0; c < 3; ++c) {
        QVBoxLayout* content = nullptr;
        Condition& condition = conditions[c];
        condition._widgetVisualSample = conditionColumn(_sampleVisualizationWidget, named("_widgetVisualSample%1", c),
            QSize(100, 100), c, kVisualMarkers[c], content);
        condition._visualLabel = new QLabel(condition._widgetVisualSample);
        condition._visualLabel->setObjectName(named("_visualLabel%1", c));
        condition._visualLabel->setFixedWidth(100);
        // Fits into the fixed column height of 100: 20 for the name, 2 for spacing and 70 for the
        // swatch make 92.
        condition._visualLabel->setMinimumHeight(70);
        condition._visualLabel->setMaximumHeight(c == 1 ? 1000 : 100);
        condition._visualLabel->setStyleSheet(QLatin1String(swatchStyles[c]));
        content->addWidget(condition._visualLabel);
        columns[c] = condition._widgetVisualSample;
    }
    addSpacedColumns(body, columns);
    verticalLayout_17->addWidget(_sampleVisualizationWidget);
    _lineSampleVisualization = separator(contents, "_lineSampleVisualization");
    verticalLayout_17->addWidget(_lineSampleVisualization);

    // Reflectance.
    _reflectanceButton = sectionToggle(contents, "_reflectanceButton", 180);
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_49", { _reflectanceButton }));
    _spectralWidget = sectionBody(contents, "_spectralWidget", body, false);
    body->setObjectName(QStringLiteral("verticalLayout_3"));
    // The leading :: selects the global class from inside namespace Ui.
    _spectralCurvePlot = new ::SpectralCurvePlot(_spectralWidget);
    _spectralCurvePlot->setObjectName(QStringLiteral("_spectralCurvePlot"));
    // A lower limit; fitPlot() sets the actual size from the section.
    _spectralCurvePlot->setMinimumSize(200, 200);
    _spectralCurvePlot->setFont(QFont(QStringLiteral("Arial"), 12));
    _spectralCurvePlot->setStyleSheet(QStringLiteral("color: white; background-color: rgb( 20,20,20);"));
    _spectralCurvePlot->setFrameShape(QFrame::NoFrame);
    body->addWidget(_spectralCurvePlot);
    verticalLayout_17->addWidget(_spectralWidget);
    _lineReflectance = separator(contents, "_lineReflectance");
    verticalLayout_17->addWidget(_lineReflectance);

    // CIE Lab.
    _cieLabButton = sectionToggle(contents, "_cieLabButton", 16);
    _cbLabLch = darkCombo(contents, "_cbLabLch", 156);
    // Two empty rows, named by retranslateUi(), whose setItemText() needs the rows to exist. Row 0
    // means Lab and row 1 LCh for writeLab(), so their order is fixed.
    _cbLabLch->addItem(QString());
    _cbLabLch->addItem(QString());
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_43", { _cieLabButton, _cbLabLch }));
    _cieLabWidget = sectionBody(contents, "_cieLabWidget", body, false);
    auto* labColumns = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        QVBoxLayout* content = nullptr;
        Condition& condition = conditions[c];
        condition._widgetLab
            = conditionColumn(_cieLabWidget, named("_widgetLab%1", c), QSize(100, 100), c, kLabMarkers[c], content);
        // The order L, a, b becomes the index 0 to 2 under which writeLab() addresses the labels,
        // also when they show L, c, h.
        valueRows(condition._widgetLab, content,
            { named("_label%1L", c), named("_label%1a", c), named("_label%1b", c) },
            { named("_label%1L_val", c), named("_label%1a_val", c), named("_label%1b_val", c) }, condition.labCaption,
            condition.labValue);
        columns[c] = condition._widgetLab;
    }
    addSpacedColumns(labColumns, columns);
    body->addLayout(labColumns);
    // The illuminant and observer rows are inside the Lab body and fold away with it, although
    // they also affect the XYZ values.
    _label_Illuminant = new QLabel(_cieLabWidget);
    _label_Illuminant->setObjectName(QStringLiteral("_label_Illuminant"));
    _label_Illuminant->setFixedWidth(160);
    _label_Illuminant->setMinimumHeight(24);
    // Left without rows here; the panel's constructor fills it from the lighting model.
    _cbCieIlluminants = new QComboBox(_cieLabWidget);
    _cbCieIlluminants->setObjectName(QStringLiteral("_cbCieIlluminants"));
    _cbCieIlluminants->setMinimumSize(160, 22);
    _cbCieIlluminants->setMaximumSize(400, 22);
    _cbCieIlluminants->setWhatsThis(QStringLiteral("cieilluminant"));
    _cbCieIlluminants->setMouseTracking(true);
    auto* horizontalLayout_45 = new QHBoxLayout;
    horizontalLayout_45->setObjectName(QStringLiteral("horizontalLayout_45"));
    horizontalLayout_45->addWidget(_label_Illuminant);
    horizontalLayout_45->addWidget(_cbCieIlluminants);
    body->addLayout(horizontalLayout_45);
    _label_Observer = new QLabel(_cieLabWidget);
    _label_Observer->setObjectName(QStringLiteral("_label_Observer"));
    _label_Observer->setFixedWidth(160);
    _label_Observer->setMinimumHeight(24);
    _label_Observer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _cbCieObservers = new QComboBox(_cieLabWidget);
    _cbCieObservers->setObjectName(QStringLiteral("_cbCieObservers"));
    _cbCieObservers->setFixedSize(80, 22);
    _cbCieObservers->setWhatsThis(QStringLiteral("cieilluminant"));
    _cbCieObservers->setMouseTracking(true);
    // Rows for the two observers. The panel's slot treats row 1 as the second observer, so they
    // must not be swapped.
    _cbCieObservers->addItem(QString());
    _cbCieObservers->addItem(QString());
    auto* horizontalLayout_46 = new QHBoxLayout;
    horizontalLayout_46->setObjectName(QStringLiteral("horizontalLayout_46"));
    horizontalLayout_46->addWidget(_label_Observer);
    horizontalLayout_46->addWidget(_cbCieObservers);
    horizontalLayout_46->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    body->addLayout(horizontalLayout_46);
    verticalLayout_17->addWidget(_cieLabWidget);
    _lineLab = separator(contents, "_lineLab");
    verticalLayout_17->addWidget(_lineLab);

    // CIE XYZ: the diagram at the left, the columns one above the other at its right.
    _cieXYZButton = sectionToggle(contents, "_cieXYZButton", 16);
    _cbXYZxyY = darkCombo(contents, "_cbXYZxyY", 156);
    _cbXYZxyY->addItem(QString());
    _cbXYZxyY->addItem(QString());
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_47", { _cieXYZButton, _cbXYZxyY }));
    // Not made by sectionBody(): the left margin of 20 comes from the layout around the diagram,
    // so the body itself has 0 on that side.
    _cieXYZWidget = new QWidget(contents);
    _cieXYZWidget->setObjectName(QStringLiteral("_cieXYZWidget"));
    auto* xyzBody = new QHBoxLayout(_cieXYZWidget);
    xyzBody->setContentsMargins(0, 0, 20, 0);
    auto* verticalLayout_37 = new QVBoxLayout;
    verticalLayout_37->setObjectName(QStringLiteral("verticalLayout_37"));
    verticalLayout_37->setContentsMargins(20, 10, 20, 10);
    _chromaticityWidget = new ::ChromaticityWidget(_cieXYZWidget);
    _chromaticityWidget->setObjectName(QStringLiteral("_chromaticityWidget"));
    _chromaticityWidget->setMinimumSize(100, 200);
    verticalLayout_37->addWidget(_chromaticityWidget);
    // The stretch of 1 gives spare width to the diagram, as the value columns are fixed at 100.
    xyzBody->addLayout(verticalLayout_37, 1);
    auto* verticalLayout_8 = new QVBoxLayout;
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout_8->setSpacing(5);
    for (int c = 0; c < 3; ++c) {
        QVBoxLayout* content = nullptr;
        Condition& condition = conditions[c];
        condition._widgetXxz
            = conditionColumn(_cieXYZWidget, named("_widgetXxz%1", c), QSize(100, 100), c, kXyzMarkers[c], content);
        valueRows(condition._widgetXxz, content,
            { named("_label%1X", c), named("_label%1Y", c), named("_label%1Z", c) },
            { named("_label%1X_val", c), named("_label%1Y_val", c), named("_label%1Z_val", c) }, condition.xyzCaption,
            condition.xyzValue);
        // Expands vertically because the columns are stacked here, which spreads them over the
        // height of the diagram.
        if (c > 0)
            verticalLayout_8->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        verticalLayout_8->addWidget(condition._widgetXxz);
    }
    xyzBody->addLayout(verticalLayout_8);
    verticalLayout_17->addWidget(_cieXYZWidget);
    _lineXYZ = separator(contents, "_lineXYZ");
    verticalLayout_17->addWidget(_lineXYZ);

    // Density.
    _densityButton = sectionToggle(contents, "_densityButton", 180);
    verticalLayout_17->addLayout(toggleRow("horizontalLayout_51", { _densityButton }));
    _densityWidget = sectionBody(contents, "_densityWidget", body, false);
    auto* densityColumns = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        QVBoxLayout* content = nullptr;
        Condition& condition = conditions[c];
        // 20 higher than the other columns, as it holds four rows instead of three.
        condition._widgetDensity = conditionColumn(
            _densityWidget, named("_widgetDensity%1", c), QSize(100, 120), c, kDensityMarkers[c], content);
        // The index order is the one writeDensities() uses: row 0 shows the visual density, and
        // the RED, GREEN and BLUE rows show C, M and Y.
        valueRows(condition._widgetDensity, content,
            { named("_label%1VISUAL", c), named("_label%1RED", c), named("_label%1GREEN", c),
                named("_label%1BLUE", c) },
            { named("_label%1VISUAL_val", c), named("_label%1RED_val", c), named("_label%1GREEN_val", c),
                named("_label%1BLUE_val", c) },
            condition.densityCaption, condition.densityValue);
        columns[c] = condition._widgetDensity;
    }
    addSpacedColumns(densityColumns, columns);
    body->addLayout(densityColumns);
    _lblDensityStandard = new QLabel(_densityWidget);
    _lblDensityStandard->setObjectName(QStringLiteral("_lblDensityStandard"));
    _lblDensityStandard->setMinimumHeight(24);
    _cbDensityStandards = darkCombo(_densityWidget, "_cbDensityStandards", 120);
    _cbDensityStandards->setFixedHeight(22);
    QFont small = _cbDensityStandards->font();
    small.setPointSize(8);
    small.setBold(false);
    _cbDensityStandards->setFont(small);
    _cbDensityStandards->setWhatsThis(QStringLiteral("cieilluminant"));
    _cbDensityStandards->setMouseTracking(true);
    // One empty row for each of the seven names in retranslateUi(). The panel's constructor clears
    // them later and enters the names from its own table.
    for (int i = 0; i < 7; ++i)
        _cbDensityStandards->addItem(QString());
    _checkBoxMinusPaper = new QCheckBox(_densityWidget);
    _checkBoxMinusPaper->setObjectName(QStringLiteral("_checkBoxMinusPaper"));
    // Puts the box to the right of its text.
    _checkBoxMinusPaper->setLayoutDirection(Qt::RightToLeft);
    auto* horizontalLayout_48 = new QHBoxLayout;
    horizontalLayout_48->setObjectName(QStringLiteral("horizontalLayout_48"));
    horizontalLayout_48->addWidget(_lblDensityStandard);
    horizontalLayout_48->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_48->addWidget(_cbDensityStandards);
    horizontalLayout_48->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_48->addWidget(_checkBoxMinusPaper);
    body->addLayout(horizontalLayout_48);
    verticalLayout_17->addWidget(_densityWidget);
    _lineDensity = separator(contents, "_lineDensity");
    verticalLayout_17->addWidget(_lineDensity);

    verticalLayout_2->addLayout(verticalLayout_17);
    // Takes up the free height, so the sections stay at the top when some are hidden.
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Has to come before retranslateUi() and connectSlotsByName(), since both search the children
    // of form and the contents become part of it here.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    retranslateUi(form);
    _cbDensityStandards->setCurrentIndex(0);
    // Connects slots named on_<object>_<signal> to the children of form, so it needs the finished
    // tree with its names. Renaming a widget without its slot breaks the connection at run time,
    // not at compile time.
    QMetaObject::connectSlotsByName(form);
}

// Sets the texts to their initial state, including captions that depend on the shown patch or
// notation. After a call with a patch on display, setPatch() has to run again to bring back its
// texts.
void PatchViewerWidgetForm::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("PatchViewerWidgetForm", text); };
    form->setWindowTitle(tr("Form"));
    _targetButton->setText(tr("CMYK"));
    _sampleVisualizationButton->setText(tr("Sample Visualization"));
    _reflectanceButton->setText(tr("Reflectance"));
    _densityButton->setText(tr("Density"));
    static const char* const targetCaptions[8] = { "C:", "M:", "Y:", "K:", "5:", "6:", "7:", "8:" };
    for (int i = 0; i < 8; ++i)
        targetCaption[i]->setText(tr(targetCaptions[i]));
    _sampleLabel->setText(tr("ID:         Name:"));
    _locationLabel->setText(tr("Row:            Column:          Page:"));
    _cbLabLch->setItemText(0, tr("CIE Lab"));
    _cbLabLch->setItemText(1, tr("CIE Lch"));
    _label_Illuminant->setText(tr("CIE Standard Illuminant:"));
    _label_Observer->setText(tr("CIE Standard Observer :"));
    _cbCieObservers->setItemText(0, tr("2\u00b0"));
    // The trailing space is part of the lookup key, so removing it here would miss an existing
    // translation.
    _cbCieObservers->setItemText(1, tr("10\u00b0 "));
    _cbXYZxyY->setItemText(0, tr("CIE XYZ"));
    _cbXYZxyY->setItemText(1, tr("CIE xyY"));
    _lblDensityStandard->setText(tr("Standard:"));
    static const char* const formStandards[7] = { "T", "A", "E", "M", "Visual", "Type 1", "Type 2" };
    for (int i = 0; i < 7; ++i)
        _cbDensityStandards->setItemText(i, tr(formStandards[i]));
    _checkBoxMinusPaper->setText(tr("Minus Paper"));
    static const char* const labCaptions[3] = { "L:", "a:", "b:" };
    static const char* const xyzCaptions[3] = { "X:", "Y:", "Z:" };
    static const char* const densityCaptions[4] = { "Visual:", "C:", "M:", "Y:" };
    for (Condition& condition : conditions) {
        for (int i = 0; i < 3; ++i) {
            condition.labCaption[i]->setText(tr(labCaptions[i]));
            condition.xyzCaption[i]->setText(tr(xyzCaptions[i]));
        }
        for (int i = 0; i < 4; ++i) {
            condition.densityCaption[i]->setText(tr(densityCaptions[i]));
            // Gives the density rows a value before the first patch; Lab and XYZ values start
            // empty.
            condition.densityValue[i]->setText(tr("0.00"));
        }
    }
    // The marker labels have no member pointers, so the middle one of each triple is looked up by
    // its object name: four tables and three conditions make twelve labels.
    for (int c = 0; c < 3; ++c)
        for (const char* const* markers : { kVisualMarkers[c], kLabMarkers[c], kXyzMarkers[c], kDensityMarkers[c] })
            if (auto* name = form->findChild<QLabel*>(QLatin1String(markers[1])))
                name->setText(tr(kConditionNames[c]));
}

} // namespace Ui
