// The printer-profiling workflow and profile parameters to CxF3 text and back, and the parameters
// a finished profile carries.
#include <QApplication>
#include <cstring>
#include <QObject>

#include "Customization.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "TestChartInfo.h"

using namespace wrappers;

// Carries a printer-profiling job through engine profile parameters and a CxF3 stream to text and
// back, and handles profile parameters on their own as text or taken from a finished profile.
// Writing gathers settings, lighting, optical-brightener data and attributes into one parameter
// object, which is added to the stream together with the chart's arrays. Reading unpacks the same
// pieces in turn: calibration standard, patches, attributes, then settings and lighting. Engine
// objects sit in handles so that early returns and throws release them, and the pieces borrowed
// from the parameter object are used while it is alive. Most failures end in a log entry and an
// empty string, false or null.
QString CxfWrapper::serializePrinterWorkflowToCxf(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
    LightingInfo& lighting, const QMap<QString, QString>& attributes)
{
    QString result;
    PrinterParamsHandle params;
    StreamHandle stream;
    StringHandle errorText;
    try {
        params.reset(
            KaleonSDKWrapper::instance()->createPrinterProfileParams(settings, lighting, chart, obcInfo, attributes));
        if (!params)
            throw Exception(QStringLiteral("%1 -> Error marshaling patch data: createPrinterProfileParams()")
                                .arg(VELQUOR_LOCATION));
        ZVCT::PatchVec vec(chart.patches());
        QVector<ZVColorRef> targets;
        if (!vec.zvTargets(targets))
            throw Exception(
                QStringLiteral("%1 -> Error converting ink Patch Info to ZVColor Array [convertInkToZVColorArray()] ")
                    .arg(VELQUOR_LOCATION));
        // This flag decides three things together: whether M2 is collected, whether the engine
        // gets a measurement array or null, and whether a calibration standard is written. A chart
        // that has not been measured is therefore saved as targets alone.
        const bool measured = chart.hasMeasurements();
        QVector<ZVColorRef> m2;
        if (measured && !measuredColors(chart.patches(), eIlluminationM2, m2)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::serializePrinterWorkflowToCxf(): Error extracting M2 measurements."));
            return QString();
        }
        KLStatus status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            return QString();
        errorText.reset(ZVUniStringCreateFromWide(L""));
        // Ownership leaves the handle for the length of the call because the engine may put
        // another string in its place. The reset afterwards takes charge of whichever pointer came
        // back.
        ZVUniStringRef error = errorText.release();
        // The count comes from the chart, not from the arrays, so targets and, when present, m2
        // must hold one entry per chart patch.
        const bool added = ZVCxf3AddData(stream.get(), static_cast<unsigned long>(chart.patchCount()),
            measured ? m2.constData() : nullptr, targets.constData(), params.get(), &error, nullptr, &status);
        errorText.reset(error);
        if (!added)
            throw Exception(
                QStringLiteral("%1 -> Error in ZVCxf3AddData():\n       Error code: %2\n    Error message: %3")
                    .arg(VELQUOR_LOCATION)
                    .arg(status)
                    .arg(errorTextOf(error)));
        // The reader looks for this standard whenever the text yields measurements, so a measured
        // chart saved without it could not be relied on to load.
        if (measured && !setCalibrationStandard(stream.get(), measurementGroupText(), chart.calibrationStandard()))
            throw Exception(QStringLiteral("Error setting calibration in CxF stream."));
        const char* text = nullptr;
        const char* unused = nullptr;
        // The text is copied into the result before the stream handle is released at the end of
        // the method.
        if (ZVCxf3WriteStream(stream.get(), &text, &unused, &status))
            result = QString::fromUtf8(text);
    } catch (const Exception& e) {
        mainLog()->info(e.text());
        result.clear();
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Error serializing printer profile"));
        result.clear();
    }
    return result;
}

