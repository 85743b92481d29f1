// The conductor of a full-screen measuring run on the display or projector being calibrated: asks
// the instrument page factory for each page, listens to that page's answer and picks the next one,
// and reports the end of the run to the Measurement step that started it. Owns no page.
// GUI thread only.
#ifndef VELQUOR_FULLSCREENSTACKEDWIDGET_H
#define VELQUOR_FULLSCREENSTACKEDWIDGET_H

#include <QPointer>
#include <QStackedWidget>

#include "DisplayRunTypes.h"
#include "WorkflowTypes.h"

class BaseDeviceView;
class DisplayAmbientPageView;
class DisplayContrastClipTestView;
class DisplayDDCPageView;
class DisplayDeviceFactory;
class DisplayFlarePageView;
class DisplayInstructionPageView;
class DisplayMaxContrastPageView;
class DisplayMeasurePreCalBrightnessView;
class DisplayMeasurePreCalContrastView;
class DisplayMeasureQAPatchesView;
class DisplayMeasureTestPatchesView;
class DisplayProfileOptionsInfo;
class DisplayProjectorAngleFinderPageView;
class DisplayWhitePointView;

class FullScreenStackedWidget : public QStackedWidget {
    Q_OBJECT
public:
    // Neither the options nor the instrument page factory is owned.
    FullScreenStackedWidget(
        DisplayProfileOptionsInfo* options, DisplayDeviceFactory* devices, QWidget* parent = nullptr);
    ~FullScreenStackedWidget() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayDeviceFactory* devices() const { return m_deviceFactory; }
    bool usesHardwareCalibration() const { return m_useHardwareCalibration; }
    bool runsContrastClipTest() const { return m_runContrastClipTest; }
    int workflowTypeOverride() const { return m_workflowTypeOverride; }
    // The override while a uniformity correction runs inside a profiling run, else the current type.
    int effectiveWorkflowType() const;

signals:
    // A failed hardware calibration in an edition that always offers it; no sgProcessComplete follows.
    void sgMeasurementsDone(eCalibrationResult result, int statusCode);
    // The run ended; true when the measurements are complete.
    void sgMeasurementsDone(bool success);
    void sgProcessComplete();

public slots:
    // Found by name by the Measurement steps.
    void startRun();
    void startRun(bool useHardwareCalibration, bool runContrastClipTest);
    void onCalibrationDone(eCalibrationResult calResult, int statusCode);
    void onCalibrationDone(eCalibrationResult calResult);
    // The hardware-calibration page went back (the instrument left the screen or failed to measure).
    void onDDCChangePage(ePageAction pageAction);

private slots:
    void onInstructionPageChangePage(ePageAction pageAction, eWorkflowType workflowType);
    void onContrastClipTestChangePage(ePageAction pageAction);
    void onMaxContrastChangePage(ePageAction pageAction);
    void onPreCalContrastChangePage(ePageAction pageAction);
    void onPreCalBrightnessChangePage(ePageAction pageAction);
    void onWhitePointChangePage(ePageAction pageAction);
    void onProjectorAngleChangePage(ePageAction pageAction);
    void onMeasureTestPatchesDone(bool success);
    void onMeasureQAPatchesDone(bool success);
    void onAmbientMeasurementDone(ePageAction pageAction);
    void onFlarePageChange(ePageAction pageAction);
    void onDelayedMeasurementTrue();
    void onDelayedMeasurementFalse();
    void onDiffuserInstructionsNext(ePageAction pageAction);
    void onGetUniformityMeasurements();
    void onUniformityCorrectionStart();
    void onUniformityCorrectionComplete(bool status);
    void measureWhiteAndBlackPoint(ePageAction notused1, eWorkflowType notused2);
    void showInstructionPageView();

private:
    void showFirstPage();
    bool needsAmbientPage() const;
    bool uniformityCorrectionOn() const;
    void finishRun(bool ok);
    // A page the factory could not supply ends the run unmeasured.
    void missingPage(const char* page);
    void startTestPatches();
    void startQAPatches();
    void startProjectorAngleFinder();
    void startDDC();
    void startContrastClipTest();
    void startFlarePage();
    void disconnectInstructionPage();

    using PageHandler = void (FullScreenStackedWidget::*)(ePageAction);
    // Takes the page's change signal off its handler; false when the user went back, which ends
    // the run (nothing was measured).
    bool leavePage(BaseDeviceView* page, PageHandler handler, ePageAction action);
    // The factory's page into its slot with its change signal on the handler; null when the factory
    // has none, after the missing-page line when a name is given.
    template <typename Page>
    Page* enterPage(
        QPointer<Page>& slot, Page* (DisplayDeviceFactory::*getter)(), PageHandler handler, const char* name);

    DisplayProfileOptionsInfo* m_options = nullptr;
    // The pages belong to the factory, which may delete them when the instrument changes.
    QPointer<DisplayInstructionPageView> m_instructionPage;
    QPointer<DisplayDDCPageView> m_ddcPage;
    QPointer<DisplayContrastClipTestView> m_contrastClipPage;
    QPointer<DisplayMaxContrastPageView> m_maxContrastPage;
    QPointer<DisplayMeasurePreCalContrastView> m_preCalContrastPage;
    QPointer<DisplayMeasurePreCalBrightnessView> m_preCalBrightnessPage;
    QPointer<DisplayWhitePointView> m_whitePointPage;
    QPointer<DisplayProjectorAngleFinderPageView> m_projectorAnglePage;
    QPointer<DisplayMeasureTestPatchesView> m_testPatchesPage;
    QPointer<DisplayFlarePageView> m_flarePage;
    QPointer<DisplayAmbientPageView> m_ambientPage;
    QPointer<DisplayMeasureQAPatchesView> m_qaPatchesPage;
    QPointer<BaseDeviceView> m_uniformityPage;
    DisplayDeviceFactory* m_deviceFactory = nullptr;
    bool m_useHardwareCalibration = false;
    bool m_runContrastClipTest = false;
    int m_workflowTypeOverride = 0;
};

#endif
