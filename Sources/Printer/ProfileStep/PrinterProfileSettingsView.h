// The printer "Profile Settings" step page (step 13): separations and black generation,
// perceptual rendering, tables and the advanced options with the profile white point on the
// left; the black-generation curve or a preview rendered through the settings on the right.
// Every control writes straight into the settings the model shares with the profile build.
#ifndef VELQUOR_PRINTERPROFILESETTINGSVIEW_H
#define VELQUOR_PRINTERPROFILESETTINGSVIEW_H

#include <QList>
#include <QString>
#include <QWidget>

#include "BlackCoordinate.h"
#include "IlluminationModeList.h"
#include "LabColorValue.h"
#include "Patch.h"
#include "WorkflowTypes.h"
#include "ui_ProfileSettingsForm.h"

// Takes user input through form controls, import and save requests, and dropped or browsed files,
// and turns it into changes of one settings object reached through the model. The profile values
// live in that object; the members here hold what the page itself needs, such as the shown ink
// curve, the preview channel and the title. Slots are the way in, private helpers do the shared
// work, and two signals tell the outside about asset view and white point changes. The white point
// has its own chain, from a source that returns a result code to the stored Lab value and its
// labels.
class BlackCurvePicker;
class BlackCurvePlot;
class PrinterProfileSettingsModel;
class ProfileSettingsInfo;
class QButtonGroup;
class QLabel;
class QPixmap;

// Private inheritance makes the form's widgets direct members of this class and hides them from
// callers, so outside code reaches the page through the accessors below.
class PrinterProfileSettingsView : public QWidget, private Ui::ProfileSettingsForm {
    Q_OBJECT
public:
    explicit PrinterProfileSettingsView(PrinterProfileSettingsModel* model, QWidget* parent = nullptr);
    ~PrinterProfileSettingsView() override;

    // The method is const but hands out a mutable model, so a const view does not protect the
    // settings.
    PrinterProfileSettingsModel* model() const { return _model; }
    // The name of the settings in use, and the one the headline shows now.
    const QString& titleString() const { return _titleString; }
    // Returned by value, so the result is a snapshot; the reference from titleString() follows
    // later changes and is valid only while the view exists.
    QString shownTitle() const;
    // A new workflow's settings are the defaults: the headline says so, whatever file was open before.
    void showDefaultTitle();
    bool useFileWhitePoint() const { return _useFileWhitePoint; }
    int previewChannel() const { return _previewChannel; }
    int currentInkCurve() const { return _currentInkCurve; }
    BlackCurvePlot* blackCurvePlot() const { return _blackCurvePlot; }
    BlackCurvePicker* blackCurvePicker() const { return _blackCurvePicker; }
    QLabel* previewImageLabel() const { return _previewImageLabel; }
    // Null until a pixmap has been created, so test it before use.
    const QPixmap* previewPixmap() const { return _previewPixmap; }

signals:
    // A queued connection needs eWorkflowType registered with Qt's meta-type system; a direct one
    // does not.
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateWhitePointValues();

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    // The bool reaches only direct callers; a signal connected to this slot discards it.
    bool onIccProfileDropped(const QString& path);
    bool onProfileSettingsDropped(const QString& path);
    // A file of the asset browser, by its suffix.
    bool onLoadInProfileSettingsPage(const QString& path);
    void onMeasurementFileLoaded();
    void onSetProfileSettingsTitleString(const QString& title);
    void onUpdateWhitePointValues();
    // Overloads the slot above, so a pointer-to-member connect must pick one with qOverload.
    void onUpdateWhitePointValues(eIlluminationMode mode);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    // Qt delivers a drop only if the widget accepts drops and the preceding drag enter or move
    // event was accepted, so this depends on dragEnterEvent().
    void dropEvent(QDropEvent* event) override;
    // Runs at every show, not just the first, so one-time work here needs a flag.
    void showEvent(QShowEvent* event) override;
    // Virtual, but a call made while this class's constructor runs reaches this version and not a
    // subclass's override.
    virtual void updatePreviewLayout();
    virtual void setupSeparationControls();

private slots:
    void onColorSpaceChanged();
    void onEnableBlackgenerationControls(bool enable);
    void onShowBlackgenerationControls(bool show);
    void onProfileSettingsUpdated(const ProfileSettingsInfo& profileSettingsInfo);
    void onUpdateCurve(const QList<BlackCoordinate>& curveVals);

    // Slots named on_<object>_<signal> are bound by name when setupUi() runs connectSlotsByName().
    // The widgets' names begin with an underscore, hence the double one. Renaming a widget or slot
    // on one side still compiles but drops the connection.
    void on__maxBlackCheckBox_stateChanged(int state);
    void on__intelligentBlackCheckBox_stateChanged(int state);
    // Without the underscore after "on", name binding passes this slot over, so it needs an
    // explicit connect, as do the other DataChanged slots spelled this way.
    void onInkLimitDataChanged(float newValue);
    void onBlackStartHueLikenessDataChanged(float newValue);
    void onMaxBlackNeutralAmountDataChanged(float newValue);
    void onSeparationsRangeDataChanged(float newValue);
    void onBlackWidthDataChanged(float newValue);
    void on__defaultSeparationsCheckBox_stateChanged(int state);

    void onContrastDataChanged(float newValue);
    void onSaturationDataChanged(float newValue);
    void onNeutralizeGrayDataChanged(float newValue);
    void on__perceptualRenderingComboBox_activated(int index);

    void on__tableSizeComboBox_activated(int index);
    // Name binding compares argument types too: this slot needs the activated signal that carries
    // text, which QComboBox has in Qt 5 but not in Qt 6.
    void on__aToBTableSizeComboBox_activated(const QString& text);
    void on__bToATableSizeComboBox_activated(const QString& text);
    void on__bitDepthComboBox_activated(int index);

