// The printer page of easy printer profiling (step 5): printer, standard paper and chart size in
// one page, the instrument taken from whatever is attached. The test chart page with its expert
// controls hidden and its easy panel shown.
#ifndef VELQUOR_EASYMODEPRINTERSELECTVIEW_H
#define VELQUOR_EASYMODEPRINTERSELECTVIEW_H

#include <QString>

#include "TestChartView.h"
#include "WorkflowTypes.h"

class PatchSetModel;
class TestChartModel;
class WorkflowModel;

class EasyModePrinterSelectView : public TestChartView {
    Q_OBJECT
public:
    // None of the three is owned.
    EasyModePrinterSelectView(WorkflowModel* workflowModel, PatchSetModel* patchSetModel,
        TestChartModel* testChartModel, QWidget* parent = nullptr);
    ~EasyModePrinterSelectView() override;

    WorkflowModel* workflowModel() const { return m_workflowModel; }
    PatchSetModel* patchSetModel() const { return m_patchSetModel; }
    TestChartModel* testChartModel() const { return m_model; }
    int colorSpace() const { return m_colorSpace; }
    int testChartSizeIndex() const { return m_sizeIndex; }
    bool printersListed() const { return m_printersListed; }

    // True: the easy panel and the instrument name; false: the full test chart page.
    void setEasyLayout(bool easy);
    // The page's title for a step; empty for every step but 7.
    static QString pageTitle(eWorkflowStep step);

    void deviceDetached(ZevrinDevice::DeviceController* controller) override;
    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void updateConnectedDevice() override;
    void connectSignals() override;
    void disconnectSignals() override;

signals:
    void sgEnableGoNextButton(bool enable);

public slots:
    void on__printerComboBox_activated(const QString& text);
    void on__paperComboBox_activated(const QString& text);
    void on__testChartSizeComboBox_currentIndexChanged(int index);

protected slots:
    // The test chart page's refresh; the page keeps its own title.
    void onUpdateView() override;
    // A new workflow also starts at the default chart size, which Basic's patch set takes at once.
    void onWorkflowStarted() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void fillPaperComboBox() override;
    // Printing the chart is the Printer step's work too.
    void chartPrinted() override;

private:
    // "Medium": 800 patches.
    static constexpr int kDefaultSizeIndex = 1;
    void fillPrinterComboBox();
    // Index 0 gives 400 patches, 2 gives 1600, any other is stored as 1 and gives 800.
    void applyChartSize();
    // The size index of a chart of that many patches; -1 for none of Basic's sizes.
    static int sizeIndexOf(int patches);
    // The chart's own size as the page's; the page lays out only a chart of no size of its own
    // that nothing was measured on.
    void takeChartSize();
    bool measuredChart() const;
    // The colour space as the workflow's, and the patch set made again for it.
    void applyColorSpace();
    // Whether a new chart may be made for the workflow's measured chart.
    bool confirmNewChart();
    // Whether the chart may be laid out for the instrument of that kind: a measured chart asks first,
    // once for each instrument while it stays attached; Yes drops the readings.
    bool mayLayOutFor(MeasurementDevice kind);
    // After a new chart: the profile name is proposed for it again.
    void newChartMade();

    // The instruments the user kept a measured chart from, while they stay attached.
    QList<MeasurementDevice> m_keptFrom;
    WorkflowModel* m_workflowModel = nullptr;
    PatchSetModel* m_patchSetModel = nullptr;
    int m_colorSpace = -1;
    QString m_lastPrinter;
    int m_sizeIndex = kDefaultSizeIndex;
    bool m_printersListed = false;
};

#endif
