// The "Patch Set" step page of the printer workflows: the controls that shape the workflow's
// patch set (source profile, ink setup with its extra inks, the generator, spot and image
// colours, ink limiting, linearization) and the patch groups as colour grids.
#ifndef VELQUOR_PATCHSETVIEW_H
#define VELQUOR_PATCHSETVIEW_H

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "ColorArrayData.h"
#include "PlusNColor.h"
#include "PrinterOptionTables.h"
#include "WorkflowTypes.h"

// Shows a PatchSetModel's patches as colour charts and takes button, slider, combo box and drop
// input through slots on a single widget. The model pointer comes in at construction, while the
// form, the chart scenes and views, and the timers are held as members shared by the slots and the
// private helpers. News for the rest of the program leaves through the sg signals, so this class
// holds no pointer to their receivers. Pointer members start out null, so the form and scenes must
// be created before any slot or event handler that uses them runs.
class ColorChart;
class ConfirmationMessage;
class HeadsUpHelpWidget;
class PatchSetForm;
class PatchSetModel;
class PatchSetScene;
class QGraphicsScene;
class QGraphicsView;
class ColorChartView;

// Slots named on_ plus an object name plus a signal follow the pattern that Qt's
// connectSlotsByName matches as text at run time. For example, on__applyButton_clicked pairs with
// an object called _applyButton, which explains the double underscore. Renaming a widget or slot
// on one side still compiles but loses such a connection.
class PatchSetView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit PatchSetView(PatchSetModel* model, QWidget* parent = nullptr);
    // Needs its body where PatchSetForm and the other forward-declared classes are complete,
    // because this header alone gives too little to delete them correctly.
    ~PatchSetView() override;

    PatchSetModel* model() const { return _model; }
    // The designer form's widgets, for the main window's help and the tests.
    PatchSetForm* form() const { return _form; }
    HeadsUpHelpWidget* helpWidget() const { return _helpWidget; }
    ColorChartView* allPatchesView() const { return _allPatchesView; }
    ColorChartView* corePatchesView() const { return _corePatchesView; }
    ConfirmationMessage* measuredDataWarning() const { return _measuredDataWarning; }
    QTimer* warningRepeatTimer() const { return _warningRepeatTimer; }
    // Returned as a const reference to a member, so callers can read its state but not start or
    // stop it, and must not keep the reference beyond the view's lifetime. warningRepeatTimer()
    // hands out a modifiable pointer instead.
    const QTimer& helpTimer() const { return _helpTimer; }
    bool helpPending() const { return _helpPending; }
    int selectedPlusNColor() const { return _selectedPlusNColor; }
    int maxInkLimit() const { return _maxInkLimit; }
    // Refers to the live map, so iterators taken from it may become invalid when the list is
    // filled again.
    const QMap<QString, QFileInfo>& profileMap() const { return _profileMap; }
    QRect imageRect() const { return _imageRect; }

signals:
    // The enum arguments of these signals must be known to Qt's metatype system if a receiver is
    // connected through a queued connection.
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgUpdateMetaInfo(const QString& text);
    void sgUpdatePageNumInfo(const QString& text);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    void onUpdateWriteProtection(bool lockWriteProtection, bool isWriteProtected);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onWorkFlowTypeChanged();
    void updateWorkflowSteps();
    // The bool result reaches direct callers; it is discarded when a signal invokes the slot.
    bool onOptimizeProfileDropped(const QString& path);
    void onShowPatchAmountWarning(bool bShow);
    void onPatchSetDropped(const QString& path);
    void onLoadInPatchSetPage(const QString& path);
    void onProfileDropped(const QString& profileName);
    // The list is a non-const reference, so the slot may change the caller's copy. Qt cannot queue
    // such an argument, so connections to this and the other slots with non-const references have
    // to be direct.
    void onFilesDropped(QStringList& paths);
    void onUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void showOptimizePatches(bool show);
    void on_dropAreaWidget_filesDropped(QStringList& paths);
    void on_dropAreaWidget_colorsDropped(ZVColorVec_t& colours);
    void on__imgDropAreaWidget_filesDropped(QStringList& files);
    void on__spotDropAreaWidget_filesDropped(QStringList& files);
    void on__spotDropAreaWidget_colorsDropped(ZVColorVec_t& colours);
    void onHelpButtonClicked();

