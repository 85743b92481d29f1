// Display measurements and single ambient readings to CxF3 text, and ambient readings back.
#include "ColorValue.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "DisplayMeasurementInfo.h"
#include "Exception.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

using namespace wrappers;

namespace {

// 0 for text that is no number.
double numberOf(ZVUniStringRef value)
{
    bool ok = false;
    const double number = QString::fromUtf8(ZVUniStringToUtf8(value)).toDouble(&ok);
    return ok ? number : 0.0;
}

} // namespace

// Writes up to two measurement lists, types 0 and 1, into one document and returns an empty string
// after any failure. An incomplete first list still contributes its targets, while an incomplete
// second list is left out altogether.
QString CxfWrapper::serializeDisplayDataToCxf(const DisplayMeasurementInfo& info, int option)
{
    Logger* log = displayLog();
    QString result;
    try {
        // Copies, so the record's own lists are neither added to nor changed; the record's getter
        // makes a missing list, so it is asked only for lists it has.
        auto& record = const_cast<DisplayMeasurementInfo&>(info);
        const QList<int> types = info.measurementTypes();
        PatchList_t first = types.contains(0) ? record.measurements(0) : PatchList_t();
        PatchList_t second = types.contains(1) ? record.measurements(1) : PatchList_t();
        QVector<ZVColorRef> firstTargets, firstMeasurements, secondTargets, secondMeasurements;
        ZVCT::PatchVec firstVec(first);
        const bool firstMeasured = info.hasCompleteMeasurements(0);
        if (!firstVec.zvTargets(firstTargets))
            throw Exception(
                QStringLiteral("%1 -> Error marshaling display first target data to cxf.").arg(VELQUOR_LOCATION));
        // Asked only for a complete list, and only for emissive XYZ values; a list that cannot
        // supply them stops the whole document.
        if (firstMeasured && !firstVec.zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, firstMeasurements))
            throw Exception(QStringLiteral("%1 -> Error marshaling display first emissive measurement data to cxf.")
                                .arg(VELQUOR_LOCATION));
        ZVCT::PatchVec secondVec(second);
        // Without this flag both arrays of the second list stay empty. If list 0 has 100 patches
        // and list 1 is only partly measured, the engine gets counts of 100 and 0.
        const bool secondMeasured = !second.isEmpty() && info.hasCompleteMeasurements(1);
        if (secondMeasured) {
            if (!secondVec.zvTargets(secondTargets))
                throw Exception(
                    QStringLiteral("%1 -> Error marshaling display second target data to cxf.").arg(VELQUOR_LOCATION));
            if (!secondVec.zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, secondMeasurements))
                throw Exception(
                    QStringLiteral("%1 -> Error marshaling display second emissive measurement data to cxf.")
                        .arg(VELQUOR_LOCATION));
        }
        StringHandle errorHolder(ZVUniStringCreateFromWide(L""));
        // Given up for the call, since the engine may replace the string through the pointer; the
        // handle takes back whatever is there afterwards.
        ZVUniStringRef error = errorHolder.release();
        KLStatus status = KL_FAILURE;
        // An unmeasured list goes as targets only, and an empty one with count 0: the engine reads
        // no further than the arrays it is given.
        StringHandle text(ZVDisplayDataMarshalToCxf3(static_cast<unsigned long>(firstTargets.size()),
            firstMeasured ? firstMeasurements.constData() : nullptr, firstTargets.constData(),
            static_cast<unsigned long>(secondTargets.size()), secondMeasured ? secondMeasurements.constData() : nullptr,
            secondTargets.constData(), option, &error, &status));
        // Owned again before the check, so the string is released if the check throws and can
        // still be read for the message.
        errorHolder.reset(error);
        if (!text || status != KL_SUCCESS)
            throw Exception(QStringLiteral(
                "%1 -> Error marshaling display measurement data to cxf.\n  Error code: %2\n  CxF error: %3")
                                .arg(VELQUOR_LOCATION)
                                .arg(status)
                                .arg(errorTextOf(error)));
        result = fromZVUniString(text.get());
    } catch (const Exception& e) {
        log->info(e.text());
        result.clear();
    } catch (...) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error marshaling display measurement data."));
        result.clear();
    }
    return result;
}

