// Optical-brightener measurements (the chart measured with and without UV, and the grey patches)
// to CxF3 text and back.
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "Exception.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "Patch.h"
#include "PatchVec.h"
#include "TestChartInfo.h"

using namespace wrappers;

namespace {

// Turns the measured chart patches and the grey patches into CxF3 text and back, each patch
// travelling as a target with an M0 and an M2 measurement. On the way out both lists are flattened
// into parallel arrays, and one that cannot be filled ends the call before an engine stream is
// opened. On the way in the engine parses the text into arrays of the same shape, the calibration
// standard is resolved from the stream, and the helpers below append the patches and convert their
// calibration. Both directions name the group with uvMeasurementGroupText(), so the standard
// written by one is looked up by the other in the same place.
const QString kWriterSignature = QStringLiteral(
    "CxfWrapper::serializeOBCDataToCxf(const PatchList_t measuredPatches, const PatchList_t grayPatches, "
    "QMap<QString, QString> attributes)");

// One list's patches appended from the arrays; false with the failing step's line logged.
bool appendPatches(PatchList_t& patches, unsigned long count, ZVColorRef* targets, ZVColorRef* m0, ZVColorRef* m2,
    const char* targetLine, const char* m0Line, const char* m2Line)
{
    // The targets go in first because they create the patches; the two measurement calls then fill
    // in values for the same count. Nothing is rolled back, so a failing M0 or M2 step can leave
    // the new targets in the caller's list.
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(targets, count)) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(targetLine));
        return false;
    }
    if (!vec.zvSetMeasurements(eIlluminationM0, m0, count)) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(m0Line));
        return false;
    }
    if (!vec.zvSetMeasurements(eIlluminationM2, m2, count)) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(m2Line));
        return false;
    }
    return true;
}

// The standards arrive as int because the resolver works with int, and are cast to the enum here.
// A failure is only noted in the log, so the caller carries on with the values as they stand.
void declareAndConvert(PatchList_t& patches, int source, int target)
{
    ZVCT::PatchVec vec(patches);
    // The source standard has to be declared before converting, and the short circuit skips the
    // conversion when the declaration is refused.
    if (!vec.declareCalibration(eDeviceCalibrationStandard(source))
        || !vec.convertCalibration(eDeviceCalibrationStandard(target)))
        mainLog()->info(QStringLiteral("Note: did not convert measurement calibration."));
}

} // namespace

