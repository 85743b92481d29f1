// Display measurement files: the display profiling options as the engine's display parameters,
// the workflow's attributes and one colour group per kind of display patch data. The same
// document as text is what a display profile is built from.
#ifndef VELQUOR_CXF3DISPLAYMEASUREMENTFILE_H
#define VELQUOR_CXF3DISPLAYMEASUREMENTFILE_H

#include <QList>
#include <QMap>
#include <QFile>
#include <QString>
#include <QVector>

#include "Cxf3MeasurementFile.h"
#include "Kaleon/KLDisplayProfile.h"
#include "KaleonString.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;
struct MeasuredDisplay;

// One colour group handed to the engine; the colours stay owned by the patches' values.
struct CxfColorGroup {
    KaleonString name;
    QVector<_ZVColor*> colors;
    int count = 0;
};

class Cxf3DisplayMeasurementFile : public Cxf3MeasurementFile {
public:
    explicit Cxf3DisplayMeasurementFile(LogStream* logStream);
    ~Cxf3DisplayMeasurementFile() override;

    bool saveDisplayMeasurements(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
        const QString& path, bool includeMeasurements);
    bool saveDisplayMeasurements(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
        const QMap<QString, QString>& attributes, const QString& path, bool includeMeasurements);
    // The parameters stay the caller's.
    bool saveDisplayMeasurements(
        DisplayMeasurementInfo& info, ZVProfileDisplayParamsRef params, const QString& path, bool includeMeasurements);
    // The text a display profile embeds; its readings keep the record of their display, as a
    // saved file's do.
    bool toCxfString(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
        ZVProfileDisplayParamsRef params, QString& text, bool includeMeasurements);

    bool loadDisplayMeasurements(
        const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind);
    // The same of file, opened through the plain-file door by the page that looked at it.
    bool loadDisplayMeasurements(
        QFile& file, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind);
    bool loadDisplayMeasurements(const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
        QMap<QString, QString>& attributes, int kind);
    bool loadDisplayMeasurements(QFile& file, const QString& path, DisplayProfileOptionsInfo& options,
        DisplayMeasurementInfo& info, QMap<QString, QString>& attributes, int kind);
    bool loadFromProfile(
        const QString& profilePath, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind);
    bool loadFromCxfString(
        const QString& text, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind);

    bool saveDisplayDataToCxf3(const QList<CxfColorGroup*>& groups, ZVProfileDisplayParamsRef params);

private:
    static MeasuredDisplay recordOf(const DisplayProfileOptionsInfo& options, const DisplayMeasurementInfo& info);
    bool saveWithOptions(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
        const QMap<QString, QString>& attributes, const QString& path, bool includeMeasurements);
    bool addGroups(DisplayMeasurementInfo& info, ZVProfileDisplayParamsRef params, bool includeMeasurements);
    bool loadDocument(
        DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, QMap<QString, QString>* attributes, int kind);
    // The patches of that type's groups into info, counted into held; false, nothing of them
    // kept and refusal() saying why, when they would take held past the largest chart.
    bool loadType(DisplayMeasurementInfo& info, int type, bool withMeasurements, qint64& held);
};

#endif
