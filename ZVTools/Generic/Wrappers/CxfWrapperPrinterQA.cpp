// The printer QA workflow's control wedge and reference data to CxF3 text and back.
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PrinterQAInfo.h"

using namespace wrappers;

namespace {

// Writes the control wedge and the reference patches of a printer QA run to CxF3 text in one
// engine call, and reads them back through a stream into the model. Only targets and M2
// measurements travel, along with the attribute map. An empty list does not stop the writer, but a
// list that cannot be converted does; the reader insists on wedge targets and treats the reference
// as optional. Failures are logged and carried in flags instead of exceptions, so both methods run
// on to their closing log line.
const QString kWriterSignature = QStringLiteral(
    "CxfWrapper::serializePrinterQAWorkflowToCxf( const PrinterQAInfo& printerQAInfo, const QMap<QString, QString>& "
    "attributes )");
const QString kReaderSignature = QStringLiteral("CxfWrapper::deSerializePrinterQAWorkflowFromCxf(QString cxfStr, "
                                                "PrinterQAInfo& printerQAInfo, QMap<QString, QString>& "
                                                "customAttributes)");

// One group's M2 values and targets; false with the failing step's text.
bool collectGroup(PatchList_t& patches, QVector<ZVColorRef>& targets, QVector<ZVColorRef>& measurements,
    const QString& measurementError, const QString& targetError, QString& error)
{
    // The error text is set only on a false return. The arrays may be partly filled by then, so
    // the caller must not use them.
    if (!CxfWrapper::measuredColors(patches, eIlluminationM2, measurements)) {
        error = measurementError;
        return false;
    }
    ZVCT::PatchVec vec(patches);
    if (!vec.zvTargets(targets)) {
        error = targetError;
        return false;
    }
    return true;
}

// Patches of the targets with their M2 values; false, with out untouched, when either array is
// missing for a positive count or the patches refuse them.
bool patchesFrom(ZVColorRef* targets, ZVColorRef* measurements, unsigned long count, PatchList_t& out)
{
    // Null arrays are acceptable only for a count of 0. A count of 5 with no measurements is
    // refused, while 0 with two null pointers goes on and, if the patches accept it, gives an
    // empty list.
    if (count > 0 && (!targets || !measurements))
        return false;
    // The patches are built in a local list and assigned at the end, so a refusal halfway cannot
    // leave targets without measurements in the model.
    PatchList_t made;
    ZVCT::PatchVec vec(made);
    if (!vec.zvAddTargets(targets, count) || !vec.zvSetMeasurements(eIlluminationM2, measurements, count))
        return false;
    out = made;
    return true;
}

} // namespace

QString CxfWrapper::serializePrinterQAWorkflowToCxf(const PrinterQAInfo& info, const QMap<QString, QString>& attributes)
{
    mainLog()->info(QStringLiteral("Starting ") + kWriterSignature);
    QString result;
    // Copies are needed because info is const and collectGroup takes a list it may modify.
    PatchList_t wedge = info.controlWedgePatches;
    PatchList_t reference = info.referencePatches;
    QVector<ZVColorRef> wedgeTargets, wedgeMeasurements, referenceTargets, referenceMeasurements;
    QString error;
    // An empty list is logged but leaves this true. With no wedge and 30 reference patches, the
    // engine is called with counts 0 and 30.
    bool ok = true;
    if (wedge.size() < 1)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No control wedge patches available"));
    else
        ok = collectGroup(wedge, wedgeTargets, wedgeMeasurements,
            QStringLiteral("Error getting control wedge measurements."),
            QStringLiteral("Error getting control wedge targets."), error);
    if (ok) {
        if (reference.size() < 1)
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No reference chart patches."));
        else
            ok = collectGroup(reference, referenceTargets, referenceMeasurements,
                QStringLiteral("Error getting reference measurements."),
                QStringLiteral("Error getting reference targets."), error);
    }
    // Only conversion failures reach this line; the reference group is skipped once the wedge has
    // failed, so error holds the first reason.
    if (!ok)
        mainLog()->error(VELQUOR_LOCATION, error);
    if (ok) {
        KLStatus status = KL_FAILURE;
        MapHandle map(ZVNameValueMapCreate(&status));
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error creating custom attributes for cxf. Error code: %1").arg(status));
        } else {
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                KaleonUtilities::addNameValue(map.get(), it.key(), it.value());
            // This is the engine's error string and hides the QString named error declared above,
            // which has already been logged if it was needed.
            ZVUniStringRef error = nullptr;
            StringHandle text(ZVPrinterQAWorkflowMarshalToCxf3(static_cast<unsigned long>(wedgeTargets.size()),
                wedgeTargets.constData(), wedgeMeasurements.constData(),
                static_cast<unsigned long>(referenceTargets.size()), referenceTargets.constData(),
                referenceMeasurements.constData(), map.get(), &error, &status));
            StringHandle errorText(error);
            // A text and a success status are both required; otherwise the result stays empty.
            if (!text || status != KL_SUCCESS)
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("Error marshaling patch data to cxf.\n  Error code: %1\n  CxF error: %2")
                        .arg(status)
                        .arg(errorTextOf(error)));
            else
                result = QString::fromUtf8(ZVUniStringToUtf8(text.get()));
        }
    }
    mainLog()->info(QStringLiteral("Finished ") + kWriterSignature);
    return result;
}

