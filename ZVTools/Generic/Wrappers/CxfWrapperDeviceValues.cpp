// Colour libraries and reference charts in CxF3 files to patches with their Lab and device values.
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <memory>

#include "ColorValue.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "Exception.h"
#include "Kaleon/KLProfile.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "SpectralColorValue.h"

using namespace wrappers;

// Returns an open stream with the file already parsed, or null after a failure. The caller owns
// the stream and must close it, through closeCxfStream() or by putting it in a StreamHandle as
// colorsToDeviceFromCxfFile() does.
ZVStreamHandle CxfWrapper::openCxfStream(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CxF3 file not found: %1").arg(path));
        return nullptr;
    }
    KLStatus status = KL_FAILURE;
    // The handle closes the stream on each early return below; only the release at the end passes
    // it on to the caller.
    StreamHandle stream(ZVCxf3OpenStream(&status));
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QObject::tr("Cxf3 stream open failed: %1").arg(path));
        return nullptr;
    }
    // Only a regular file of a size the engine reads is read whole.
    QByteArray bytes;
    QString refusal;
    if (!CxfIO::readBoundedFile(path, bytes, &refusal)) {
        // A refusal text means the reader gave its own reason, so the general message is logged
        // only when there is none.
        if (refusal.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, QObject::tr("Cxf3 file open failed: %1").arg(path));
        return nullptr;
    }
    // Through QString so an ill-formed UTF-8 sequence reaches the engine as a replacement character.
    const QByteArray utf8 = QString::fromUtf8(bytes).toUtf8();
    if (!ZVCxf3ReadStream(stream.get(), utf8.constData(), &status)) {
        mainLog()->error(VELQUOR_LOCATION, QObject::tr("Error %1 while parsing Cxf3 file: %2").arg(status).arg(path));
        return nullptr;
    }
    return stream.release();
}

// Accepts null, so the result of a failed openCxfStream() can be passed on unchecked. The status
// of closing is dropped.
void CxfWrapper::closeCxfStream(ZVStreamHandle stream)
{
    if (stream) {
        KLStatus ignored = KL_SUCCESS;
        ZVCxf3CloseStream(stream, &ignored);
    }
}

// Appends the measurement group's colours to the list and keeps what it already held. The entries
// are the engine's references, not copies of the colour values.
bool CxfWrapper::readMeasurementColors(ZVStreamHandle stream, QVector<ZVColorRef>& colors)
{
    ZVColorRef* found = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(stream, measurementGroup(), &found, &count, &status);
    // A document without measured colours has nothing to append.
    if (status == KL_NOT_PRESENT)
        return true;
    if (status != KL_SUCCESS) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error %1 reading Measurement colors from CxF3 file.").arg(status));
        return false;
    }
    // A successful call that gives a null array or a count of zero appends nothing and still
    // returns true.
    for (unsigned long i = 0; found && i < count; ++i)
        colors.append(found[i]);
    return true;
}