// Writes one reading as a document. The text is emptied first and set only on success, so after a
// false result it is empty and never holds an older document.
bool CxfWrapper::serializeAmbientMeasurementToCxf(const ZVCT::MeasuredColorValue& reading, QString& text)
{
    text.clear();
    try {
        ZVCT::ColorValue* chosen = nullptr;
        // Declared at this level because chosen may point to it until the engine has written the
        // document.
        ZVCT::YxyColorValue converted;
        ZVCT::ColorValue* yxy = nullptr;
        // Looked up before the choice, because the Yxy value also supplies the attributes below
        // when a spectral value is the one written.
        const bool hasYxy = reading.colorValue(kZVColorSpaceYxy, yxy) && yxy;
        ZVCT::ColorValue* found = nullptr;
        // Spectral data comes first, then Yxy, and XYZ last, which is converted to Yxy. If that
        // conversion fails, chosen stays null and the reading is refused.
        if (reading.colorValue(kZVColorSpaceSpectral, found) && found) {
            chosen = found;
        } else if (hasYxy) {
            chosen = yxy;
        } else if (reading.colorValue(kZVColorSpaceXYZ, found) && found) {
            auto* xyz = dynamic_cast<ZVCT::XYZColorValue*>(found);
            if (xyz && xyz->convertTo(converted))
                chosen = &converted;
        }
        if (!chosen)
            throw Exception(
                QStringLiteral("%1 -> Unknown ambient measurement type from : serializeAmbientMeasurementToCxf()")
                    .arg(VELQUOR_LOCATION));
        ZVColorRef colours[1] = { static_cast<_ZVColor*>(*chosen) };
        KLStatus status = KL_FAILURE;
        DisplayParamsHandle params(ZVProfileDisplayParamsCreate(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error creating custom attributes for cxf. Error code: %2")
                                .arg(VELQUOR_LOCATION)
                                .arg(status));
        MapHandle map;
        // Only a Yxy value held by the reading itself leads to attributes. One converted from XYZ
        // is written without them, and so without the lux value too.
        if (hasYxy) {
            map.reset(ZVNameValueMapCreate(&status));
            const QVector<double>& values = yxy->coordinates();
            // The luminance is the first Yxy coordinate, written with six significant digits:
            // 123.45678 becomes "123.457". A value without coordinates is written as 0.
            KaleonUtilities::addNameValue(
                map.get(), kAmbientLuminanceKey, QString::number(values.isEmpty() ? 0.0 : values.first(), 'g', 6));
            double lux = 0;
            if (reading.lux(lux))
                KaleonUtilities::addNameValue(map.get(), kAmbientLuxKey, QString::number(lux, 'g', 6));
            // Kept apart from status, so the outcome of attaching the attributes does not decide
            // whether the document is written.
            KLStatus attached = KL_SUCCESS;
            ZVProfileDisplayParamsSetCustomAttributes(params.get(), map.get(), &attached);
        }
        ZVUniStringRef error = nullptr;
        StringHandle written(ZVAmbientDataMarshalToCxf3(1, colours, params.get(), &error, &status));
        StringHandle errorText(error);
        const QString document = written ? fromZVUniString(written.get()) : QString();
        // An empty document counts as a failure even if the engine reports success.
        if (document.isEmpty() || status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("%1 -> Error marshaling patch data to cxf. Error code: %2 and cxf3 error : %3")
                    .arg(VELQUOR_LOCATION)
                    .arg(status)
                    .arg(errorTextOf(error)));
        text = document;
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error from serializeAmbientMeasurementToCxf()"));
    }
    text.clear();
    return false;
}

bool CxfWrapper::deSerializeAmbientMeasurementFromCxf(
    const QString& text, ZVCT::MeasuredColorValue& reading, double& luminance)
{
    return deSerializeAmbientMeasurementFromCxf(text.toUtf8(), reading, luminance);
}

// Adds the document's colour to the reading and returns its luminance and lux where they are
// present. The luminance is not reset first, so the caller should give it a starting value.
bool CxfWrapper::deSerializeAmbientMeasurementFromCxf(
    const QByteArray& utf8, ZVCT::MeasuredColorValue& reading, double& luminance)
{
    KLStatus status = KL_FAILURE;
    StreamHandle stream(ZVCxf3OpenStream(&status));
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling ambient data: ZVCxf3OpenStream() Error code: %1").arg(status));
        return false;
    }
    StringHandle engineText(ZVUniStringCreate(utf8.constData()));
    ZVColorRef* colours = nullptr;
    unsigned long count = 0;
    ZVProfileDisplayParamsRef received = nullptr;
    ZVUniStringRef error = nullptr;
    ZVAmbientDataUnmarshalFromCxf3(
        stream.get(), engineText.get(), &colours, &count, &received, &error, &status);
    // Both engine objects get an owner before anything is checked, so each return below releases
    // them.
    DisplayParamsHandle params(received);
    StringHandle errorText(error);
    // A success status is not enough: without at least one colour there is nothing to add.
    if (!colours || count == 0 || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling ambient data from cxf.\n  Error code: %1\n  CxF error: %2")
                .arg(status)
                .arg(errorTextOf(error)));
        return false;
    }
    // Only the first colour is used; any others in the document are ignored.
    ZVCT::ColorValue* value = ZVCT::ColorValue::colorValueFactory(colours[0]);
    // The reading keeps one value per colour space: a second one is refused, not added beside it.
    ZVCT::ColorValue* held = nullptr;
    // If the reading already holds a Yxy value and the document brings another, the new one is
    // deleted and the reading stays unchanged.
    if (value && reading.colorValue(value->colorSpace(), held) && held) {
        delete value;
        return false;
    }
    // The reading owns the value once it accepts it. A refused value is still ours to delete, and
    // deleting null is harmless if the factory made none.
    if (!value || !reading.addColorValue(value)) {
        delete value;
        return false;
    }
    if (params) {
        KLStatus got = KL_FAILURE;
        // The map is a new reference, released here; the values it lends are not.
        MapHandle map(ZVProfileDisplayParamsGetCustomAttributes(params.get(), &got));
        // Parameters without attributes carry neither key.
        if (got == KL_NOT_PRESENT)
            return true;
        if (!map || got != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error unmarshaling custom attributes in ambient data from cxf. Error code: %1")
                    .arg(got));
            // The colour has been added by now, so unlike the earlier failures this one leaves the
            // reading changed.
            return false;
        }
        StringHandle luminanceKey(createZVUniString(kAmbientLuminanceKey));
        StringHandle luxKey(createZVUniString(kAmbientLuxKey));
        KLStatus found = KL_FAILURE;
        ZVUniStringRef value = ZVNameValueMapGetValue(map.get(), luminanceKey.get(), &found);
        // A missing key leaves the caller's luminance alone, while a key whose text is no number
        // sets it to 0.
        if (value && found == KL_SUCCESS)
            luminance = numberOf(value);
        // Set back to failure so that the success of the first lookup cannot stand in for the
        // second.
        found = KL_FAILURE;
        value = ZVNameValueMapGetValue(map.get(), luxKey.get(), &found);
        if (value && found == KL_SUCCESS)
            reading.setLux(numberOf(value));
    }
    return true;
}