// An empty string means failure. Both lists are required: a fully measured chart with no grey
// patches still yields an empty string.
QString CxfWrapper::serializeOBCDataToCxf(TestChartInfo& chart, const PlusNColorInfo* extraInks,
    const PatchList_t& grayPatches, QMap<QString, QString> attributes)
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    QString result;
    // The arrays are collected through a copy of the list, which stays in scope until the engine
    // has used them.
    PatchList_t measured = chart.patchListCopy();
    ZVCT::PatchVec measuredVec(measured);
    mainLog()->info(QStringLiteral("Starting ") + kWriterSignature);
    // Logs the reason and supplies the empty return value, so each check below is a single return.
    // These exits skip the "Finished" log line at the end.
    auto fail = [](const char* line) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(line));
        return QString();
    };
    if (measured.size() < 1)
        return fail("No measured colors.");
    // The engine is told one count per group, taken from the targets, so M0 and M2 must have an
    // entry for each target in the same order. With 1000 targets, for example, it is handed 1000
    // as the length of all three arrays.
    QVector<ZVColorRef> targets, m0, m2, grayTargets, grayM0, grayM2;
    if (!measuredVec.zvTargets(targets))
        return fail("Error converting Ink Patch Info to ZVColor Array");
    if (!measuredColors(measured, eIlluminationM0, m0))
        return fail("Error converting M0 Patch Info to ZVColor Array");
    if (!measuredColors(measured, eIlluminationM2, m2))
        return fail("Error converting M2 Patch Info to ZVColor Array");
    PatchList_t greys = grayPatches;
    ZVCT::PatchVec greyVec(greys);
    if (greys.isEmpty())
        return fail("No OBC gray colors.");
    if (!greyVec.zvTargets(grayTargets))
        return fail("Error converting Gray Ink Patch Info to ZVColor Array");
    if (!measuredColors(greys, eIlluminationM0, grayM0))
        return fail("Error converting Gray M0 Patch Info to ZVColor Array");
    if (!measuredColors(greys, eIlluminationM2, grayM2))
        return fail("Error converting Gray M2 Patch Info to ZVColor Array");

    PrinterParamsHandle params(engine->createDefaultPrinterProfileParams(chart.colorSpace(), extraInks));
    StreamHandle stream;
    StringHandle errorText;
    try {
        // Starting from failure means that a call which leaves the status unwritten is not taken
        // for a success.
        KLStatus status = KL_FAILURE;
        MapHandle map(ZVNameValueMapCreate(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("Error creating custom attributes for CxF. Error code: %1").arg(status));
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            KaleonUtilities::addNameValue(map.get(), it.key(), it.value());
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("CxF3 stream open failed."));
        ZVUniStringRef error = nullptr;
        const bool added = ZVCxf3AddOBCData(stream.get(), static_cast<unsigned long>(targets.size()),
            targets.constData(), m0.constData(), m2.constData(), static_cast<unsigned long>(grayTargets.size()),
            grayTargets.constData(), grayM0.constData(), grayM2.constData(), params.get(), map.get(), &error, &status);
        // The error string gets its owner before the result is tested, so it is also freed when
        // the throw below is taken. The raw pointer stays usable for the message because the
        // handle still holds it.
        errorText.reset(error);
        if (!added)
            throw Exception(QStringLiteral("Error marshaling OBC data to CxF.\n    Error code: %1\n     CxF error: %2")
                                .arg(status)
                                .arg(errorTextOf(error)));
        map.reset();
        // The standard has to be set before the stream is written out, or the text would not
        // contain it.
        if (!setCalibrationStandard(stream.get(), uvMeasurementGroupText(), chart.calibrationStandard()))
            throw Exception(
                QStringLiteral("Error setting the calibration standard %1 in CxF.").arg(chart.calibrationStandard()));
        const char* text = nullptr;
        const char* unused = nullptr;
        if (!ZVCxf3WriteStream(stream.get(), &text, &unused, &status))
            throw Exception(
                QStringLiteral("%1 -> Error writing data to CxF. Error code: %2").arg(VELQUOR_LOCATION).arg(status));
        // fromUtf8 makes its own copy, so the result no longer depends on the stream when the
        // handles are released.
        result = QString::fromUtf8(text);
    } catch (const Exception& e) {
        // Control continues to the "Finished" line with an empty result. Only Exception is caught
        // here; other types pass to the caller.
        mainLog()->error(VELQUOR_LOCATION, e.text());
        result.clear();
    }
    mainLog()->info(QStringLiteral("Finished ") + kWriterSignature);
    return result;
}

