// The model of the optical-brightener step of the OBC printer workflow. It keeps no chart data of
// its own: it works on the measured chart and the OBC chart that the printer page models share.
// The grey values are computed on a worker thread; the OBC file classes live above this library
// and reach it through the file services installed at start-up.
#ifndef VELQUOR_OBCPARAMETERSMODEL_H
#define VELQUOR_OBCPARAMETERSMODEL_H

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

#include "Patch.h"
#include "WorkflowTypes.h"

class CreateOBCGreyChartThread;
class Cxf3OBCParametersFile;
class CxfWrapper;
class OBCInfo;
class OBCParametersModel;
class QFile;
class TestChartInfo;
class TestChartWrapper;

// What the model needs of the OBC parameters file classes. An unset entry makes the operation
// that needs it fail with a line naming it.
struct OBCFileServices {
    // The file's load into the shared models (it ends in notifyOBCDataLoaded).
    std::function<bool(Cxf3OBCParametersFile& file, OBCParametersModel& model)> load;
    std::function<bool(Cxf3OBCParametersFile& file, OBCParametersModel& model)> loadFromProfile;
    std::function<QString(const Cxf3OBCParametersFile& file)> path;
    // A file object for the OBC data embedded in a profile; null when it has none.
    std::function<Cxf3OBCParametersFile*(const QString& profilePath)> openFromProfile;
    std::function<void(Cxf3OBCParametersFile* file)> release;
    // An ".oxf" file for loading, of file opened through the plain-file door on path (the path is
    // not opened again; a file that is not open reads as none); null when it is none.
    std::function<Cxf3OBCParametersFile*(QFile& file, const QString& path)> open;
    // The model's chart and OBC chart as an ".oxf" file of the current format.
    std::function<bool(OBCParametersModel& model, const QString& path)> save;
};

class OBCParametersModel : public QObject {
    Q_OBJECT
public:
    enum GrayChartState { NoGrayChart = -1, Generating = 0, HasGrayChart = 1 };

    // None of the four is owned.
    OBCParametersModel(CxfWrapper* serializer, TestChartWrapper* generator, TestChartInfo* chart, OBCInfo* obcInfo);
    // Waits for a running generation.
    ~OBCParametersModel() override;

    static void setFileServices(const OBCFileServices& services);
    static const OBCFileServices& fileServices();

    TestChartInfo* testChartInfo() const { return m_chart; }
    OBCInfo* obcInfo() const { return m_obcInfo; }
    TestChartWrapper* chartGenerator() const { return m_generator; }
    int grayChartState() const { return m_grayChartState; }
    void setGrayChartState(int state) { m_grayChartState = state; }

    // Starts one generation; a second call while one exists does nothing. Always true.
    bool generateGrayChart();
    bool canGenerateGrayChart() const;
    bool hasGrayChart() const;
    bool hasN8Match() const;
    void refreshGrayChartState();
    // Page 1 of the grey chart laid out from the OBC chart; null on failure.
    QPixmap generateGrayChartImage(int width, int height);
    // What the image's rendering leaves behind without the image: the grey chart laid out in the
    // shared generator, which printing and saving take their page from.
    bool layOutGrayChart();
    // The largest size within width x height with the grey chart page's aspect ratio.
    QSize chartSceneSize(int width, int height);
    void getPrinterAndPaper(QString& paper, QString& printerName) const;
    int chartPageCount() const;
    // 0 on failure; format 0 TIFF, 1 PDF, 2 EPS. placeInScene as TestChartWrapper::saveChartFiles has it.
    int saveChartImages(const QString& path, int format, bool placeInScene = true);

    // The caller keeps the file.
    bool loadMeasurementFileWithOBC(Cxf3OBCParametersFile* file);
    // Announces that a file has filled the shared chart and OBC chart: to the page it looks like
    // a successful generation. Always true.
    bool notifyOBCDataLoaded();
    // The chart's measurements and the OBC data as a format 1.0 CxF3 text file, written through
    // a save file so a failure leaves an earlier file as it was.
    bool saveMeasurementFileWithOBC(const QString& path);
    virtual bool loadFromProfile(const QString& path);
    bool updateFromProfile(Cxf3OBCParametersFile* file);
    // After a workflow file was read: the grey-chart state from the OBC chart (no generation runs
    // here), then the announcement.
    void refreshAfterWorkflowLoad();

public slots:
    void onTestChartInfoUpdated();
    void onOBCGreyChartThreadFinished(bool ok);

signals:
    void sgOBCGreyChartThreadFinished(bool result);
    void sgRunProgressTimer(bool running);
    void sgUpdateProgressValue(int value);
    void sgUpdateMetaInfo(const QString& text);
    void sgTestChartInfoUpdated();
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateView();

private:
    void updateStateFromOBCChart();

    CreateOBCGreyChartThread* m_worker = nullptr;
    CxfWrapper* m_serializer = nullptr;
    TestChartWrapper* m_generator = nullptr;
    TestChartInfo* m_chart = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    int m_grayChartState = NoGrayChart;
};

#endif
