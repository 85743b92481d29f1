// The source-profile page (step 45) and the destination-profile page (step 44) of the device-link
// workflow: the printer profile of one side with its embedded measurements, their conditions, the
// printer and paper, the smoothing of that side and both sides' gamuts.
#ifndef VELQUOR_SELECTPROFILESVIEW_H
#define VELQUOR_SELECTPROFILESVIEW_H

#include <QPointer>
#include <QWidget>

#include "IlluminationModeList.h"
#include "PatchList.h"
#include "WorkflowTypes.h"
#include "ui_SelectProfilesForm.h"

class GamutDescription;
class LinkProfileWorkflow;

class SelectProfilesView : public QWidget, protected Ui::SelectProfilesForm {
    Q_OBJECT
public:
    // True: the source-profile page; false: the destination-profile page.
    explicit SelectProfilesView(bool isSource, QWidget* parent = nullptr);
    ~SelectProfilesView() override;

    // 0 on the source page, 1 on the destination page.
    int side = 0;
    eWorkflowStep step = eWorkflowStep(45);
    bool gamutUpToDate = false;

    // The other page the gamut list is shared with; the main window sets both.
    void setOtherPage(SelectProfilesView* other) { m_otherPage = other; }
    bool isCurrentStep() const;
    void setSourceLabel(const QString& text) { m_sourceLabel = text.toLower(); }
    void setDestinationLabel(const QString& text) { m_destinationLabel = text.toLower(); }
    // The smoothing this page would write for the current choice; -1 for none.
    double chosenSmoothing() const;

signals:
    void sgUpdateGamutGraph(const QString& profileName, PatchList_t patches, bool hasMeasuredColor, bool updateSource,
        GamutDescription** sourceGamut, GamutDescription** destinationGamut, bool showSource, bool showDestination);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateMetaInfoSource(const QString& info);
    void sgUpdateMetaInfoDestination(const QString& info);

public slots:
    // Loads the printer profile for this page's side; false when it is not taken.
    bool onProfileDropped(const QString& profilePath);
    // On the page's own step the file choice opens a moment later; other steps do nothing.
    bool onImportButtonPressed(eWorkflowStep step);
    void onLaunchImportDialog();
    void onIlluminationChanged(eIlluminationMode mode);
    void on_measurementsButton_clicked(bool checked);
    void on_paperButton_clicked(bool checked);
    void on_printerButton_clicked(bool checked);
    void on_btnSmoothing_clicked(bool checked);
    void onUpdateCalibration();
    void onUpdateView();
    // Also run, with the current item, when the custom slider moves.
    void on_cbSmoothingType_activated(int index);
    void on__btnShowSource_toggled(bool checked);
    void on__btnShowDestination_toggled(bool checked);
    void on_illuminationWidget_activated(int index);
    // The workflow is about to delete its gamut descriptions: the view forgets them.
    void onGamutsReleased();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The active device-link workflow, connected to this page on first use; null for another kind.
    LinkProfileWorkflow* linkWorkflow();
    void refreshGamutList();
    void updateGamutButtons();
    void updateGamutGraph();
    void updateOtherPageGamuts();
    void emitColorSpace();
    void showCalibration(int source, int destination);

    QPointer<LinkProfileWorkflow> m_connected;
    QPointer<SelectProfilesView> m_otherPage;
    ZVCT::IlluminationModeList m_shownConditions;
    QString m_sourceLabel;
    QString m_destinationLabel;
};

#endif
