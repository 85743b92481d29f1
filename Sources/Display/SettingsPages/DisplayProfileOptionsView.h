// The display settings step's page (steps 16 and 21): the display, preset, RGB primaries, white
// point, luminance, tone curve, contrast or black point, flare and ambient-light switches, with
// the chromaticity diagram or an instrument's single-measurement page beside them. Every value
// lives in the options record, reached through the model.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSVIEW_H
#define VELQUOR_DISPLAYPROFILEOPTIONSVIEW_H

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "DisplayEntry.h"
#include "DisplayPatchMeasureDelegate.h"
#include "WorkflowTypes.h"

class ConfirmationMessage;
class DeviceDisplayMeasurementBase;
class DeviceSettings;
class DisplayProfileOptionsModel;
class QScreen;
class QTimer;
namespace Ui {
class DisplayProfileOptionsForm;
}
namespace ZVCT {
class MeasuredColorValue;
}

// Slots named on_, then a widget's object name, then a signal, are wired by Qt's
// connectSlotsByName, which setupUi calls. Renaming a widget in the form or a slot here breaks
// that link without a compile error. Slots with other names need an explicit connect.
class DisplayProfileOptionsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayProfileOptionsView(DisplayProfileOptionsModel* model, QWidget* parent = nullptr);
    // Defined out of line because m_ui and m_confirmation are unique_ptrs to types that are only
    // forward-declared here, and deleting them needs the complete types.
    ~DisplayProfileOptionsView() override;

    DisplayProfileOptionsModel* model() const { return m_model; }
    // The settings name the page shows.
    QString pageTitle() const { return m_titleString; }
    Ui::DisplayProfileOptionsForm* ui() const { return m_ui.get(); }
    DeviceDisplayMeasurementBase* hostedMeasurement() const { return m_measurementPage; }
    // How often the primaries editor's announcement ran the colour-space slot.
    int customColorSpacePasses() const { return m_customColorSpacePasses; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableSaveButton(bool enable);
    void sgMeasurementInProgress(bool inProgress);
    // The main window's moves, passed on to the page's measuring windows.
    void sgMoveMainFrame();

public slots:
    void onSetDisplaySettingsTitleString(const QString& title);
    void onDisplayProfileOptionsDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayProfileOptionsPage(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView();
    void onMoveMainFrame();
    void onWorkflowChanged(eWorkflowType workflow);
    void resetDisplayMeasurementInfo();
    void onUpdateWhitePoints(eWorkflowType workflow);
    void onUpdateLuminanceComboBox(bool hasMeasurement);
    void onUpdateAmbientFilenames();
    void onWhitePointMeasured(double x, double y);
    void onLuminanceMeasured(double Y);
    void onShoeSoleViewChanged(bool isUPrimeVPrime);
    // The argument is a non-const reference to the sender's own object. Qt cannot queue such an
    // argument, so the signal has to reach this slot through a direct connection, in the thread
    // that emits it.
    void onKeepMeasuredBlackLuminance(ZVCT::MeasuredColorValue& measurement);
    void onKeepWhitePointMeasurement(ZVCT::MeasuredColorValue& measurement);
    void onKeepWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measurement);
    void onSavedMeasurements(const QString& fileName, bool isWhite);
    void onCancelled(bool isWhite);
    void onDeviceOnline(bool online);
    void on_multiDisplayWidget_displaySelected(DisplayEntry display);
    void on_multiDisplayWidget_noDisplaysFound();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Qt delivers a drop only if the widget accepts drops and the drag was accepted first, so this
    // handler and dropEvent work as a pair.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Qt also sends show and hide events when the window system restores or minimises the window,
    // so this handler and hideEvent can run without a change of step.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    // The QString parameter selects the text overload of activated. It fires when the user picks
    // an entry, even the current one, and not when code calls setCurrentIndex.
    void on_whitePointComboBox_activated(const QString& text);
    // Wiring by name compares signatures, so the parameter has to stay the same type as the one in
    // the widget's dataChanged signal; a double here would not match a float there.
    void on_colorTempSliderBss_dataChanged(float value);
    void on_xBss_dataChanged(float value);
    void on_yBss_dataChanged(float value);
    void on_uBss_dataChanged(float value);
    void on_vBss_dataChanged(float value);
    void on_luminanceComboBox_activated(const QString& text);
    void on_luminanceSliderBss_dataChanged(float value);
    // QCheckBox emits stateChanged for setChecked calls in code too, whereas clicked, used by the
    // other check boxes below, is not emitted by setChecked. The value is a Qt::CheckState: 0 for
    // unchecked, 2 for checked.
    void on_chkSameAsWhite_stateChanged(int state);
    void on_cbContrastRatio_activated(const QString& text);
    void on_contrastRatioBss_dataChanged(float value);
    void on_cbProfileContrastRatio_activated(int index);
    // Return in a QLineEdit emits returnPressed and then editingFinished, so one key press reaches
    // both this slot and the next. Losing the focus reaches only the next.
    void on_edCustomBlackPointLum_returnPressed();
    void on_edCustomBlackPointLum_editingFinished();
    void on_gammaComboBox_activated(const QString& text);
    void on_gammaBss_dataChanged(float value);
    void on_presetCombobox_activated(const QString& name);
    void on_primariesWidget_sgUseCustomColorSpace(bool isCustom);
    void on_chkFlare_clicked(bool checked);
    void on_chkAmbientLightSmartControl_clicked(bool checked);
    void on_chkWarmupMessage_clicked(bool checked);
    void on_cbWhitePointMeasurements_activated(const QString& name);
    void on_cbLuminanceMeasurements_activated(const QString& name);
    void on_cbMeasureModes_activated(const QString& mode);
    void on_cbLumMeasureModes_activated(const QString& mode);
    void on_rmWhiteMeasureButton_pressed();
    void on_rmLumMeasureButton_pressed();
    void onUpdateColorSpaceControls();
    void timeout();

private:
    using Items = QList<QPair<int, QString>>;

    void rebuildWhitePointCombo(int workflow);
    void rebuildLuminanceCombo(bool hasMeasurement);
    int fillMeasurementFileCombos();
    void fillMeasurementModeCombos(bool easy);
    void fillContrastRatioCombo();
    void fillGammaCombo();
    void fillPresetCombo();
    bool fillProfileContrastRatioComboBox();
    void showCustomBlackPoint();
    void showMeasuredBlackPoint();
    void selectGammaKindInCombo(int type);
    void applyColorSpaceWhitePoint();
    void applyStandardIlluminant(int index);

    void setWhitePoint(int key, bool updateSameAsWhite, bool logAndReset);
    void setStandardWhiteInComboBox(int key);
    void updateWhiteFromTemperature(int kelvin);
    void updateWhiteXy();
    void updateWhiteUv();
    void onDrawXyPlot();
    void handleLuminanceSelection(int key, bool logAndReset);
    void setStandardLuminanceInComboBox(int key);
    void showHighLuminanceWarning(int key);
    void updateSameAsWhiteWidget(int whiteKey);
    void updateCustomBlackLuminance();
    void discardMeasurements(const QString& logLine);
    // The display chosen by the picker or by moving the window; `another` when it is not the one
    // selected before.
    void selectDisplay(const DisplayEntry& display, bool another);

    void setMeasuringState(bool measuring);
    // Takes the delegate by plain pointer. The view's own delegates are value members, so a page
    // that was given one must not use it once the view's members are destroyed.
    void showMeasurementPage(DisplayPatchMeasureDelegate* delegate, int mode);
    void removeMeasurementPage();
    void disconnectMeasurementPage();
    void takeLoadedName(const QString& path);
    // Two lookups lead back to an int key: by text here, by position in currentKey. The lookup by
    // position holds only while the list and the combo box have the same order.
    int itemKey(const Items& items, const QString& text) const;
    int currentKey(const Items& items, int index) const;

    // Members are destroyed in reverse order, so the form object outlives the delegates and
    // m_confirmation below. The widgets it points to are children of the view and are deleted
    // later, by the QWidget base.
    std::unique_ptr<Ui::DisplayProfileOptionsForm> m_ui;
    DisplayProfileOptionsModel* m_model = nullptr;
    DeviceSettings* m_deviceSettings = nullptr;
    QString m_titleString;
    int m_previousWhitePointType = 0;
    int m_previousLuminanceType = 0;
    WhiteLuminanceMeasureDelegate m_whiteLuminanceDelegate;
    WhitePatchMeasureDelegate m_whitePointDelegate;
    BlackLuminanceMeasureDelegate m_blackLuminanceDelegate;
    Items m_whitePointItems;
    Items m_luminanceItems;
    QStringList m_measurementNames;
    std::unique_ptr<ConfirmationMessage> m_confirmation;
    // The note over measured data comes a moment after the step is shown, while it still is.
    QTimer* m_noteTimer = nullptr;
    int m_luminanceIndex = 0;
    int m_contrastIndex = 0;
    // A QPointer turns null by itself when the screen object is deleted, for example after a
    // monitor is unplugged, so test it before each use.
    QPointer<QScreen> m_measurementScreen;
    // A plain pointer, unlike the QPointer above: it keeps its old value when the page is deleted,
    // so whatever deletes the page must also reset it.
    DeviceDisplayMeasurementBase* m_measurementPage = nullptr;
    bool m_pageConnected = false;
    bool m_measuringWhite = false;
    bool m_measuringLuminance = false;
    bool m_noDisplaysFound = false;
    bool m_returnPressed = false;
    bool m_inCustomColorSpace = false;
    int m_customColorSpacePasses = 0;
    int m_whiteMeasureMode = 0;
    int m_luminanceMeasureMode = 0;
};

#endif
