// The one class through which records become CxF3 text and back. It keeps no state: every
// operation makes the engine objects it needs and releases them before it returns.
#ifndef VELQUOR_CXFWRAPPER_H
#define VELQUOR_CXFWRAPPER_H

#include <QString>

#include "Kaleon/KLPrinterParams.h"
#include "Kaleon/KLTypes.h"

class TestChartInfo;

class CxfWrapper {
public:
    CxfWrapper();

    // The process-wide instance, made by its first user and never deleted.
    static CxfWrapper* getInstance();

    // The eDeviceCalibrationStandard whose short name occurs first (keys 0 to 5) in name,
    // ignoring case; 0 when none does.
    static int calibrationStandardFromName(const QString& name);

    // Names the chart's extra inks in the parameters; false, with an error line, for a colour-space
    // index outside 0 to 5 or an engine refusal.
    bool addNColorNames(ZVProfilePrinterParamsRef params, const TestChartInfo& chart);
    bool setExtraColorNames(ZVProfilePrinterParamsRef params, const TestChartInfo& chart)
    {
        return addNColorNames(params, chart);
    }

    // The CxF3 text embedded in a profile; empty when there is none.
    QString profileCxfData(const QString& path);
    // True when the profile carries CxF3 text; otherwise a warning box and false.
    bool checkProfileHasCxfData(const QString& path);

    // Group names of CxF3 documents: engine strings that live for the whole run, and their text.
    static ZVUniStringRef targetGroup();
    static ZVUniStringRef measurementGroup();
    static ZVUniStringRef uvMeasurementGroup();
    static ZVUniStringRef visMeasurementGroup();
    static const QString& targetGroupText();
    static const QString& measurementGroupText();
    static const QString& uvMeasurementGroupText();
    static const QString& visMeasurementGroupText();

    // Custom attributes of ambient measurements.
    static const QString kAmbientLuminanceKey;
    static const QString kAmbientLuxKey;
};

#endif
