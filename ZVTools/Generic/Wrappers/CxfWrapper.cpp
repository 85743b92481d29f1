/*
 * Gives the wrapper its stream-free groundwork: one shared instance, the fixed group names, and
 * helpers that work on calibration standards and extra inks. During static initialisation a
 * callback is handed to the lighting model, through which a lower library reaches the instance;
 * the instance itself is made on first use. The instance pointer and the cached names are shared
 * between threads, and concurrent first users end up with the same objects. A standard's free-text
 * name becomes a numeric code, and such codes then steer the conversion of patch spectra.
 */
#include "CxfWrapper.h"

#include <QVector>

#include <atomic>

#include "CalibrationStandardTables.h"
#include "Kaleon/KLString.h"
#include "LightingInfo.h"
#include "Logger.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

// Constant-initialised to null, so it is valid even if another static initialiser asks for the
// instance first.
std::atomic<CxfWrapper*> instancePointer { nullptr };

// The lighting model, in a library below this one, writes its ambient files through the wrapper.
[[maybe_unused]] const bool ambientWriterInstalled = [] {
    // Only the callback is stored here; getInstance() runs when a reading is written, not at
    // start-up.
    setAmbientCxfWriter([](const ZVCT::MeasuredColorValue& reading, QString& text) {
        return CxfWrapper::getInstance()->serializeAmbientMeasurementToCxf(reading, text);
    });
    return true;
}();

// A group name kept for the run: the engine string from the wide literal and its UTF-8 text.
struct GroupName {
    explicit GroupName(const wchar_t* literal)
        : handle(ZVUniStringCreateFromWide(literal))
        , text(QString::fromUtf8(ZVUniStringToUtf8(handle)))
    {
    }
    // Must stay declared before text: members are initialised in declaration order, and text is
    // made from this handle.
    ZVUniStringRef handle;
    QString text;
};

const GroupName& target()
{
    // Built on the first call, under the language's once-only guarantee for local statics, so use
    // from another static initialiser works too.
    static const GroupName name(L"Target");
    return name;
}
const GroupName& measurement()
{
    static const GroupName name(L"Measurement");
    return name;
}
const GroupName& uvMeasurement()
{
    static const GroupName name(L"UVMeasurement");
    return name;
}
const GroupName& visMeasurement()
{
    static const GroupName name(L"VISMeasurement");
    return name;
}

} // namespace

const QString CxfWrapper::kAmbientLuminanceKey = QStringLiteral("Zelm_Luminance");
const QString CxfWrapper::kAmbientLuxKey = QStringLiteral("Lux");

CxfWrapper::CxfWrapper() = default;

CxfWrapper* CxfWrapper::getInstance()
{
    CxfWrapper* current = instancePointer.load();
    if (current)
        return current;
    // Two first users may each make one; the object holds nothing, so either serves.
    auto* made = new CxfWrapper;
    // When another thread was first, the exchange fails and loads that thread's pointer into
    // current, so the loser deletes its own object and returns the winner's.
    if (instancePointer.compare_exchange_strong(current, made))
        return made;
    delete made;
    return current;
}

// Keys are tried in ascending order and the first hit wins, so a name containing the short names
// of both 2 and 4 gives 2. A result of 0 can also mean that nothing matched.
int CxfWrapper::calibrationStandardFromName(const QString& name)
{
    const QMap<int, QString>* names
        = CalibrationStandardTables::instance()->calibrationStandardNames(CalibrationStandardTables::CxfNames);
    if (!names)
        return 0;
    for (int key = 0; key <= 5; ++key) {
        const auto found = names->constFind(key);
        // Every string contains the empty string, so a blank table entry would otherwise match any
        // name.
        if (found != names->constEnd() && !found.value().isEmpty() && name.contains(found.value(), Qt::CaseInsensitive))
            return key;
    }
    return 0;
}

bool CxfWrapper::convertCalibration(
    PatchList_t& patches, eDeviceCalibrationStandard from, eDeviceCalibrationStandard to)
{
    // Nothing to convert: the same standard, or a side the transforms do not know.
    const auto untransformed = [](int code) {
        return code == -1 || code == eCalibrationStandardUnknown || code == eCalibrationStandardNIST;
    };
    // Target 6 is what askCalibrationStandard() sets for the workflows that skip its dialog; here
    // it leaves the spectra alone.
    if (untransformed(int(to)) || int(to) == 6 || untransformed(int(from)) || from == to)
        return true;
    bool all = true;
    for (const ZVCT::Patch& patch : patches) {
        for (ZVCT::MeasuredColorValue* measured : patch.measuredColors()) {
            ZVCT::ColorValue* value = nullptr;
            // A null entry, or one without a spectral value, is skipped and does not count as a
            // failure.
            auto* spectral = measured && measured->colorValue(kZVColorSpaceSpectral, value)
                ? dynamic_cast<ZVCT::SpectralColorValue*>(value)
                : nullptr;
            if (!spectral)
                continue;
            // A copy: the samples are handed back to the value they come from.
            const QVector<double> samples = spectral->coordinates();
            // The samples are first set as measured in from, because the conversion starts from
            // the standard the value carries. A failure is remembered while the loop goes on.
            if (!spectral->setCoordinates(samples, from) || !spectral->convertCalibration(to))
                all = false;
        }
    }
    return all;
}

bool CxfWrapper::addNColorNames(ZVProfilePrinterParamsRef params, const TestChartInfo& chart)
{
    const int space = chart.colorSpace();
    if (space < 0 || space > 5) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported colorspace: %1").arg(space));
        return false;
    }
    if (space <= 1)
        return true;
    // Index 4, for example, names three inks, numbered 1 to 3; indexes 0 and 1 have none and
    // returned above.
    const int count = space - 1;
    QVector<ZVUniStringRef> names;
    for (int ink = 1; ink <= count; ++ink)
        names.append(createZVUniString(chart.plusNColor(ink).name()));
    KLStatus status = KL_SUCCESS;
    ZVProfilePrinterParamsSetExtraColorNames(params, names.constData(), count, &status);
    // Released before the status is looked at, so the refusal path does not leak them.
    for (ZVUniStringRef name : names)
        ZVUniStringRelease(name);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "Error marshaling patch data to cxf. Error occurred while adding N-Color names. Error code: %1")
                .arg(status));
        return false;
    }
    return true;
}

// The handle belongs to the cached name and is shared by every caller, so it must not be released.
ZVUniStringRef CxfWrapper::targetGroup()
{
    return target().handle;
}
ZVUniStringRef CxfWrapper::measurementGroup()
{
    return measurement().handle;
}
ZVUniStringRef CxfWrapper::uvMeasurementGroup()
{
    return uvMeasurement().handle;
}
ZVUniStringRef CxfWrapper::visMeasurementGroup()
{
    return visMeasurement().handle;
}
const QString& CxfWrapper::targetGroupText()
{
    return target().text;
}
const QString& CxfWrapper::measurementGroupText()
{
    return measurement().text;
}
const QString& CxfWrapper::uvMeasurementGroupText()
{
    return uvMeasurement().text;
}
const QString& CxfWrapper::visMeasurementGroupText()
{
    return visMeasurement().text;
}