// Returns true only when every part has been read. The outputs are filled step by step, so after a
// false return the chart may already have its new standard and patches while settings and lighting
// are unchanged.
bool CxfWrapper::deserializePrinterWorkflowFromCxf(const QString& text, TestChartInfo& chart, OBCInfo& obcInfo,
    ProfileSettingsInfo& settings, LightingInfo& lighting, int workflowType, QMap<QString, QString>& attributes)
{
    StringHandle engineText;
    StreamHandle stream;
    StringHandle errorText;
    PrinterParamsHandle params;
    try {
        engineText.reset(ZVUniStringCreate(text.toUtf8().constData()));
        KLStatus status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data: ZVCxf3OpenStream() Error code: %2")
                                .arg(VELQUOR_LOCATION)
                                .arg(status));
        ZVColorRef* measurements = nullptr;
        ZVColorRef* targets = nullptr;
        unsigned long count = 0;
        ZVProfilePrinterParamsRef received = nullptr;
        ZVUniStringRef error = nullptr;
        ZVDataUnmarshalFromCxf3(
            stream.get(), engineText.get(), &measurements, &targets, &count, &received, &error, nullptr, &status);
        // The parameters and the error string get their owners before the status is tested, so the
        // throw below frees them too. The parameters must then live to the end, as the brightener
        // data, attributes, settings and lighting are all read out of them.
        params.reset(received);
        errorText.reset(error);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral(
                "%1 -> Error unmarshaling patch data: ZVDataUnmarshalFromCxf3() Error code: %2 and error message [%3]")
                                .arg(VELQUOR_LOCATION)
                                .arg(status)
                                .arg(errorTextOf(error)));
        // Text without measurements keeps the unknown standard, and the chart is told so. With
        // measurements, a standard that cannot be read ends the load.
        eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
        if (measurements && !readCalibrationStandard(stream.get(), measurementGroupText(), standard))
            throw Exception(QStringLiteral("Error reading calibration from CxF stream."));
        chart.setCalibrationStandard(standard, workflowType);

        KLStatus obcStatus = KL_FAILURE;
        // The pointer alone picks the branch below: with brightener data the patches get M0 and M2
        // from it, and without it at most M2 from the main arrays.
        ZVProfileOBCParamsRef obc = ZVProfilePrinterParamsGetOBCParams(params.get(), &obcStatus);
        PatchList_t core;
        ZVCT::PatchVec coreVec(core);
        if (obc) {
            const ZVColorRef* m0 = nullptr;
            const ZVColorRef* m2 = nullptr;
            // Starting at -1 makes a count that was never written fail the length check below.
            int spectraCount = -1;
            ZVProfileOBCParamsGetMeasuredUVSpectrals(obc, &m0, &m2, &spectraCount, &status);
            if (status != KL_SUCCESS)
                throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data: "
                                               "ZVProfileOBCParamsGetMeasuredUVSpectrals() Error code: %2")
                                    .arg(VELQUOR_LOCATION)
                                    .arg(status));
            const ZVColorRef* greyTargets = nullptr;
            const ZVColorRef* greyM0 = nullptr;
            const ZVColorRef* greyM2 = nullptr;
            int greyCount = -1;
            ZVProfileOBCParamsGetGrayPatches(obc, &greyTargets, &greyM0, &greyM2, &greyCount, &status);
            if (status != KL_SUCCESS)
                throw Exception(QStringLiteral(
                    "%1 -> Error unmarshaling patch data: ZVProfileOBCParamsGetGrayPatches() Error code: %2")
                                    .arg(VELQUOR_LOCATION)
                                    .arg(status));
            // The targets come from the main arrays even in this branch, while both sets of
            // measurements come from the brightener data, so the two sources must list the patches
            // in the same order.
            if (!coreVec.zvAddTargets(targets, count))
                throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data. Could  not find ink patches")
                                    .arg(VELQUOR_LOCATION));
            // The spectra are read as many as there are targets: fewer would be read past their end.
            if (spectraCount < 0 || static_cast<unsigned long>(spectraCount) < count
                || !coreVec.zvSetMeasurements(eIlluminationM0, const_cast<ZVColorRef*>(m0), count))
                throw Exception(QStringLiteral("%1 -> Error unmarshalling m0 data.").arg(VELQUOR_LOCATION));
            // One spectra count covers both arrays, so the check made for M0 holds for M2 as well.
            // With 800 targets, a count of 400 has already thrown, and a count of 900 means the
            // first 800 are used.
            if (!coreVec.zvSetMeasurements(eIlluminationM2, const_cast<ZVColorRef*>(m2), count))
                throw Exception(QStringLiteral("%1 -> Error unmarshalling m2 data.").arg(VELQUOR_LOCATION));
            // The chart receives the list only after targets, M0 and M2 have all been accepted, so
            // it never gets a half-filled one from here.
            chart.setPatches(core, QStringLiteral("Core"));
            // A count of zero or less leaves the patches in obcInfo as they were. The chart has
            // already been updated by now, so a failure among the greys does not undo that.
            if (greyCount > 0) {
                PatchList_t greys;
                ZVCT::PatchVec greyVec(greys);
                const auto n = static_cast<unsigned long>(greyCount);
                if (!greyVec.zvAddTargets(const_cast<ZVColorRef*>(greyTargets), n))
                    throw Exception(
                        QStringLiteral("%1 -> Error unmarshaling patch data. Could not find grey ink patches")
                            .arg(VELQUOR_LOCATION));
                if (!greyVec.zvSetMeasurements(eIlluminationM0, const_cast<ZVColorRef*>(greyM0), n))
                    throw Exception(QStringLiteral("%1 -> Error unmarshalling m0 data.").arg(VELQUOR_LOCATION));
                if (!greyVec.zvSetMeasurements(eIlluminationM2, const_cast<ZVColorRef*>(greyM2), n))
                    throw Exception(QStringLiteral("%1 -> Error unmarshalling m2 data.").arg(VELQUOR_LOCATION));
                // The greys are handed over only once their targets and both measurements are set.
                obcInfo.copyPatchesFrom(greys);
            }
        } else {
            // Without brightener data there are three cases. Targets with measurements give
            // patches with M2, targets alone give an unmeasured chart, and anything else is an
            // error. A count of 500 with null measurements, for example, makes 500 patches that
            // have only targets.
            if (targets && measurements) {
                if (!coreVec.zvAddTargets(targets, count))
                    throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data. Could  not find ink patches")
                                        .arg(VELQUOR_LOCATION));
                if (!coreVec.zvSetMeasurements(eIlluminationM2, measurements, count))
                    throw Exception(
                        QStringLiteral("%1 -> Error unmarshaling patch data. Could  not find measurement patches")
                            .arg(VELQUOR_LOCATION));
            } else if (targets) {
                if (!coreVec.zvAddTargets(targets, count))
                    throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data. Could  not find ink patches")
                                        .arg(VELQUOR_LOCATION));
            } else {
                // Measurements without targets end here too, since there would be no patches to
                // attach them to.
                throw Exception(
                    QStringLiteral("%1 -> Error unmarshaling patch data. Could  not find measurements or ink patches")
                        .arg(VELQUOR_LOCATION));
            }
            chart.setPatches(core, QStringLiteral("Core"));
        }
        KLStatus got = KL_FAILURE;
        // This map is borrowed from the parameters and has no handle of its own, so it must be
        // read while they are alive and is not released here.
        ZVNameValueMapRef map = ZVProfilePrinterParamsGetCustomAttributes(params.get(), &got);
        if (!map || got != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error unmarshaling patch data: "
                                           "ZVProfilePrinterParamsGetCustomAttributes() Error code: %2")
                                .arg(VELQUOR_LOCATION)
                                .arg(got));
        attributes = KaleonUtilities::toQMap(map);
        // The chart and obcInfo each get their own copy of the attributes, so nothing they do to
        // it shows in the caller's map. Both read it after their patches are in place.
        chart.fromAttributeMap(QMap<QString, QString>(attributes), workflowType, 8);
        obcInfo.fromAttributeMap(QMap<QString, QString>(attributes));
        KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
        engine->readPrinterProfileParams(params.get(), settings, true);
        engine->readViewIlluminant(params.get(), lighting);
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error unmarshaling patch data"));
    }
    return false;
}