// Patches are appended to whatever the two lists already hold. After a false return the outputs
// may be partly changed: if the grey step fails, for instance, the measured patches have already
// been added and devCalStd has been set.
bool CxfWrapper::deSerializeOBCDataFromCxf(const QString& text, PatchList_t& measuredPatches, PatchList_t& grayPatches,
    QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& devCalStd, bool isAnchorCalibration,
    int workflowType)
{
    mainLog()->info(QStringLiteral(
        "Starting CxfWrapper::deSerializeOBCDataFromCxf(QString cxfStr, PatchList_t& measuredPatches, PatchList_t& "
        "grayPatches, QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& devCalStd)"));
    const QString finished = QStringLiteral(
        "Finished CxfWrapper::deSerializeOBCDataFromCxf(QString cxfStr, PatchList_t& measuredPatches, PatchList_t& "
        "grayPatches, QMap<QString, QString>& customAttributes)");
    StringHandle engineText(ZVUniStringCreate(text.toUtf8().constData()));
    KLStatus status = KL_FAILURE;
    MapHandle map(ZVNameValueMapCreate(&status));
    StreamHandle stream;
    StringHandle errorText;
    try {
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("Error unmarshaling patch data: ZVCxf3OpenStream() Error code: %1").arg(status));
        mainLog()->info(QStringLiteral("Calling ZVOBCDataUnMarshalFromCxF3()"));
        // The counts and pointers start at zero and null so that the test after the call can tell
        // which arrays were not delivered.
        unsigned long count = 0, grayCount = 0;
        ZVColorRef *targets = nullptr, *m0 = nullptr, *m2 = nullptr;
        ZVColorRef *grayTargets = nullptr, *grayM0 = nullptr, *grayM2 = nullptr;
        ZVUniStringRef error = nullptr;
        ZVOBCDataUnMarshalFromCxf3(stream.get(), engineText.get(), &count, &targets, &m0, &m2, &grayCount, &grayTargets,
            &grayM0, &grayM2, map.get(), &error, &status);
        errorText.reset(error);
        mainLog()->info(QStringLiteral("Done Calling ZVOBCDataUnMarshalFromCxF3()"));
        // All six arrays are required, the grey ones included, which matches the writer's refusal
        // to write without greys. A success status alone is not enough.
        if (!targets || !m0 || !m2 || !grayTargets || !grayM0 || !grayM2 || status != KL_SUCCESS)
            throw Exception(QStringLiteral("Error unmarshaling patch data from cxf.\n  Error code: %1\n  CxF error: %2")
                                .arg(status)
                                .arg(error ? errorTextOf(error) : QStringLiteral("Unknown")));
        // The caller's devCalStd goes in as the starting source standard, while the target starts
        // at -1, meaning not yet resolved.
        int target = -1;
        int source = devCalStd;
        if (!resolveCalibrationStandard(
                stream.get(), uvMeasurementGroupText(), target, source, isAnchorCalibration, workflowType))
            throw Exception(QStringLiteral("Error getting calibration standard from group '%1' OBC measurement file. ")
                                .arg(uvMeasurementGroupText()));
        // The caller gets back the source standard, not the target one that the patches are
        // converted to below.
        devCalStd = eDeviceCalibrationStandard(source);

        mainLog()->info(QStringLiteral("Converting Measured patches from Kaleon Types to Velquor Types"));
        if (!appendPatches(measuredPatches, count, targets, m0, m2,
                "CxfWrapper::deSerializeOBCDataFromCxf(): set ink values failed.",
                "CxfWrapper::deSerializeOBCDataFromCxf(): set m0 measurements failed.",
                "CxfWrapper::deSerializeOBCDataFromCxf(): set m2 measurements failed."))
            return false;
        // The conversion works on measurement values, so it follows the append. The greys get the
        // same source and target further down, which keeps the two lists comparable.
        declareAndConvert(measuredPatches, source, target);
        mainLog()->info(QStringLiteral("Done Converting Measured patches from Kaleon Types to Velquor Types"));
        mainLog()->info(QStringLiteral("Converting Gray patches from Kaleon Types to Velquor Types"));
        if (!appendPatches(grayPatches, grayCount, grayTargets, grayM0, grayM2,
                "CxfWrapper::deSerializeOBCDataFromCxf(): set gray targets failed.",
                "CxfWrapper::deSerializeOBCDataFromCxf(): set gray m0 measurements failed.",
                "CxfWrapper::deSerializeOBCDataFromCxf(): set gray m2 measurements failed."))
            return false;
        mainLog()->info(QStringLiteral("Done Converting Gray patches from Kaleon Types to Velquor Types"));
        declareAndConvert(grayPatches, source, target);
        // The caller's map is replaced, not merged, and only once both lists are complete, so the
        // earlier failure exits leave it as it was.
        customAttributes = KaleonUtilities::toQMap(map.get());
        mainLog()->info(finished);
        return true;
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
    } catch (...) {
        // Catching everything else keeps the contract of a plain true or false for the work done
        // inside the try.
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error in deSerializeOBCDataFromCxf."));
    }
    mainLog()->info(finished);
    return false;
}
