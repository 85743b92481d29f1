// The workflow object of measuring a reference chart: the chart's layout and targets come from
// an imported file (CGATS, reference measurement, Portavel XML or tab-delimited text), then the
// chart can be measured.
#ifndef VELQUOR_MEASUREREFERENCECHARTWORKFLOW_H
#define VELQUOR_MEASUREREFERENCECHARTWORKFLOW_H

#include "MeasurePrintChartWorkflow.h"

class MeasureReferenceChartWorkflow : public MeasurePrintChartWorkflow {
    Q_OBJECT
public:
    explicit MeasureReferenceChartWorkflow(eWorkflowType type);
    ~MeasureReferenceChartWorkflow() override;

    // A full CxF3 1.1 file of the chart with its targets and measurements.
    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    using MeasurePrintChartWorkflow::loadWorkflow;
    bool loadWorkflow(const QString& path, const QByteArray& bytes, QMap<QString, QString>& attributes) override;
    QString helpTopic() override;
    // The chart definition and the measurement take a reference file.
    bool canImportInStep(eWorkflowStep step) override;
    // The model's own patches by their places, pages stacked or side by side.
    void drawPatchLayout(QGraphicsScene* scene, const QList<ZVCT::Patch>& patches, QRectF& bounds) override;
    // Only the colour-space check; no patch-size notice.
    bool checkChart(TestChartInfo* chart) override;
    // 0 by 0 grid, reference mode of the Define Chart page, the instruments of type 19.
    void initialize() override;
    void connectViews() override;
    void disconnectViews() override;
    // A reference measurement file as the chart, without its measurements.
    using MeasurePrintChartWorkflow::loadChart;
    bool loadChart(QFile& file, const QString& path) override;
    // Sheet-fed readers for a sheet-fed chart, else the hand-held instruments.
    void updateDeviceChoices() override;

    // Whether the reference came from a Portavel XML file; false until one is imported.
    bool isPortavelReference() const { return m_portavelReference; }
    void setPortavelReference(bool on) { m_portavelReference = on; }
    // As loadChart, with the measurements.
    virtual bool loadReferenceMeasurement(const QString& path);
    virtual bool loadPortavelReference(const QString& path);

    // 0 done, 1 abandoned, 2 failed, 3 inconsistent patch count; the chart is replaced only on
    // success.
    int importReferenceFile(const QString& path);
    int importTabDelimitedReference(const QString& path);
    // The filter list of the import dialog in the step, joined by ";;".
    static QString importFilters(eWorkflowStep step);

public slots:
    void onImportButtonPressed(eWorkflowStep step);

protected:
    MeasureReferenceChartWorkflow* asMeasureReferenceChartWorkflow() override { return this; }

private:
    int importCGATS(const QString& path, bool fromCopy);
    // Reads into a copy and takes it only when every check passed: a refused file changes nothing.
    bool readReference(QFile& file, const QString& path, bool withMeasurements);
    // checkChart's own box, then Exception "Command canceled.", as checkChartColorSpace refuses.
    void refuseUnsupportedChart(TestChartInfo& read);
    static QString openingRefusal(const QString& path);
    // Makes 1-based places 0-based and counts the pages; false when the patches carry no places.
    bool updatePageCountFromLayout(TestChartInfo& chart);
    void announceImported();

    bool m_portavelReference = false;
    // Why the last reference read refused its file, as its reader or the open said; empty when
    // neither did.
    QString m_readRefusal;
};

#endif
