// The designer form "patchSetForm" of the printer patch-set page, built in code: the widgets
// carry the object names that the page's slots are connected by.
#ifndef VELQUOR_PATCHSETFORM_H
#define VELQUOR_PATCHSETFORM_H

#include <QCoreApplication>

class BrenloStyleSliderWidget;
class DropAreaWidget;
class LockLabel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class ReflectionContainerWidget;
class ZVGlossyButton;
class ZVShrinkWidget;
class ColorChartView;

// Holds raw pointers that stay null until setupUi has run. PatchSetView allocates one form, runs
// setupUi on itself and then lets Qt connect slots by object name, so "_allBtn" pairs with
// on__allBtn_clicked and renaming one side alone breaks the pairing without a compile error.
// Deleting the form frees no widget.
class PatchSetForm {
    // Gives this class, which is not a QObject, its own tr(). The context string is the key in the
    // translation files, so changing it loses the existing translations.
    Q_DECLARE_TR_FUNCTIONS(patchSetForm)
public:
    // Builds every widget into page; connects nothing.
    void setupUi(QWidget* page);

    QWidget* _controlWidget = nullptr;
    QLabel* label_7 = nullptr;
    QLabel* _patchSetLabel = nullptr;

    QWidget* sourceProfileWidget = nullptr;
    QFrame* line_15 = nullptr;
    QLabel* label_9 = nullptr;
    QLabel* label_8 = nullptr;
    // Row 0 is a prompt, not a profile. The rows after it show a file name and carry the native
    // path as item data.
    QComboBox* cbSourceProfiles = nullptr;

    QWidget* _colorSpaceIndicatorWidget = nullptr;
    QFrame* line = nullptr;
    QLabel* _inkSetupLabel = nullptr;
    ZVShrinkWidget* _inkSetupWidget = nullptr;
    QLabel* lblR = nullptr;
    QLabel* lblG = nullptr;
    QLabel* lblB = nullptr;
    LockLabel* lblC = nullptr;
    LockLabel* lblM = nullptr;
    LockLabel* lblY = nullptr;
    LockLabel* lblK = nullptr;
    ZVGlossyButton* _5Button = nullptr;
    ZVGlossyButton* _6Button = nullptr;
    ZVGlossyButton* _7Button = nullptr;
    ZVGlossyButton* _8Button = nullptr;
    // Starts hidden. It appears for workflow types 6 and 8 when the colour space number is 2 or
    // higher.
    ZVShrinkWidget* _plusNColorWidget = nullptr;
    QWidget* colorLabelWidget = nullptr;
    QLabel* _colorLabel = nullptr;
    QLabel* dropIconLabel = nullptr;
    DropAreaWidget* dropAreaWidget = nullptr;
    QLabel* dropBoxLabel = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* _plusNColorNameLineEdit = nullptr;
    QLabel* label_14 = nullptr;
    BrenloStyleSliderWidget* _LSlider = nullptr;
    QLabel* label_15 = nullptr;
    BrenloStyleSliderWidget* _ASlider = nullptr;
    QLabel* label_3 = nullptr;
    BrenloStyleSliderWidget* _BSlider = nullptr;
    QPushButton* _applyButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QFrame* lineInkSetup = nullptr;

    QPushButton* _numberOfPatchesButton = nullptr;
    // Stands in for the section body: it shows the count while _numberOfPatchesWidget is
    // collapsed.
    QLabel* _lblNumberOfPatches = nullptr;
    ZVShrinkWidget* _numberOfPatchesWidget = nullptr;
    QLabel* _numberOfPatchesLabel = nullptr;
    // Serves two meanings: the number of generated patches or, for workflow type 9, the number of
    // steps per channel. onColorSpaceChanged swaps its limits and help key to match.
    BrenloStyleSliderWidget* _numberPatchesZid = nullptr;
    QLabel* _numberOfPatchesLabel_2 = nullptr;
    QLabel* _totalNumberOfStepsLabel = nullptr;
    QLabel* _patchAmountWarningIcon = nullptr;
    QLabel* _patchAmountWarningLabel = nullptr;
    QLabel* scramblePathchesLabel = nullptr;
    QCheckBox* _scrambleCheckBox = nullptr;
    QLabel* _darkLightRatioLabel = nullptr;
    // Runs from -50 to 50, while the model's ratio is 50 higher: a ratio of 50 is shown as 0.
    BrenloStyleSliderWidget* _darkLightRatioZid = nullptr;
    QFrame* lineGeneric = nullptr;

    QPushButton* _additionalPatchesButton = nullptr;
    QLabel* _lblSpotColorTotal = nullptr;
    ZVShrinkWidget* _additionalPatchesWidget = nullptr;
    QLabel* _spotColorLabel = nullptr;
    BrenloStyleSliderWidget* _spotColorSlider = nullptr;
    QFrame* lineOptimization = nullptr;

    QPushButton* _patchesFromImageBtn = nullptr;
    QLabel* _lblImageColorTotal = nullptr;
    QWidget* _patchesFromImageWidget = nullptr;
    QLabel* _imagesLabel = nullptr;
    BrenloStyleSliderWidget* _imagesSlider = nullptr;

    QPushButton* _inkLimitingButton = nullptr;
    ZVShrinkWidget* _inkLimitingWidget = nullptr;
    QLabel* _inkLimitingLabel = nullptr;
    // The upper limit depends on the colour space, the lower one is 120.
    BrenloStyleSliderWidget* _inkLimitingZid = nullptr;
    QFrame* lineInkLimiting = nullptr;

    QPushButton* _linearizationButton = nullptr;
    ZVShrinkWidget* _linearizationWidget = nullptr;
    QLabel* _linearizationLabel = nullptr;
    // Row 0 is "None"; the other rows are file names without the .rxf ending, which is the form
    // the model's value is matched against.
    QComboBox* _linearizationComboBox = nullptr;
    QFrame* lineLinearization = nullptr;

    QWidget* _colorChartWidget = nullptr;
    QWidget* _selectorWidget = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QPushButton* _allBtn = nullptr;
    QPushButton* _genBtn = nullptr;
    QPushButton* _spotBtn = nullptr;
    QPushButton* _imgBtn = nullptr;
    QWidget* _displayWidget = nullptr;
    ReflectionContainerWidget* _reflectionContainerWidget = nullptr;
    // PatchSetView inserts two chart views in front of the pages built here, so find a page by
    // indexOf and not by a fixed number.
    QStackedWidget* _stackWidget = nullptr;

    QWidget* _spotPage = nullptr;
    DropAreaWidget* _spotDropAreaWidget = nullptr;
    // Switches between the drop hint and the chart of dropped colours.
    QStackedWidget* _spotStackWidget = nullptr;
    QWidget* _spotDropHint = nullptr;
    QWidget* _spotDropDisplay = nullptr;
    ColorChartView* _spotPatchView = nullptr;
    QPushButton* _loadSpotBtn = nullptr;
    QPushButton* _removeSpotBtn = nullptr;

    QWidget* _imgPage = nullptr;
    DropAreaWidget* _imgDropAreaWidget = nullptr;
    QStackedWidget* _imgStackWidget = nullptr;
    QWidget* _imgDropHint = nullptr;
    QWidget* _imgDropDisplay = nullptr;
    QLabel* _imgFilenameLbl = nullptr;
    QGraphicsView* _imgImageView = nullptr;
    QGraphicsView* _imgPatchView = nullptr;
    QPushButton* _loadImgBtn = nullptr;
    QPushButton* _removeImgBtn = nullptr;
};

#endif
