// The form of the patch viewer panel: the widget tree with its object names, laid out as the
// designer would, and its translatable texts (context "PatchViewerWidgetForm").
#ifndef VELQUOR_PATCHVIEWERWIDGETFORM_H
#define VELQUOR_PATCHVIEWERWIDGETFORM_H

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

// Declared at global scope so that the members written with a leading :: name these classes and
// not ones inside namespace Ui. Only pointers to them are stored here, so the full definitions are
// not needed.
class ChromaticityWidget;
class SpectralCurvePlot;

namespace Ui {

// Every pointer starts null, so none may be dereferenced before it has been assigned. The class
// has no destructor of its own, and destroying the form deletes no widget.
class PatchViewerWidgetForm {
public:
    // Per condition M0, M1, M2 (index 0, 1, 2).
    struct Condition {
        QWidget* _widgetVisualSample = nullptr;
        QLabel* _visualLabel = nullptr;
        QWidget* _widgetLab = nullptr;
        // The same labels serve both Lab and LCh. With LCh chosen, the second and third captions
        // read "c:" and "h:".
        QLabel* labCaption[3] = {}; // L, a, b
        QLabel* labValue[3] = {};
        QWidget* _widgetXxz = nullptr;
        // In xyY mode these captions are reused in the order x, y, Y, so the luminance moves from
        // the second slot to the third.
        QLabel* xyzCaption[3] = {}; // X, Y, Z
        QLabel* xyzValue[3] = {};
        QWidget* _widgetDensity = nullptr;
        // A "Type" standard has one density, so just the first slot carries text, for example
        // "Type 2:", and the other three are blank.
        QLabel* densityCaption[4] = {}; // VISUAL, RED, GREEN, BLUE
        QLabel* densityValue[4] = {};
    };

    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_17 = nullptr;

    QPushButton* _targetButton = nullptr;
    QWidget* _targetWidget = nullptr;
    QFrame* _lineTarget = nullptr;
    QWidget* _widgetLabM0_2 = nullptr;
    QLabel* _targetColorLabel = nullptr;
    QWidget* _widgetTarget1 = nullptr;
    QWidget* _widgetTarget2 = nullptr;
    // Index i belongs to the object name numbered i + 1. Slots beyond the patch's channel count
    // hold empty text: an RGB target fills 0 to 2.
    QLabel* targetCaption[8] = {}; // _label1Color .. _label8Color
    QLabel* targetValue[8] = {}; // _label1Color_val .. _label8Color_val

    QLabel* _sampleLabel = nullptr;
    QLabel* _locationLabel = nullptr;
    QFrame* _lineInfo = nullptr;

    QPushButton* _sampleVisualizationButton = nullptr;
    QWidget* _sampleVisualizationWidget = nullptr;
    QFrame* _lineSampleVisualization = nullptr;

    QPushButton* _reflectanceButton = nullptr;
    QWidget* _spectralWidget = nullptr;
    ::SpectralCurvePlot* _spectralCurvePlot = nullptr;
    QFrame* _lineReflectance = nullptr;

    QPushButton* _cieLabButton = nullptr;
    QComboBox* _cbLabLch = nullptr;
    QWidget* _cieLabWidget = nullptr;
    QLabel* _label_Illuminant = nullptr;
    QComboBox* _cbCieIlluminants = nullptr;
    QLabel* _label_Observer = nullptr;
    QComboBox* _cbCieObservers = nullptr;
    QFrame* _lineLab = nullptr;

    QPushButton* _cieXYZButton = nullptr;
    QComboBox* _cbXYZxyY = nullptr;
    QWidget* _cieXYZWidget = nullptr;
    ::ChromaticityWidget* _chromaticityWidget = nullptr;
    QFrame* _lineXYZ = nullptr;

    QPushButton* _densityButton = nullptr;
    QWidget* _densityWidget = nullptr;
    QLabel* _lblDensityStandard = nullptr;
    QComboBox* _cbDensityStandards = nullptr;
    QCheckBox* _checkBoxMinusPaper = nullptr;
    QFrame* _lineDensity = nullptr;

    Condition conditions[3];

    // The object names are part of the contract, because the tests look widgets up by name as well
    // as through these members.
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

#endif