// True means that the text was parsed and the attributes were applied. It does not promise that
// both lists changed, because the results of patchesFrom are not part of it.
bool CxfWrapper::deSerializePrinterQAWorkflowFromCxf(
    QString text, PrinterQAInfo& info, QMap<QString, QString>& customAttributes)
{
    mainLog()->info(QStringLiteral("Starting ") + kReaderSignature);
    KaleonString engineText(text);
    KLStatus status = KL_FAILURE;
    MapHandle map(ZVNameValueMapCreate(&status));
    bool result = false;
    mainLog()->info(QStringLiteral("Calling ZVPrinterQAWorkflowUnMarshalFromCxf3()"));
    StreamHandle stream(ZVCxf3OpenStream(&status));
    if (status != KL_SUCCESS) {
        stream.reset();
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling patch data: ZVCxf3OpenStream() Error code: %1").arg(status));
    } else {
        unsigned long wedgeCount = 0, referenceCount = 0;
        ZVColorRef *wedgeTargets = nullptr, *wedgeMeasurements = nullptr;
        ZVColorRef *referenceTargets = nullptr, *referenceMeasurements = nullptr;
        ZVUniStringRef error = nullptr;
        ZVPrinterQAWorkflowUnMarshalFromCxf3(stream.get(), engineText.toUniString(), &wedgeCount, &wedgeTargets,
            &wedgeMeasurements, &referenceCount, &referenceTargets, &referenceMeasurements, map.get(), &error, &status);
        StringHandle errorText(error);
        mainLog()->info(QStringLiteral("Done Calling ZVPrinterQAWorkflowUnMarshalFromCxf3()"));
        // Only the wedge targets are tested here; missing wedge measurements are left to
        // patchesFrom, which then keeps the model's old wedge.
        if (!wedgeTargets || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error unmarshaling patch data from cxf.\n  Error code: %1\n  CxF error: %2")
                    .arg(status)
                    .arg(errorTextOf(error)));
        } else {
            // A list that cannot be set keeps what the model held.
            patchesFrom(wedgeTargets, wedgeMeasurements, wedgeCount, info.controlWedgePatches);
            // Text without reference targets leaves the model's reference patches in place instead
            // of clearing them.
            if (referenceTargets)
                patchesFrom(referenceTargets, referenceMeasurements, referenceCount, info.referencePatches);
            customAttributes = KaleonUtilities::toQMap(map.get());
            // The model reads from a copy, so the caller's attributes stay exactly as they came
            // from the text.
            info.fromAttributeMap(QMap<QString, QString>(customAttributes));
            result = true;
        }
    }
    // The engine map has to last until toQMap has copied it, so it is released only here, ahead of
    // the stream.
    map.reset();
    stream.reset();
    mainLog()->info(QStringLiteral("Finished ") + kReaderSignature);
    return result;
}
