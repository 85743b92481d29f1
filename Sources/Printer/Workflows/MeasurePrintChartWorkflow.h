// The workflow object of measuring a chart of the user's own: a plain grid of rows and columns
// of copies of one grey template patch, in a chart the workflow owns.
#ifndef VELQUOR_MEASUREPRINTCHARTWORKFLOW_H
#define VELQUOR_MEASUREPRINTCHARTWORKFLOW_H

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"

// Instrument kinds to their display names, as the pages that offer a choice of instrument get them.
using MeasurementDeviceMap_t = QMap<int, QString>;

class NoTestChartMeasurementModel;
class QFile;
class MeasurePrintChartWorkflow;

// The CxF3 files of the two chart-measuring workflows. The file classes sit above this library,
// so start-up installs them (installMeasureChartFiles).
struct MeasureChartFiles {
    // The custom attributes of a CxF3 1.1 file (measurement-only or full), from the bytes read of
    // it; false when the file is none of that kind or its attributes cannot be read.
    std::function<bool(
        const QString& path, const QByteArray& bytes, bool measurementOnly, QMap<QString, QString>& attributes)>
        readAttributes;
    // The file's bytes into chart with its custom attributes: a measurement-only file into the
    // workflow's own grid. -1 when the file is none of that kind (nothing was read), 0 read, 1 its
    // chart or attributes could not be read; refusal is then the reader's sentence for the user
    // when it said why (more patches than the largest chart), else left empty.
    std::function<int(MeasurePrintChartWorkflow& workflow, const QString& path, const QByteArray& bytes,
        bool measurementOnly, bool withMeasurements, TestChartInfo& chart, QMap<QString, QString>& attributes,
        QString& refusal)>
        readChart;
    // The workflow's measurement model into a measurement-only or a full CxF3 1.1 file.
    std::function<bool(MeasurePrintChartWorkflow& workflow, const QString& path, bool measurementOnly,
        const QMap<QString, QString>& attributes)>
        writeChart;
};

class MeasurePrintChartWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit MeasurePrintChartWorkflow(eWorkflowType type);
    ~MeasurePrintChartWorkflow() override;

    static void setFiles(const MeasureChartFiles& files);
    static const MeasureChartFiles& files();
    // The largest row and column count a chart definition may have (the Define Chart sliders').
    static constexpr int kMaxGridSide = 100;

    // A measurement-only CxF3 1.1 file of the model's patches and the attributes with this
    // workflow's keys.
    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    // The file's grid first (refused when it is larger than the sliders allow), then its
    // measurements into it; step 8 turns green when any patch is measured.
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override;
    // The same from the bytes the door read of the file: the path is not opened again.
    bool loadWorkflow(const QString& path, const QByteArray& bytes, QMap<QString, QString>& attributes) override;
    // The base's, then the grid, colour space, instrument and measurement mode keys.
    bool addWorkflowAttributes(QMap<QString, QString>& attributes) override;
    // Rows, columns, pages, instrument, serial number and measurement mode; false with a line
    // naming the keys that were missing (the values found stay applied).
    bool applyWorkflowAttributes(QMap<QString, QString>& attributes) override;
    // The reader's sentence for the user of the last loadWorkflow that refused its file, if any.
    QString loadRefusal() const override { return m_loadRefusal; }
    // False with an error line when the map's row or column count lies outside 0 to kMaxGridSide,
    // or their grid is more patches than the largest chart.
    static bool checkGridAttributes(const QMap<QString, QString>& attributes, const QString& source);
    QString helpTopic() override;
    // The chart's colour space, the template's RGB 150 target and the 18 by 28 default grid.
    void initialize() override;
    // With the Define Chart page: the model's and this workflow's signals to it, then the base's.
    void connectViews() override;
    void disconnectViews() override;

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
    // A measurement-only chart file (dropped on the Define Chart page) as the chart definition;
    // false without a message for a file that is not CxF3 1.1, "Error loading chart." when its
    // chart or attributes cannot be read. Opened through the plain-file door, read as below.
    bool loadChart(const QString& path);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    // A file that is not open reads as no file.
    virtual bool loadChart(QFile& file, const QString& path);
    // Deletes the measured values of the measurement model's patches; the targets stay.
    virtual void clearMeasurements();
    // Sends the instruments offered for measuring the chart.
    virtual void updateDeviceChoices();
    // The measurement mode follows the instrument and the pages update.
    void refreshMeasurementModel();

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgSetDeviceChoices(MeasurementDeviceMap_t devices);
    void sgUpdateView();

protected:
    MeasurePrintChartWorkflow* asMeasurePrintChartWorkflow() override { return this; }
    NoTestChartMeasurementModel* noTestChartModel() const { return m_measurementModel.get(); }

private:
    eWorkflowType m_type;
    TestChartInfo m_chart;
    QString m_loadRefusal;
    ZVCT::Patch m_templatePatch;
    std::unique_ptr<NoTestChartMeasurementModel> m_measurementModel;
};

#endif