// On failure the standard keeps the value the caller gave it. An engine failure is shown to the
// user as well as logged, while an unexpected exception is only logged.
bool CxfWrapper::readCalibrationStandard(
    ZVStreamHandle stream, const QString& group, eDeviceCalibrationStandard& standard)
{
    try {
        StringHandle groupName(createZVUniString(group));
        ZVUniStringRef text = nullptr;
        KLStatus status = KL_FAILURE;
        ZVCxf3GetCalibrationStandard(stream, groupName.get(), &text, &status);
        // The returned string is owned from here on, before the status test, so it is freed on the
        // throwing path as well.
        StringHandle owned(text);
        if (status != KL_SUCCESS)
            throw Exception(
                QObject::tr("Error reading the calibration standard from the CxF file.\nError: %1").arg(status));
        // The text here is the name of the standard, not an error; errorTextOf serves only to turn
        // the engine string into a Qt one for the lookup.
        standard = eDeviceCalibrationStandard(calibrationStandardFromName(errorTextOf(text)));
        return true;
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(), e.text(), QMessageBox::Ok, QMessageBox::NoButton);
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error processing the CxF calibration standard."));
    }
    return false;
}

// The parameters remain the caller's to release. An empty string means that the engine gave no
// text or reported a failure.
QString CxfWrapper::marshalProfileParams(ZVProfileParamsRef params)
{
    ZVUniStringRef error = nullptr;
    KLStatus status = KL_FAILURE;
    StringHandle text(ZVMarshalProfileParamsToCxf3(params, &error, &status));
    StringHandle errorText(error);
    if (!text || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, errorTextOf(error));
        return QString();
    }
    return fromZVUniString(text.get());
}