    void onSmoothnessDataChanged(float newValue);
    // currentIndexChanged also fires when code fills the combo box or sets its index, whereas
    // activated fires only on a user's choice. Loading values into the control can therefore run
    // this slot.
    void on__chromeAdaptComboBox_currentIndexChanged(int index);
    void on__versionComboBox_currentIndexChanged(int index);
    void on__defaultAdvancedCheckBox_stateChanged(int state);

    void on__separationSettingsButton_clicked(bool checked);
    void on__perceptualRenderingButton_clicked(bool checked);
    void on__tablesButton_clicked(bool checked);
    void on__advancedSettingsButton_clicked(bool checked);

    // toggled reports both directions and also follows setChecked() from code, so the slot must
    // look at checked before it switches anything.
    void on__curveButton_toggled(bool checked);
    void on__previewButton_toggled(bool checked);
    void on__curveButton2_toggled(bool checked);
    void on__previewButton2_toggled(bool checked);
    void on__cmyk0Button_toggled(bool checked);
    void on__cmyk1Button_toggled(bool checked);
    void on__cmyk2Button_toggled(bool checked);
    void on__cmyk3Button_toggled(bool checked);
    void on__cmyk4Button_toggled(bool checked);

    void onSwitch2CustomMode();
    void onAddPoint(int newXvalue, int newYvalue);
    void onRemovePoint(int index);
    void onPointChanged(int index, int newXvalue, int newYvalue);

    void on__whitePointComboBox_activated(int index);
    void onHandleWhitePointSelection();
    void onHandleWhitePointSelection(int index);
    void on__LSlider_dataChanged(float data);
    void on__ASlider_dataChanged(float data);
    void on__BSlider_dataChanged(float data);
    void on__loadWhitePointButton_clicked();

    void onRefreshPreviewImage();
    void updateImage(const QString& fileName);
    void on__cbPreviewImages_activated(int index);
    void on_btnLoadImage_clicked();
    void on_btnResetImage_clicked();
    // In an exclusive button group, moving from one channel to another emits toggled twice, with
    // false for the old button and true for the new one.
    void on__combinedButton_toggled(bool checked);
    void on__cyanButton_toggled(bool checked);
    void on__magentaButton_toggled(bool checked);
    void on__yellowButton_toggled(bool checked);
    void on__blackButton_toggled(bool checked);

private:
    // Gives a mutable pointer from a const method: an edit through it changes the shared settings
    // at once, with no copy to discard.
    ProfileSettingsInfo* settings() const;
    void refresh();
    void clearSeparationDefault();
    void clearAdvancedDefault();
    void switchToCustomTableSize();
    void setBlackGenerationEnabled(bool enabled);
    void showNoEntryPage();
    void showBlackInkCurve();
    void showExtraInkCurve(int ink);
    void resetInkRow();
    void applyExtraInkSwatches(int inks);
    void updateInkSwatches();
    void showPreviewChannel(int channel, bool checked);
    void setChannelButtonsEnabled(bool enabled);
    void setupPreviewImage();
    void fillPreviewImageList();
    void rememberPreviewImage(bool custom, const QString& path);
    // refusal: the reader's sentence for a file it refused, shown instead of the plain failure.
    bool finishSettingsLoad(bool ok, const QString& path, const QString& refusal = QString());
    void showInformation(const QString& text);

    // White point sources: 1 taken, 0 cancelled, -1 failed, 2 refused and asked again.
    int computeDefaultWhitePoint();
    int takeCustomWhitePoint();
    int loadWhitePointFromProfile();
    int loadWhitePointFromSavedMeasurement();
    // Uses the result codes above, which are not truth values: -1 and 2 also convert to true, so
    // success has to be tested as == 1.
    int runWhitePointSource(int type);
    // The colour comes back through white, and the bool is the separate success result to check
    // before using it.
    bool paperWhite(const QList<ZVCT::Patch>& patches, eIlluminationMode mode, ZVCT::LabColorValue& white);
    void storeWhitePoint(const ZVCT::LabColorValue& white);
    void showWhitePoint(bool useFileWhitePoint, eIlluminationMode mode);
    void showDefaultWhitePoint(bool useFileWhitePoint);
    void clearWhitePointValues();
    void writeWhitePointLabels(const ZVCT::LabColorValue& white);
    void setWhitePointType(int type);

    QLabel* _previewImageLabel = nullptr;
    BlackCurvePlot* _blackCurvePlot = nullptr;
    // QPixmap is not a QObject, so no parent widget deletes it; its lifetime has to be managed by
    // hand, unlike that of parented labels and button groups.
    QPixmap* _previewPixmap = nullptr;
    PrinterProfileSettingsModel* _model = nullptr;
    BlackCurvePicker* _blackCurvePicker = nullptr;
    QWidget* _previousStackPage = nullptr;
    QButtonGroup* _previewChannelGroup = nullptr;
    QButtonGroup* _previewModeGroup = nullptr;
    QButtonGroup* _previewModeGroup2 = nullptr;
    QButtonGroup* _inkCurveGroup = nullptr;
    int _aToBTableSize = 1;
    int _bToATableSize = 1;
    QString _titleString;
    int _previewChannel = 0;
    int _currentInkCurve = 0;
    // Held by value, which needs the full type from Patch.h; the classes declared ahead above are
    // used only through pointers and references.
    ZVCT::Patch _whitePointPatch;
    bool _useFileWhitePoint = false;
    bool _defaultSeparationsApplied = false;
    bool _defaultAdvancedApplied = false;
    bool _customTableSize = false;
    bool _updatingTableSize = false;
    bool _built = false;
    bool _showCursorSet = false;
};

#endif