// Builds one patch per colour, with its target colours in this order: the colour as read, the Lab
// value if that colour was spectral, and the device value. A colour that fails is logged and
// skipped, so with one failure among five colours the list grows by four and the result is still
// true. Callers have to look at the list to learn what was converted.
bool CxfWrapper::colorsToDeviceFromZVColorRef(
    const QVector<ZVColorRef>& colors, const QString& profilePath, QList<ZVCT::Patch>& patches)
{
    const ZVCT::SpectralRange standardRange(36, 380.0, 10.0);
    // One transform serves the whole list: making one per colour costs more than the conversion.
    TransformHandle transform;
    // Remembers the attempt and not just its success. If the transform cannot be made, each later
    // colour fails at the check below without loading the profiles again.
    bool transformTried = false;
    bool deviceProfile = false;
    for (int index = 0; index < colors.size(); ++index) {
        // The try block sits inside the loop so that one bad colour ends its own turn only.
        try {
            std::unique_ptr<ZVCT::ColorValue> made(ZVCT::ColorValue::colorValueFactory(colors[index]));
            if (!made)
                throw Exception(QStringLiteral("No color value for this color"));
            ZVCT::Patch patch;
            // The patch owns the value from addTargetColor() on, so the unique_ptr lets go first.
            // The raw pointer is still used below, while the patch keeps the object alive.
            ZVCT::ColorValue* value = made.release();
            patch.addTargetColor(value);
            ZVCT::SpectralColorValue* spectral = nullptr;
            // The transform takes Lab, so spectral data is first resampled to the standard range
            // and then converted for D50 and the 2 degree observer. Other colours skip this block
            // and must yield a Lab value themselves.
            if (value->toSpectral(spectral) && spectral) {
                ZVCT::SpectralColorValue resampled;
                if (!spectral->convertTo(resampled, standardRange, spectral->calibrationStandard()))
                    throw Exception(QStringLiteral("Conversion of spectral to standard range failed."));
                auto* lab = new ZVCT::LabColorValue;
                if (!resampled.convertTo(*lab, kZVIlluminantD50, kZVObserver2Degree)) {
                    // The patch does not own this value yet, so it has to be deleted here before
                    // the exception leaves the block.
                    delete lab;
                    throw Exception(QStringLiteral("Convert Spectral-to-Lab failed"));
                }
                patch.addTargetColor(lab);
                // From here on a spectral colour is treated like one that arrived as Lab.
                value = lab;
            }
            ZVCT::LabColorValue* lab = nullptr;
            if (!value->toLab(lab) || !lab)
                throw Exception(QStringLiteral("Unsupported colorspace %1").arg(value->colorSpace()));
            // The transform can only be made now, because its input profile comes from a Lab
            // value. The first colour that gets this far supplies that profile for the whole list.
            if (!transformTried) {
                transformTried = true;
                KLStatus status = KL_FAILURE;
                transform.reset(
                    ZVCT::ColorValue::createHandleFromTwoProfiles(lab->inputProfile(), profilePath, status));
                if (status != KL_SUCCESS)
                    transform.reset();
                deviceProfile = ZVCT::ColorValue::getProfileDeviceType(profilePath) != 0;
            }
            if (!transform || !deviceProfile)
                throw Exception(QStringLiteral("Convert Lab-to-device failed"));
            KLStatus status = KL_FAILURE;
            // The handle releases the engine's colour at the end of this turn; the patch receives
            // a value made from it by the factory.
            ColorHandle result(ZVTransformDoTransform(transform.get(), static_cast<_ZVColor*>(*lab), &status));
            ZVCT::ColorValue* device
                = status == KL_SUCCESS && result ? ZVCT::ColorValue::colorValueFactory(result.get()) : nullptr;
            if (!device)
                throw Exception(QStringLiteral("Convert Lab-to-device failed"));
            patch.addTargetColor(device);
            patches.append(patch);
        } catch (const Exception& e) {
            // The colour is left out; the patch was never added to the list.
            mainLog()->info(QStringLiteral("CxfWrapper::colorsToDeviceFromZVColorRef(): ") + e.text()
                + QStringLiteral("; color %1 ignored.").arg(index));
        }
    }
    return true;
}

// Copies the array into a vector for the conversion above; a null array gives an empty vector and
// so no patches. The cast to int needs a bounded count, which colorsToDeviceFromCxfFile() checks
// before it calls.
bool CxfWrapper::colorsToDeviceFromColorArray(
    ZVColorRef* colors, unsigned long count, const QString& profilePath, QList<ZVCT::Patch>& patches)
{
    QVector<ZVColorRef> vector;
    vector.reserve(int(count));
    for (unsigned long i = 0; colors && i < count; ++i)
        vector.append(colors[i]);
    return colorsToDeviceFromZVColorRef(vector, profilePath, patches);
}

bool CxfWrapper::containsColorSpace(const ZVColorSpace* spaces, unsigned long count, ZVColorSpace space)
{
    for (unsigned long i = 0; spaces && i < count; ++i)
        if (spaces[i] == space)
            return true;
    return false;
}

