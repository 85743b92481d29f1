// The reading side: measurement groups into patches, CxF3 files and streams, the choice among
// several groups, one attribute of a patch set, and profile settings and lighting as CxF3 text.
#include "FileSave/PlainFileQt.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <mutex>

#include "CxfIO.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "Exception.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "ProfileSettingsInfo.h"

using namespace wrappers;

namespace {

const QString kStreamSignature
    = QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(ZVStreamHandle h, PatchList_t& patchList, "
                     "QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& fromCalStd, bool "
                     "isAnchorCalibration)");
const QString kTextSignature = QStringLiteral(
    "CxfWrapper::deSerializeMeasurementsFromCxf(QString cxfStr, QMap<QString, QString>& customAttributes)");

std::mutex pickerLock;
CxfWrapper::GroupPickerStep& pickerStep()
{
    static CxfWrapper::GroupPickerStep step;
    return step;
}

// The colours of a group; false with the status when the stream lacks it.
bool groupColors(
    ZVStreamHandle stream, ZVUniStringRef group, ZVColorRef*& colors, unsigned long& count, KLStatus& status)
{
    colors = nullptr;
    count = 0;
    status = KL_FAILURE;
    ZVCxf3GetColors(stream, group, &colors, &count, &status);
    return status == KL_SUCCESS;
}

} // namespace

bool CxfWrapper::deSerializeMeasurementsFromCxf(ZVStreamHandle stream, PatchList_t& patches,
    QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& fromCalStd, bool isAnchorCalibration,
    eDeviceCalibrationStandard anchorStandard, int workflowType)
{
    mainLog()->info(QStringLiteral("Starting ") + kStreamSignature);
    KLStatus status = KL_FAILURE;
    MapHandle map(ZVNameValueMapCreate(&status));
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error %1 creating NameValueMap.").arg(status));
        return false;
    }
    ZVCxf3GetCustomAttributes(stream, map.get(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error %1 getting custom attributes.").arg(status));
        return false;
    }
    ZVColorRef* targets = nullptr;
    unsigned long targetCount = 0;
    if (!groupColors(stream, targetGroup(), targets, targetCount, status)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error %1 reading Target colors from CxF3 file.").arg(status));
        return false;
    }
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(targets, targetCount)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error adding Target colors to patch list."));
        return false;
    }
    int target = (workflowType == 7 || workflowType == 13) ? int(anchorStandard) : -1;
    int source = fromCalStd;
    ZVColorRef* uv = nullptr;
    unsigned long uvCount = 0;
    if (groupColors(stream, uvMeasurementGroup(), uv, uvCount, status)) {
        ZVColorRef* vis = nullptr;
        unsigned long visCount = 0;
        if (!groupColors(stream, visMeasurementGroup(), vis, visCount, status)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error %1 reading Visible (non-UV) measurements from CxF3 file.").arg(status));
            return false;
        }
        if (uvCount != visCount) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("UV-include measurement count %1 differs from UV-exclude measurement count %2")
                    .arg(uvCount)
                    .arg(visCount));
            return false;
        }
        if (!resolveCalibrationStandard(
                stream, uvMeasurementGroupText(), target, source, isAnchorCalibration, workflowType))
            return false;
        if (!vec.zvSetMeasurements(eIlluminationM0, uv, uvCount)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): error setting M0 measurements."));
            return false;
        }
        if (!vec.zvSetMeasurements(eIlluminationM2, vis, visCount)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): error setting M2 measurements."));
            return false;
        }
    } else {
        ZVColorRef* measured = nullptr;
        unsigned long measuredCount = 0;
        if (!groupColors(stream, measurementGroup(), measured, measuredCount, status)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "Error %1 reading Measurements from CxF3 file. Neither UV data nor Measurements available.")
                    .arg(status));
            return false;
        }
        if (!resolveCalibrationStandard(
                stream, measurementGroupText(), target, source, isAnchorCalibration, workflowType))
            return false;
        if (!vec.zvSetMeasurements(eIlluminationM2, measured, measuredCount)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): error setting M2 measurements."));
            return false;
        }
    }
    vec.declareCalibration(eDeviceCalibrationStandard(source));
    vec.convertCalibration(eDeviceCalibrationStandard(target));
    customAttributes = KaleonUtilities::toQMap(map.get());
    fromCalStd = eDeviceCalibrationStandard(target);
    mainLog()->info(QStringLiteral("Finished ") + kStreamSignature);
    return true;
}

