// The workflow object of measuring a chart of the user's own: a plain grid of rows and columns
// of copies of one grey template patch, in a chart the workflow owns.
#ifndef VELQUOR_MEASUREPRINTCHARTWORKFLOW_H
#define VELQUOR_MEASUREPRINTCHARTWORKFLOW_H

#include <QMap>
#include <QString>

#include <memory>

#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"

// Instrument kinds to their display names, as the pages that offer a choice of instrument get them.
using MeasurementDeviceMap_t = QMap<int, QString>;

class NoTestChartMeasurementModel;

class MeasurePrintChartWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit MeasurePrintChartWorkflow(eWorkflowType type);
    ~MeasurePrintChartWorkflow() override;

    // Reading and writing this workflow's own file is not built yet: false with an error line, so
    // a file is never reported as loaded or saved when it was not.
    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override;
    // The base's, then the grid, colour space, instrument and measurement mode keys.
    bool addWorkflowAttributes(QMap<QString, QString>& attributes) override;
    QString helpTopic() override;
    // The chart's colour space, the template's RGB 150 target and the 18 by 28 default grid.
    void initialize() override;

    TestChartInfo& chart() { return m_chart; }
    // The workflow's own measurement model on its chart (a reference one for type 19).
    MeasurementModel* getMeasurementModel() override;
    eWorkflowType type() const { return m_type; }
    const ZVCT::Patch& templatePatch() const { return m_templatePatch; }

    virtual void clearPatches();
    virtual void setNumberOfRows(int rows);
    virtual int numberOfRows() const;
    virtual void setNumberOfColumns(int columns);
    virtual int numberOfColumns() const;
    virtual void setNumberOfPages(int pages);
    // 1 for an empty grid, else the pages the chart's patches fill.
    virtual int numberOfPages() const;
    // Refills the chart column by column: page 1, index = column * rows + row.
    virtual void rebuildPatches();
    // The plain grid of the definition: one 10 x 10 square per row and column; bounds become the
    // grid and 10 more each way.
    void drawPatchLayout(QGraphicsScene* scene, const QList<ZVCT::Patch>& patches, QRectF& bounds) override;
    // A measured chart file as the chart definition; false with an error line until it is built.
    virtual bool loadChart(const QString& path);
    // Sends the instruments offered for measuring the chart.
    void updateDeviceChoices();

signals:
    void sgSetDeviceChoices(MeasurementDeviceMap_t devices);

protected:
    MeasurePrintChartWorkflow* asMeasurePrintChartWorkflow() override { return this; }

private:
    eWorkflowType m_type;
    TestChartInfo m_chart;
    ZVCT::Patch m_templatePatch;
    std::unique_ptr<NoTestChartMeasurementModel> m_measurementModel;
};

#endif
