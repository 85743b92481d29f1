// The workflow object of measuring a chart of the user's own: a plain grid of rows and columns
// of copies of one grey template patch, in a chart the workflow owns.
#ifndef VELQUOR_MEASUREPRINTCHARTWORKFLOW_H
#define VELQUOR_MEASUREPRINTCHARTWORKFLOW_H

#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"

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

protected:
    MeasurePrintChartWorkflow* asMeasurePrintChartWorkflow() override { return this; }

private:
    TestChartInfo m_chart;
    ZVCT::Patch m_templatePatch;
};

#endif