bool CxfWrapper::deSerializeMeasurementsFromCxf(
    const QString& text, PatchList_t& patches, QMap<QString, QString>& customAttributes)
{
    mainLog()->info(QStringLiteral("Starting ") + kTextSignature);
    KLStatus status = KL_FAILURE;
    MapHandle map(ZVNameValueMapCreate(&status));
    StreamHandle stream(ZVCxf3OpenStream(&status));
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling patch data: ZVCxf3OpenStream() Error code: %1").arg(status));
        return false;
    }
    StringHandle engineText(createZVUniString(text));
    ZVColorRef* measurements = nullptr;
    ZVColorRef* targets = nullptr;
    unsigned long count = 0;
    ZVUniStringRef error = nullptr;
    ZVMeasurementDataWithCustomAttributesUnmarshalFromCxf3(
        stream.get(), engineText.get(), &measurements, &targets, &count, nullptr, map.get(), &error, &status);
    StringHandle errorText(error);
    bool result = false;
    // A document of M0 and M2 keeps them in the UV and visible groups instead of "Measurement";
    // the call has parsed it into the stream, where both are read.
    ZVColorRef* uv = nullptr;
    ZVColorRef* vis = nullptr;
    unsigned long uvCount = 0;
    unsigned long visCount = 0;
    KLStatus groupStatus = KL_FAILURE;
    const bool uvAndVisible = targets && !measurements && status == KL_SUCCESS
        && groupColors(stream.get(), uvMeasurementGroup(), uv, uvCount, groupStatus)
        && groupColors(stream.get(), visMeasurementGroup(), vis, visCount, groupStatus) && uvCount == count
        && visCount == count;
    if (targets && (measurements || uvAndVisible) && status == KL_SUCCESS) {
        ZVCT::PatchVec vec(patches);
        // An empty list gets its patches from the targets.
        const bool targetsSet = patches.isEmpty() ? vec.zvAddTargets(targets, count) : vec.zvSetTargets(targets, count);
        if (!targetsSet)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): zvSetTargets() failed."));
        const bool measurementsSet = uvAndVisible ? targetsSet && vec.zvSetMeasurements(eIlluminationM0, uv, count)
                && vec.zvSetMeasurements(eIlluminationM2, vis, count)
                                                  : vec.zvSetMeasurements(eIlluminationM2, measurements, count);
        if (!measurementsSet)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): zvSetMeasurements() failed."));
        customAttributes = KaleonUtilities::toQMap(map.get());
        result = targetsSet && measurementsSet;
    } else {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling patch data from cxf.\n  Error code: %1\n  CxF error: %2")
                .arg(status)
                .arg(errorTextOf(error)));
    }
    stream.reset();
    map.reset();
    mainLog()->info(QStringLiteral("Finished ") + kTextSignature);
    return result;
}

bool CxfWrapper::readCxfFile(const QString& path, QByteArray& utf8, QString* refusal)
{
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, opened)) {
        if (refusal)
            refusal->clear();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(path));
        return false;
    }
    return readCxfFile(file, path, utf8, refusal);
}

bool CxfWrapper::readCxfFile(QFile& file, const QString& path, QByteArray& utf8, QString* refusal)
{
    // Only a regular file of a size the engine reads is read whole.
    QString sentence;
    if (!CxfIO::readBoundedFile(file, path, utf8, &sentence)) {
        if (refusal)
            *refusal = sentence;
        if (sentence.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(path));
        return false;
    }
    mainLog()->info(QStringLiteral("Read in Cxf file: ") + path);
    return true;
}

ZVStreamHandle CxfWrapper::openCxfTextStream(const QString& text)
{
    KLStatus status = KL_FAILURE;
    StreamHandle stream(ZVCxf3OpenStream(&status));
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QObject::tr("Cxf3 stream open failed: %1").arg(status));
        return nullptr;
    }
    const QByteArray utf8 = text.toUtf8();
    if (!ZVCxf3ReadStream(stream.get(), utf8.constData(), &status)) {
        mainLog()->error(VELQUOR_LOCATION, QObject::tr("Error %1 while parsing Cxf3 stream").arg(status));
        return nullptr;
    }
    return stream.release();
}

void CxfWrapper::setGroupPickerStep(GroupPickerStep step)
{
    std::lock_guard<std::mutex> lock(pickerLock);
    pickerStep() = std::move(step);
}

bool CxfWrapper::askMeasurementType(const QStringList& groups, QString& chosen)
{
    GroupPickerStep step;
    {
        std::lock_guard<std::mutex> lock(pickerLock);
        step = pickerStep();
    }
    if (!step) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CxfWrapper::askMeasurementType(): no group picker is installed."));
        return false;
    }
    QStringList items;
    for (QString group : groups)
        items << group.replace(QLatin1Char('_'), QLatin1Char(' '));
    // A busy cursor set by the caller must not stay over the dialog.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    int index = 0;
    if (!step(QObject::tr(" Select measurement data"),
            QObject::tr("This file contains different types of measurement data. Please select which type you would "
                        "like to import:"),
            items, index))
        return false;
    if (index < 0 || index >= groups.size())
        return false;
    chosen = groups.at(index);
    return true;
}

