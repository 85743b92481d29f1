// Printer test charts and patch sets to CxF3 text and back.
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "Kaleon/KLCxf3Records.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LargestChart.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"

using namespace wrappers;

namespace {

// Whether the patch's measured value of the mode holds a print measurement.
bool countsAsMeasured(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    // The patch hands back its slot for the mode through the out pointer; a false result and a
    // null pointer both count as unmeasured. The slot alone is not enough, since it must also hold
    // a value in one of the print measurement spaces.
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured)
        return false;
    ZVCT::ColorValue* value = nullptr;
    return ZVCT::firstMeasuredValueInSpaces(*measured, ZVCT::ColorValue::printMeasurementColorSpaces(), &value);
}

} // namespace

// Returns the CxF3 document, or an empty string after any failure; the reason goes to the log
// alone. The steps run in a fixed order: parameters, targets, custom attributes, then one of three
// ways of filling the stream, and last the marshalling to text. The handles sit outside the try
// block, so every engine object is released on each way out.
QString CxfWrapper::serializeTestChartInfoToCxf(TestChartInfo& info, int contentKind)
{
    mainLog()->info(QStringLiteral("Starting CxfWrapper::serializeTestChartInfoToCxf(TestChartInfo& info)"));
    QString result;
    PrinterParamsHandle params;
    StreamHandle stream;
    MapHandle map;
    StringHandle errorText;
    try {
        params.reset(
            KaleonSDKWrapper::instance()->createDefaultPrinterProfileParams(info.colorSpace(), info.plusNColorInfo()));
        PatchList_t patches = info.patchListCopy();
        if (patches.isEmpty())
            throw Exception(QStringLiteral("%1 -> no target patches available").arg(VELQUOR_LOCATION));
        // Starts as a failure, so that a call which leaves the status alone cannot pass for a
        // success.
        KLStatus status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Failed to open stream.").arg(VELQUOR_LOCATION));
        ZVCT::PatchVec vec(patches);
        QVector<ZVColorRef> targets;
        // The targets are converted before the content is chosen. A chart whose targets cannot be
        // converted is therefore refused even when only its measurements would be written.
        if (!vec.zvTargets(colorSpaceFromIndex(TestChartColorSpace(info.colorSpace())), targets))
            throw Exception(QStringLiteral(
                "CxfWrapper::serializeTestChartInfoToCxf(): Error converting Patch Info targets to ZVColor Array"));
        // A chart without extra inks or with an unknown space still gets its targets written.
        addNColorNames(params.get(), info);
        map.reset(ZVNameValueMapCreate(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error creating custom attributes for cxf. Error code: %2")
                                .arg(VELQUOR_LOCATION)
                                .arg(status));
        KaleonUtilities::toNameValueMap(map.get(), info.toAttributeMap());
        // The map is attached to the parameters and is also passed by itself to the measurement
        // writers below, so it has to be filled before either use and stay alive until the stream
        // is written.
        ZVProfilePrinterParamsSetCustomAttributes(params.get(), map.get(), &status);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error setting custom attributes into paramsRef. Error code: %2")
                                .arg(VELQUOR_LOCATION)
                                .arg(status));
        errorText.reset(ZVUniStringCreateFromWide(L""));
        const ZVCT::Patch& first = patches.first();
        // The first patch alone decides for the whole chart, and M0 is asked before M2. With
        // contentKind 3, a first patch measured in both modes takes this branch, one measured only
        // in M2 takes the next, and one measured in neither falls through to the targets, as does
        // any other contentKind.
        if (contentKind == 3 && countsAsMeasured(first, eIlluminationM0)) {
            // The handle gives up the string for the length of the call, because the writer may
            // put another one in its place. Whatever comes back is owned again afterwards.
            ZVUniStringRef text = errorText.release();
            const bool written
                = writeUVinclUVexclMeasurementsToCxf(stream.get(), patches, map.get(), params.get(), text);
            // Owned again before the result is tested, so the exception below can read the text
            // and the string is still released when it is thrown.
            errorText.reset(text);
            if (!written)
                throw Exception(QString::fromUtf8(ZVUniStringToUtf8(errorText.get())));
            // The standard is set on the group that the call above has just filled, so it has to
            // come after the measurements. The M2 branch does the same with its own group name.
            if (!setCalibrationStandard(stream.get(), uvMeasurementGroupText(), info.calibrationStandard()))
                throw Exception(QStringLiteral("Error in setCalibrationStandard(%1).").arg(uvMeasurementGroupText()));
        } else if (contentKind == 3 && countsAsMeasured(first, eIlluminationM2)) {
            if (!writeMeasurementsToCxf(stream.get(), patches, map.get(), params.get()))
                throw Exception(QStringLiteral("Error in writeMeasurementsToCxf()."));
            if (!setCalibrationStandard(stream.get(), measurementGroupText(), info.calibrationStandard()))
                throw Exception(QStringLiteral("Error in setCalibrationStandard(Measurements)."));
        } else {
            ZVUniStringRef text = errorText.release();
            // The count comes from the patch list while the colours come from the targets array,
            // so this relies on zvTargets() having produced one colour for each patch.
            const bool added = ZVCxf3AddData(stream.get(), static_cast<unsigned long>(patches.size()), nullptr,
                targets.constData(), params.get(), &text, nullptr, &status);
            errorText.reset(text);
            if (!added)
                throw Exception(QStringLiteral("Error in ZVCxf3AddData(). Error code: %1").arg(status));
        }
        const char* text = nullptr;
        const char* unused = nullptr;
        if (!ZVCxf3WriteStream(stream.get(), &text, &unused, &status))
            throw Exception(
                QStringLiteral("%1 -> Error marshaling data to CxF. Error code: %2").arg(VELQUOR_LOCATION).arg(status));
        // Copied into a QString while the stream is still open; nothing here releases the pointer
        // itself.
        result = QString::fromUtf8(text);
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        result.clear();
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in function serializeTestChartInfoToCxf()"));
        result.clear();
    }
    return result;
}

