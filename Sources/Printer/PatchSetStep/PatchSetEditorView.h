// The page of the patch-set editor (step 58): a colour space, a table of device patches typed in
// by hand, imports from files and profiles, the save, and for CMYK+N the extra-ink buttons and the
// editor of one ink's name and Lab colour.
#ifndef VELQUOR_PATCHSETEDITORVIEW_H
#define VELQUOR_PATCHSETEDITORVIEW_H

#include <QList>
#include <QString>
#include <QWidget>

#include "PlusNColor.h"
#include "WorkflowTypes.h"

// These classes are declared by name because the header uses them as pointers; a source file that
// calls one of their methods has to include the class header first.
class BrenloStyleSliderWidget;
class DropAreaWidget;
class LockLabel;
class PatchSetEditorModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ZVGlossyButton;
class ZVShrinkWidget;
// The fixed underlying type lets this enum pass by value in onColorSpaceChanged without its list
// of values. The full definition has to name int as well, or the two declarations conflict.
enum TestChartColorSpace : int;
namespace ZVCT {
class Patch;
}

// The signals and slots depend on Q_OBJECT, so moc has to process this header; without its output
// the signals have no bodies and the program does not link.
class PatchSetEditorView : public QWidget {
    Q_OBJECT
public:
    // With a parent, Qt deletes the page together with that parent. With the default null the page
    // is a top-level widget and the caller owns it.
    explicit PatchSetEditorView(PatchSetEditorModel* model, QWidget* parent = nullptr);

    PatchSetEditorModel* model() const { return m_model; }
    // The ink open in the extra-ink editor, 1 to 4; 0 when it is closed.
    int currentExtraInk() const { return m_currentExtraInk; }

    void setupTable(bool resetTable);
    void fillColorSpaceCombo();
    void updateColorSpacePixmap(int index);
    void fillPatchRow(int row, const ZVCT::Patch& patch);
    void updateMoveButtons(int row);
    // Small helpers the page itself does not need.
    void insertPatchRow(int row, const ZVCT::Patch& patch);
    void removeAllRows();
    void setTitleFromPath(const QString& path);

    // The extra-ink editor.
    void updateExtraInkButtons(const QList<PlusNColor>& inks);
    void selectExtraInk(int ink, bool applyPrevious);
    void applyExtraInk(bool rebuildTable);
    void storeExtraInk(const PlusNColor& ink);
    void updateExtraInkSwatch();

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateMetaInfo(const QString& text);
    void sgEnableSaveButton(bool enable);

public slots:
    void onUpdateView();
    // The filter chosen in the open dialog; empty for a dropped file.
    bool onPatchSetDropped(const QString& path, const QString& selectedFilter = QString());
    bool onProfileDropped(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onLoadInPatchSetEditorPage(const QString& path);

private slots:
    // The names down to on_cbColorSpace_activated have the form that
    // QMetaObject::connectSlotsByName looks for: on_, the object name, an underscore, the signal.
    // So on__5Button_clicked belongs to an object named _5Button. Renaming either side breaks such
    // a match, and adding a manual connect on top of it makes the slot run twice per click.
    void on__5Button_clicked();
    void on__6Button_clicked();
    void on__7Button_clicked();
    void on__8Button_clicked();
    void on__applyButton_clicked();
    void on__cancelButton_clicked();
    void on__LSlider_dataChanged(float data);
    void on__ASlider_dataChanged(float data);
    void on__BSlider_dataChanged(float data);
    void on__btnMoveUp_clicked();
    void on__btnMoveDown_clicked();
    void on__btnDeletePatch_clicked();
    void on__btnAddPatch_clicked();
    void on__btnClearPatches_clicked();
    // QComboBox sends activated when the user picks an entry, not when code sets the current
    // index.
    void on_cbColorSpace_activated(int index);
    // QTableWidget sends cellChanged for items changed by code as well as for typed ones, so
    // filling rows while this slot is connected calls it for those cells too.
    void onCellChanged(int row, int column);
    // Qt passes -1 for a row or column when there is no current cell, for example after the table
    // is emptied, so check the numbers before using them as indexes.
    void onCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void onColorSpaceChanged(TestChartColorSpace colorSpace);

protected:
    // Qt can deliver this more than once in the life of the page, since each hide and show brings
    // a new event.
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void connectTable();
    void disconnectTable();
    void refillRows();
    void setRowHeaderWidth(int count);
    void storeCorePatches();
    void selectValueCell(int row);
    void extraInkButtonClicked(int ink);
    void sliderMoved();
    ZVGlossyButton* inkButton(int ink) const;
    int channelCount() const;

    PatchSetEditorModel* m_model = nullptr;
    int m_currentExtraInk = 0;

    // The form PatchSetEditorForm.
    QWidget* _controlWidget = nullptr;
    // These plain pointers start as null, so they can be tested but not dereferenced until they
    // are assigned.
    QLabel* _titleLabel = nullptr;
    QLabel* lblColorSpacePixmap = nullptr;
    QComboBox* cbColorSpace = nullptr;
    QWidget* _colorSpaceIndicatorWidget = nullptr;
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
    ZVShrinkWidget* _plusNColorWidget = nullptr;
    QLabel* _colorLabel = nullptr;
    QLabel* dropIconLabel = nullptr;
    DropAreaWidget* dropAreaWidget = nullptr;
    QLabel* dropBoxLabel = nullptr;
    QLineEdit* _plusNColorNameLineEdit = nullptr;
    BrenloStyleSliderWidget* _LSlider = nullptr;
    BrenloStyleSliderWidget* _ASlider = nullptr;
    BrenloStyleSliderWidget* _BSlider = nullptr;
    QPushButton* _applyButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QTableWidget* tableWidget = nullptr;
    QPushButton* _btnAddPatch = nullptr;
    QPushButton* _btnDeletePatch = nullptr;
    QPushButton* _btnClearPatches = nullptr;
    QPushButton* _btnMoveUp = nullptr;
    QPushButton* _btnMoveDown = nullptr;
    QLabel* _refusedValueLabel = nullptr;
};

#endif
