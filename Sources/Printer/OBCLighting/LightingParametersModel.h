// The model of the "Lighting" step: the viewing illuminant under which printer profiles are built.
// It writes every choice straight into the workflow's shared lighting record, which the profile
// build reads; it reads and writes lighting files and the saved ambient measurements.
#ifndef VELQUOR_LIGHTINGPARAMETERSMODEL_H
#define VELQUOR_LIGHTINGPARAMETERSMODEL_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "SpectralColorValue.h"
#include "ViewingIlluminant.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class LightingInfo;
class QFile;
class TestChartInfo;
namespace ZVCT {
class MeasuredColorValue;
}

class LightingParametersModel : public QObject {
    Q_OBJECT
public:
    // None is owned; each may be null. The workflow lighting starts as D50.
    LightingParametersModel(CxfWrapper* serializer, TestChartInfo* chart, LightingInfo* lighting);

    LightingInfo* lightingInfo() const { return m_lighting; }
    // A new workflow's lighting: D50, and no measured light of a workflow before.
    void restoreDefaults();
    TestChartInfo* testChartInfo() const { return m_chart; }
    // The standard illuminants offered as viewing light, by illuminant type: D50, D65, A and F1 to F12.
    const QMap<int, ViewingIlluminant>& illuminantMap() const { return m_illuminants; }

    // Of the workflow lighting: its kind (-1 to 2), standard number, temperature (-1 when not so).
    int illuminantType() const;
    int standardIlluminant() const;
    double colorTemperature() const;
    bool isMeasuredIlluminant() const { return illuminantType() == 2; }
    bool hasMeasuredSpectrum() const { return !m_measuredSpectrum.coordinates().isEmpty(); }
    const ZVCT::SpectralColorValue& measuredSpectrum() const { return m_measuredSpectrum; }
    // The workflow lighting; D50 when there is no lighting record.
    ViewingIlluminant currentIlluminant() const;

    // The saved ambient measurements' folder and names (file names without ".cxf").
    static QString ambientFolder();
    static QStringList savedMeasurementNames();
    static bool hasSeveralSavedMeasurements();
    // The ambient file of a name, or empty unless the name is a plain base name of the folder.
    static QString savedMeasurementPath(const QString& name);
    // The plain file name kept of a name from outside; empty when nothing usable is left.
    static QString ambientBaseName(const QString& name);
    QString lastIlluminantSelection();

    void selectStandardIlluminant(int standard);
    void setColorTemperature(double kelvin);
    void useMeasuredSpectrum();
    void setMeasuredIlluminant(const ZVCT::MeasuredColorValue& measured);
    void selectSavedMeasurement(const QString& name);
    void selectSavedMeasurementFile(const QString& fileName);
    void removeSavedMeasurement(const QString& name);

    // 3 numbers add an XYZ value to target, 36 a spectrum from 380 to 730 nm.
    bool readMeasurementFromAscii(const QString& fileName, ZVCT::MeasuredColorValue& target);
    bool loadLightingFile(const QString& path);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    bool loadLightingFile(QFile& file, const QString& path);
    bool saveLightingFile(const QString& path);
    virtual bool loadFromProfile(const QString& path);
    // A failed de-serialisation leaves the workflow lighting as it was.
    bool applyLightingCxf(const QByteArray& text);

signals:
    void sgUpdateView();
    void sgAnimateUpdate(eWorkflowStep step);

private:
    void setIlluminant(const ViewingIlluminant& illuminant);
    CxfWrapper* serializer() const;

    CxfWrapper* m_serializer = nullptr;
    TestChartInfo* m_chart = nullptr;
    LightingInfo* m_lighting = nullptr;
    QMap<int, ViewingIlluminant> m_illuminants;
    ZVCT::SpectralColorValue m_measuredSpectrum;
};

#endif