private slots:
    void onUpdateView();
    void onUpdateColorPatchesView();
    void onUpdateSpotColorView();
    void onColorSpaceChanged(TestChartColorSpace colorSpace, bool fromPatchSetPage);
    // released() carries no checked state, so the new state has to be read from the check box.
    // Calling setChecked() from code does not emit it.
    void on__scrambleCheckBox_released();
    // The four numbered buttons have separate slots without arguments, so the number is known from
    // which slot ran.
    void on__5Button_clicked();
    void on__6Button_clicked();
    void on__7Button_clicked();
    void on__8Button_clicked();
    void on__applyButton_clicked();
    void on__cancelButton_clicked();
    void on__numberPatchesZid_dataChanged(float value);
    void on__darkLightRatioZid_dataChanged(float value);
    void on__inkLimitingZid_dataChanged(float value);
    void on__spotColorSlider_dataChanged(float value);
    void on__imagesSlider_dataChanged(float value);
    // Receives the entry's text, whereas the source profile slot receives an index. Changing the
    // wording of the entries therefore changes what arrives here, and reordering the profiles
    // changes what arrives there.
    void on__linearizationComboBox_activated(const QString& text);
    void on__numberOfPatchesButton_clicked(bool checked);
    void on__additionalPatchesButton_clicked(bool checked);
    void on__patchesFromImageBtn_clicked(bool checked);
    void on_cbSourceProfiles_activated(int index);
    void on__inkLimitingButton_clicked(bool checked);
    void on__linearizationButton_clicked(bool checked);
    void on__LSlider_dataChanged(float value);
    void on__ASlider_dataChanged(float value);
    void on__BSlider_dataChanged(float value);
    void on__allBtn_clicked(bool checked);
    void on__genBtn_clicked(bool checked);
    void on__imgBtn_clicked(bool checked);
    void on__spotBtn_clicked(bool checked);
    void on__loadSpotBtn_clicked(bool checked);
    void on__loadImgBtn_clicked(bool checked);
    void on__removeSpotBtn_clicked(bool checked);
    void on__removeImgBtn_clicked(bool checked);
    void onHideHelpWidget();
    void onOptimizeStackChanged(int index);
    // Neither this name nor repeatTimeout() starts with on_, so connecting by name skips both and
    // they need explicit connections.
    void timeout();
    void repeatTimeout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Qt delivers dropEvent() only after the drag has been accepted, so the types accepted here
    // decide which drops can arrive there.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Updates.
    void drawPatchGroup(QGraphicsView* view, const QString& group);
    void fitChartViews();
    void fillSourceProfileList();
    void collectSourceProfiles();
    void fillLinearizationList();
    void applyWorkflowTypeLayout();
    // A QGraphicsView does not take ownership of the scene set on it, so the scene's lifetime has
    // to be arranged separately.
    void setupChartView(QGraphicsView* view, QGraphicsScene* scene);
    // The three widgets share one pointer type, so the compiler will not notice header, count and
    // body passed in the wrong order.
    void setSectionOpen(bool open, QWidget* header, QWidget* count, QWidget* body);
    void selectGroup(int page);

    // The extra-ink editor.
    void updatePlusNColorButtons(const QList<PlusNColor>& inks);
    void updateSwatchColor();
    // applyPending lets the caller choose whether unfinished edits are applied as the selection
    // moves to n.
    void selectPlusNColor(int n, bool applyPending);
    // Takes the ink by non-const reference, so the result is written into the caller's object;
    // passing a temporary does not compile.
    void storePlusNColor(PlusNColor& ink);
    void takeDroppedPlusNColor(ZVColorVec_t& colours);
    void onPlusNTileClicked(int n);

    // The file and colour actions.
    void showSourceProfilePlusNColors(const QString& path);
    void loadSpotColorFile(const QString& path);
    void loadImageFile(const QString& path);
    void setDroppedSpotColors(ZVColorVec_t& colours);
    void drawImagePatches();

    PatchSetForm* _form = nullptr;
    ConfirmationMessage* _measuredDataWarning = nullptr;
    QTimer* _warningRepeatTimer = nullptr;
    HeadsUpHelpWidget* _helpWidget = nullptr;
    QTimer _helpTimer;
    // Starts true, so help counts as pending from construction until code clears it.
    bool _helpPending = true;
    // Page numbers here and below are 0 for all patches, 1 for core, 2 for spot and 3 for image.
    // The image index is declared before the spot one, so declaration order is not page order.
    int _allPatchesIndex = 0;
    ColorChart* _allPatchesScene = nullptr;
    ColorChartView* _allPatchesView = nullptr;
    int _corePatchesIndex = 1;
    ColorChart* _corePatchesScene = nullptr;
    ColorChartView* _corePatchesView = nullptr;
    int _imagePageIndex = 3;
    // Image patches have a scene of their own, separate from the plain QGraphicsScene in
    // _imageScene.
    PatchSetScene* _imagePatchScene = nullptr;
    QGraphicsScene* _imageScene = nullptr;
    // A default QRect is null, so imageRect() returns an empty rectangle until one is assigned.
    QRect _imageRect;
    int _spotPageIndex = 2;
    ColorChart* _spotScene = nullptr;
    // The spot and image areas both use 0 for the hint and 1 for the display; these number a
    // different set of pages from the group indices above.
    int _spotHintIndex = 0;
    int _spotDisplayIndex = 1;
    int _imageHintIndex = 0;
    int _imageDisplayIndex = 1;
    PatchSetModel* _model = nullptr;
    // Holds one entry per key, sorted by key, so inserting a second profile under the same key
    // replaces the first. QFileInfo may cache file details, so a file changed on disk can need
    // refresh().
    QMap<QString, QFileInfo> _profileMap;
    int _selectedPlusNColor = 0;
    QString _lastImageFolder;
    QString _lastCxfFolder;
    int _maxInkLimit = 400;
    int _sourceProfileIndex = 0;
    bool _updatingProfileList = false;
    // Starts at -1 instead of a named colour space, marking that the list has not yet been tied to
    // one.
    TestChartColorSpace _profileListColorSpace = TestChartColorSpace(-1);
};

#endif