QString CxfWrapper::patchSetAttribute(const QString& text, const QString& key)
{
    return readPatchSetAttribute(text.toUtf8(), key, false);
}

QString CxfWrapper::customAttributeValue(const QString& text, const QString& key)
{
    return readPatchSetAttribute(text.toUtf8(), key, true);
}

QString CxfWrapper::customAttributeValue(const QByteArray& utf8, const QString& key)
{
    return readPatchSetAttribute(utf8, key, true);
}

QString CxfWrapper::readPatchSetAttribute(const QByteArray& utf8, const QString& key, bool failuresAreErrors)
{
    QString result;
    StreamHandle stream;
    MapHandle map;
    try {
        StringHandle engineText(ZVUniStringCreate(utf8.constData()));
        KLStatus status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error opening stream.").arg(VELQUOR_LOCATION));
        map.reset(ZVNameValueMapCreate(&status));
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> Error creating customAttributes.").arg(VELQUOR_LOCATION));
        ZVColorRef* targets = nullptr;
        unsigned long count = 0;
        ZVColorRef* further = nullptr;
        ZVUniStringRef error = nullptr;
        ZVPatchDataWithCustomAttributesUnmarshalFromCxf3(
            stream.get(), engineText.get(), &targets, &count, &further, map.get(), &error, &status);
        StringHandle errorText(error);
        if (!map || status != KL_SUCCESS || !targets || count == 0)
            throw Exception(QStringLiteral("%1 -> Error unmarshalling Patch Set info from Cxf. Error: %2")
                                .arg(VELQUOR_LOCATION, errorTextOf(error)));
        result = KaleonUtilities::toQMap(map.get()).value(key);
    } catch (const Exception& e) {
        if (failuresAreErrors)
            mainLog()->error(VELQUOR_LOCATION, e.text());
        else
            mainLog()->info(e.text());
        result.clear();
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QString());
        result.clear();
    }
    return result;
}

QString CxfWrapper::serializeProfileSettingsToCxf(const ProfileSettingsInfo& settings)
{
    PrinterParamsHandle params(KaleonSDKWrapper::instance()->createPrinterProfileParams(settings));
    if (!params)
        return QString();
    return marshalProfileParams(ZVProfileParamsFromPrinter(params.get()));
}

bool CxfWrapper::deSerializeProfileSettingsFromProfile(
    const QString& text, ProfileSettingsInfo& settings, bool resetWhitePoint)
{
    return deSerializeProfileSettingsFromProfile(text.toUtf8(), settings, resetWhitePoint);
}

bool CxfWrapper::deSerializeProfileSettingsFromProfile(
    const QByteArray& utf8, ProfileSettingsInfo& settings, bool resetWhitePoint)
{
    ProfileParamsHandle params(profileParamsFromCxf(utf8));
    if (!params || ZVProfileParamsGetKind(params.get()) != 1)
        return false;
    return KaleonSDKWrapper::instance()->readPrinterProfileParams(
        reinterpret_cast<ZVProfilePrinterParamsRef>(params.get()), settings, resetWhitePoint);
}

QString CxfWrapper::serializeLightingToCxf(const LightingInfo& lighting)
{
    PrinterParamsHandle params(KaleonSDKWrapper::instance()->createPrinterProfileParams(lighting));
    if (!params)
        return QString();
    KLStatus ignored = KL_SUCCESS;
    ZVProfilePrinterParamsSetColorSpace(params.get(), kZVColorSpaceRGB, &ignored);
    return marshalProfileParams(ZVProfileParamsFromPrinter(params.get()));
}

bool CxfWrapper::deSerializeLightingFromCxf(const QString& text, LightingInfo& lighting)
{
    return deSerializeLightingFromCxf(text.toUtf8(), lighting);
}

bool CxfWrapper::deSerializeLightingFromCxf(const QByteArray& utf8, LightingInfo& lighting)
{
    ProfileParamsHandle params(profileParamsFromCxf(utf8));
    if (!params || ZVProfileParamsGetKind(params.get()) != 1)
        return false;
    return KaleonSDKWrapper::instance()->readViewIlluminant(
        reinterpret_cast<ZVProfilePrinterParamsRef>(params.get()), lighting);
}

bool CxfWrapper::readColorUserValue(ZVColorRef color, ZVUniStringRef selector, ZVUniStringRef key, int& value)
{
    value = 0;
    KLStatus status = KL_FAILURE;
    // A new reference the caller releases; the value it lends is not released.
    MapHandle map(ZVColorGetUserMap(color, selector, &status));
    if (!map)
        return false;
    status = KL_FAILURE;
    ZVUniStringRef found = ZVNameValueMapGetValue(map.get(), key, &status);
    if (!found || status != KL_SUCCESS)
        return false;
    bool ok = false;
    const int number = QString::fromUtf8(ZVUniStringToUtf8(found)).trimmed().toInt(&ok);
    value = ok ? number : 0;
    return true;
}