bool CxfWrapper::deSerializePatchSetFromCxf(
    const QString& text, TestChartInfo& info, int workflowType, int fileKind, bool* pastLargestChart)
{
    return deSerializePatchSetFromCxfBytes(text.toUtf8(), info, workflowType, fileKind, pastLargestChart);
}

// Fills the chart information from a CxF3 document and returns false after any failure. The flag
// tells a set that is too large from every other failure, and may be null if the caller does not
// care.
bool CxfWrapper::deSerializePatchSetFromCxfBytes(
    const QByteArray& utf8, TestChartInfo& info, int workflowType, int fileKind, bool* pastLargestChart)
{
    if (pastLargestChart)
        *pastLargestChart = false;
    StreamHandle stream;
    MapHandle map;
    try {
        KLStatus status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error opening stream.").arg(VELQUOR_LOCATION));
        map.reset(ZVNameValueMapCreate(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error creating customAttributes.").arg(VELQUOR_LOCATION));
        // These stay null and zero if the stream cannot be read, because the second engine call is
        // then skipped. The single check below thus catches an unreadable document and one without
        // patches alike.
        ZVColorRef* targets = nullptr;
        unsigned long count = 0;
        ZVColorRef* measurements = nullptr;
        ZVUniStringRef error = nullptr;
        // QByteArray keeps a NUL after its data: the engine reads the text where it is.
        if (ZVCxf3ReadStream(stream.get(), utf8.constData(), &status))
            ZVPatchDataWithCustomAttributesFromCxf3Stream(
                stream.get(), &targets, &count, &measurements, map.get(), &error, &status);
        // Takes over the error string at once, so it is released on every path; the raw pointer
        // stays readable for the message while this handle lives.
        StringHandle errorText(error);
        if (!map || status != KL_SUCCESS || !targets || count == 0)
            throw Exception(
                QStringLiteral("%1 -> Error unmarshalling Patch Set info from Cxf. Error: %2")
                    .arg(VELQUOR_LOCATION, error ? QString::fromUtf8(ZVUniStringToUtf8(error)) : QString()));
        // Checked before a single patch is made. With one patch more than kPatches the flag is
        // set, the exception is logged and the function returns false with info unchanged.
        if (!LargestChart::holds(qint64(count))) {
            if (pastLargestChart)
                *pastLargestChart = true;
            throw Exception(QStringLiteral("%1 -> The patch set holds %2 patches, more than the largest chart of %3.")
                                .arg(VELQUOR_LOCATION)
                                .arg(count)
                                .arg(LargestChart::kPatches));
        }
        // The first change to info: every failure above leaves it as the caller passed it.
        info.fromAttributeMap(KaleonUtilities::toQMap(map.get()), workflowType, fileKind);
        PatchList_t patches;
        // The vector works on the list it is given, so the targets added through it land in
        // patches, which is then handed to info.
        ZVCT::PatchVec vec(patches);
        if (!vec.zvAddTargets(targets, count))
            throw Exception(QStringLiteral("%1 -> Error setting targets to patches").arg(VELQUOR_LOCATION));
        info.setPatches(patches, QStringLiteral("All"));
        StringHandle group(ZVUniStringCreate("Measurements"));
        ZVUniStringRef standard = nullptr;
        ZVCxf3GetCalibrationStandard(stream.get(), group.get(), &standard, &status);
        StringHandle standardText(standard);
        // A document without a calibration standard is still a valid patch set: the standard is
        // left as it is and the result stays true.
        if (status == KL_SUCCESS && standard)
            info.setCalibrationStandard(
                eDeviceCalibrationStandard(calibrationStandardFromName(QString::fromUtf8(ZVUniStringToUtf8(standard)))),
                workflowType);
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QString());
    }
    return false;
}