// Appends patches for the colours of every usable group in the file. The result says whether the
// list holds anything at the end, so it speaks for this file only if the caller passes an empty
// list. The refusal text is filled only when the file has too many colours.
bool CxfWrapper::colorsToDeviceFromCxfFile(
    const QString& profilePath, const QString& cxfPath, QList<ZVCT::Patch>& patches, QString* refusal)
{
    StreamHandle stream;
    if (refusal)
        refusal->clear();
    try {
        if (!QFileInfo::exists(cxfPath))
            throw Exception(QStringLiteral("%1 -> CxF3 file not found: '%2'").arg(VELQUOR_LOCATION, cxfPath));
        stream.reset(openCxfStream(cxfPath));
        if (!stream)
            throw Exception(QStringLiteral("%1 -> Cxf3 stream open failed: '%2'").arg(VELQUOR_LOCATION, cxfPath));
        ZVUniStringRef* names = nullptr;
        unsigned long count = 0;
        KLStatus status = KL_FAILURE;
        auto readFailure = [&](KLStatus st) {
            return Exception(QStringLiteral("%1 -> Error %2 reading Measurement colors from CxF3 file '%3'.")
                                 .arg(VELQUOR_LOCATION)
                                 .arg(st)
                                 .arg(cxfPath));
        };
        if (!ZVCxf3GetKaleonColorGroupNames(stream.get(), &names, &count, &status) || status != KL_SUCCESS)
            throw readFailure(status);
        // The names belong to the stream until it reads another document; keep them apart.
        const QVector<ZVUniStringRef> groups(names, names + count);
        // Keeps the engine's array and its length for one group. The arrays are not copied, so the
        // stream has to stay open until the conversion loop is done.
        struct Chosen {
            ZVColorRef* colors;
            unsigned long count;
        };
        QVector<Chosen> chosenGroups;
        // Summed in 64 bits, since unsigned long has only 32 on some platforms and several groups
        // could overflow it.
        qint64 colours = 0;
        for (ZVUniStringRef group : groups) {
            ZVColorSpace* spaces = nullptr;
            unsigned long spaceCount = 0;
            ZVCxf3GetColorSpacesForGroupID(stream.get(), group, &spaces, &spaceCount, &status);
            if (status != KL_SUCCESS)
                throw readFailure(status);
            if (spaceCount == 0)
                continue;
            // One colour space is taken per group, spectral before Lab, so no colour enters twice.
            // A group that offers 24 colours in both spaces adds 24 to the sum, not 48. A group
            // with neither space is skipped without an error.
            ZVColorSpace chosen = kZVColorSpaceUnset;
            if (containsColorSpace(spaces, spaceCount, kZVColorSpaceSpectral))
                chosen = kZVColorSpaceSpectral;
            else if (containsColorSpace(spaces, spaceCount, kZVColorSpaceLab))
                chosen = kZVColorSpaceLab;
            else
                continue;
            ZVColorRef* colors = nullptr;
            unsigned long colorCount = 0;
            ZVCxf3GetColorsByColorSpace(stream.get(), group, chosen, &colors, &colorCount, &status);
            if (status != KL_SUCCESS)
                throw readFailure(status);
            colours += qint64(colorCount);
            chosenGroups.append({ colors, colorCount });
        }
        // Counted over every group before any colour is converted.
        if (!LargestChart::holds(colours)) {
            const QString sentence = LargestChart::refusal(cxfPath);
            if (refusal)
                *refusal = sentence;
            throw Exception(sentence);
        }
        // The result is not tested, because the conversion reports true even when it leaves
        // colours out.
        for (const Chosen& chosen : chosenGroups)
            colorsToDeviceFromColorArray(chosen.colors, chosen.count, profilePath, patches);
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION,
            e.text().isEmpty() ? QStringLiteral("Error reading Measurement colors from CxF3 file.") : e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error reading Measurement colors from CxF3 file."));
    }
    return !patches.isEmpty();
}