QString CxfWrapper::serializeDisplayProfileOptionsToCxf(DisplayProfileOptionsInfo& options, int workflowType)
{
    // The flag is switched off while the parameters are created, so the saved text is built as if
    // it were false whatever the user chose. The original value is put back before returning, and
    // also when no parameters could be created.
    const bool linear = options.applyLinearVideoLuts;
    options.applyLinearVideoLuts = false;
    QString result;
    if (ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(workflowType)) {
        // The text is made from the display parameters through their general form, so they may be
        // released only after this call. They are released once, as display parameters.
        result = marshalProfileParams(ZVProfileParamsFromDisplay(params));
        ZVProfileDisplayParamsRelease(params);
    }
    options.applyLinearVideoLuts = linear;
    return result;
}

// Null means failure; otherwise the caller owns the parameters and must release them with
// ZVProfileParamsRelease.
ZVProfileParamsRef CxfWrapper::profileParamsFromCxf(const QString& text)
{
    return profileParamsFromCxf(text.toUtf8());
}

// Does the same as profileParamsFromCxf for a QString, and is the counterpart of
// marshalProfileParams, with the same ownership of the result.
ZVProfileParamsRef CxfWrapper::unmarshalProfileParams(const QString& text)
{
    return profileParamsFromCxf(text.toUtf8());
}

// The bytes are passed on without a length, so the array must end in a zero byte. That holds for
// what toUtf8 returns, but a caller wrapping raw data has to see to it.
ZVProfileParamsRef CxfWrapper::profileParamsFromCxf(const QByteArray& utf8)
{
    KLStatus status = KL_FAILURE;
    StreamHandle stream(ZVCxf3OpenStream(&status));
    StringHandle engineText(ZVUniStringCreate(utf8.constData()));
    ZVUniStringRef error = nullptr;
    // The status is set back to failure so that the success left by opening the stream cannot pass
    // for success of the parsing.
    status = KL_FAILURE;
    ZVProfileParamsRef params = ZVUnmarshalProfileParamsFromCxf3(stream.get(), engineText.get(), &error, &status);
    StringHandle errorText(error);
    if (!params || status != KL_SUCCESS) {
        // The engine may report a failure and still hand back an object, so it is released here
        // and the caller gets null, never a doubtful pointer.
        ZVProfileParamsRelease(params);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error in ZVUnmarshalProfileParamsFromCxf3(): Error code: %1\n  CxF error: %2")
                .arg(status)
                .arg(error ? errorTextOf(error) : QStringLiteral("got nothing")));
        return nullptr;
    }
    return params;
}

// Returns null without logging when the profile yields no embedded CxF text; text that is found
// but cannot be parsed is logged by the method called at the end. A non-null result belongs to the
// caller.
ZVProfileParamsRef CxfWrapper::profileParamsFromProfile(const QString& path)
{
    StringHandle enginePath(toZVUniString(path));
    KLStatus status = KL_FAILURE;
    // The handle keeps the embedded string alive until the parsing in the return statement is
    // done, since the bytes read from it are not copied on the way.
    StringHandle embedded(ZVProfileGetCxfDataBuffer(enginePath.get(), &status));
    if (!embedded || status != KL_SUCCESS)
        return nullptr;
    const char* utf8 = ZVUniStringToUtf8(embedded.get());
    if (!utf8)
        return nullptr;
    // fromRawData only wraps the existing bytes, which avoids copying a possibly large text. The
    // terminating zero that the called method needs is there, because strlen measured the length
    // by finding it.
    return profileParamsFromCxf(QByteArray::fromRawData(utf8, int(std::strlen(utf8))));
}
