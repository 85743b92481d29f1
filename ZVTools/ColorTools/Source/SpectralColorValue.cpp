/*
 * Keeps spectral samples together with the wavelengths and the calibration standard that describe
 * them, and changes the three in step. The count check reads m_range, so a setter that brings a
 * new range installs it before the samples and puts the old one back on a refusal. From there the
 * samples can be refitted to another range by position, converted to another calibration standard,
 * or wrapped in an engine colour that carries their wavelengths. The private helpers at the end
 * prepare samples for the engine calls, which depend on the layout being exactly what they are
 * told.
 */
#include "SpectralColorValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ColorToolsLog.h"
#include "Kaleon/KLColor.h"
#include "MeasurementRep.h"
#include "Patch.h"
#include "ProfilesDirectory.h"
#include "ZevrinStandard/ZVCalTransform.h"

namespace ZVCT {
namespace {
const SpectralRange kDefaultRange(36, 380.0, 10.0);

// Compares doubles exactly, which suits layouts given in whole nanometres; a start of 380.5 nm is
// already another layout and takes the fitting path.
bool sameLayout(const SpectralRange& range, int count, double first, double interval)
{
    return int(range.count) == count && range.first == first && range.interval == interval;
}

// Positions of a fit as whole numbers; the clamp keeps absurd ranges from overflowing.
long long positionOf(double value)
{
    return static_cast<long long>(std::trunc(std::clamp(value, -1e15, 1e15)));
}

// The library's code of a standard; a standard it does not know cannot be converted.
int transformCode(int standard)
{
    return calibrationTransformCodes().value(standard, kZVCalStandardNone);
}
} // namespace

// Inside the initialisers the names mean the parameters, not the members, so last does not depend
// on the order of the members. For 36 samples from 380 every 10 it is 35 x 10 + 380 = 730.
SpectralRange::SpectralRange(int count, double first, double interval)
    : count(count)
    , first(first)
    , interval(interval)
    , last((count - 1) * interval + first)
{
}

SpectralColorValue::SpectralColorValue()
    : ColorValue(kZVColorSpaceSpectral)
    , m_range(kDefaultRange)
{
}

SpectralColorValue::SpectralColorValue(const QVector<double>& samples, eDeviceCalibrationStandard standard)
    : SpectralColorValue(samples, kDefaultRange, standard)
{
}

SpectralColorValue::SpectralColorValue(
    const QVector<double>& samples, const SpectralRange& range, eDeviceCalibrationStandard standard)
    : ColorValue(kZVColorSpaceSpectral)
    , m_range(range)
    , m_calibrationStandard(standard)
{
    // The range and standard are already set by the initialiser list, which the count check needs.
    normalizeCoordinates(samples);
    checkCoordinates(coordinates());
}

SpectralColorValue::SpectralColorValue(const SpectralColorValue& other)
    : ColorValue(other)
    , m_range(other.m_range)
{
    // m_range has no default constructor and is therefore initialised above; this call adds the
    // standard and the display method.
    copy(other);
}

SpectralColorValue& SpectralColorValue::operator=(const SpectralColorValue& other)
{
    ColorValue::copy(other);
    copy(other);
    return *this;
}

SpectralColorValue& SpectralColorValue::operator=(_ZVColor* colour)
{
    // Other spaces would leave samples that no range describes.
    if (colour && !ColorValue::checkColorSpace(colour))
        return *this;
    ColorValue::operator=(colour);
    // Set whatever the base assignment left behind, so that a null colour, which passes the guard
    // above, still leaves a spectral value.
    m_colorSpace = kZVColorSpaceSpectral;
    // The value's own copy: colour may have been this value's engine colour.
    init(m_zvColor);
    return *this;
}

SpectralColorValue& SpectralColorValue::operator=(const ZevrinDevice::MeasurementRep& rep)
{
    assignMeasured(rep, measuredValues(rep));
    return *this;
}

void SpectralColorValue::assignMeasured(const ZevrinDevice::MeasurementRep& rep, const QVector<double>& values)
{
    // The range first, so that a spectrum of another length than the current range is taken.
    const ZevrinDevice::SpectralRange measured = rep.spectralRange();
    // Instruments sample every 10 nm, whatever increment the range reports.
    const double count = std::trunc((measured.last - measured.first) / 10.0 + 1.0);
    // A range of 380 to 730 nm gives 36 samples and 400 to 700 gives 31. The test is written as a
    // negation so that a NaN count is refused as well, before it is cast to int.
    if (!(count >= 1.0 && count <= kZVMeasurementColorMaxValues)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::operator=(): Bad spectral range %1 to %2 nm.")
                .arg(QString::number(measured.first, 'g', 6), QString::number(measured.last, 'g', 6)));
        return;
    }
    const SpectralRange previous = m_range;
    m_range = SpectralRange(int(count), measured.first, measured.increment);
    // Goes straight to the base method because normalizeCoordinates() would scale a spectrum whose
    // largest sample is above 2.0, and measured values are stored as delivered.
    if (!ColorValue::setCoordinates(values))
        m_range = previous;
}

void SpectralColorValue::copy(const SpectralColorValue& other)
{
    m_range = other.m_range;
    m_calibrationStandard = other.m_calibrationStandard;
    displayRgbMethod = other.displayRgbMethod;
}

void SpectralColorValue::init(_ZVColor* colour)
{
    if (!colour || !ColorValue::checkColorSpace(colour))
        return;
    KLStatus status = KL_SUCCESS;
    const unsigned long count = ZVColorGetNumberOfCoordinates(colour, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION, QString());
        return;
    }
    double first = 0.0;
    double last = 0.0;
    double interval = 0.0;
    ZVColorGetSpectralParams(colour, &first, &last, &interval, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION, QString());
        return;
    }
    // Only a range that describes the samples this value holds is taken.
    const bool heldSamples = m_coordinates.size() == int(count);
    // The engine's three wavelengths must agree with its count, compared exactly: 36 samples from
    // 380 every 10 must end at 730. If they agree but this value holds another number of samples,
    // range and standard stay as they are.
    if (last == (double(count) - 1.0) * interval + first) {
        if (heldSamples) {
            m_range = SpectralRange(int(count), first, interval);
            m_calibrationStandard = eCalibrationStandardZVGA;
        }
        return;
    }
    logColorError(ZVCT_LOCATION, QString());
    // Disagreeing wavelengths keep the old range, unless it no longer fits the samples.
    if (heldSamples && !m_coordinates.isEmpty() && int(m_range.count) != m_coordinates.size())
        m_range = SpectralRange(m_coordinates.size(), first, interval);
}

bool SpectralColorValue::normalizeCoordinates(const QVector<double>& samples)
{
    // One decision for the whole vector, taken from its largest sample. A peak of 85 marks percent
    // and becomes 0.85, while a peak of 1.2 stays. Exactly 2.0 still counts as the 0..1 scale, and
    // negative samples have no influence because the search starts at zero.
    double largest = 0.0;
    for (double sample : samples)
        largest = std::max(largest, sample);
    QVector<double> scaled = samples;
    // Instruments report either 0..1 or percent; nothing reflects more than twice the white.
    if (largest > 2.0) {
        for (double& sample : scaled)
            sample *= 0.01;
    }
    if (!ColorValue::setCoordinates(scaled)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::setCoordinates() failed."));
        return false;
    }
    return true;
}

bool SpectralColorValue::setCoordinates(const QVector<double>& samples, eDeviceCalibrationStandard standard)
{
    if (!normalizeCoordinates(samples))
        return false;
    m_calibrationStandard = standard;
    return true;
}

bool SpectralColorValue::setCoordinates(
    const QVector<double>& samples, const SpectralRange& range, eDeviceCalibrationStandard standard)
{
    const SpectralRange previous = m_range;
    m_range = range;
    // The inner call sets the standard only after the samples are taken, so on a refusal the range
    // is the one thing to restore.
    if (setCoordinates(samples, standard))
        return true;
    m_range = previous;
    return false;
}

bool SpectralColorValue::checkCoordinates(const QVector<double>& samples) const
{
    if (samples.size() == int(m_range.count))
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("SpectralColorValue: Expected %1 coordinates, got %2.")
            .arg(int(m_range.count))
            .arg(samples.size()));
    return false;
}

bool SpectralColorValue::coordinates(const SpectralRange& range, QVector<double>& out) const
{
    // The upper limit bounds how many samples the loops below can append.
    const int N = int(range.count);
    if (N < 1 || N > 4096) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::coordinates(): Bad range: count=%1.").arg(N));
        return false;
    }
    const double f = range.first;
    const double i = range.interval;
    // The interval is a divisor below, so zero and negative values are refused along with
    // infinities and NaN.
    if (!std::isfinite(f) || !std::isfinite(i) || !(i > 0.0)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::coordinates(): Bad range: first=%1, interval=%2.")
                .arg(QString::number(f, 'g', 6), QString::number(i, 'g', 6)));
        return false;
    }
    const int n = m_coordinates.size();
    if (n == 0) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::coordinates(): No spectral data."));
        return false;
    }
    const double f0 = m_range.first;
    const double l0 = m_range.last;
    // Positions beyond the ends are filled by repeating the end samples, which is accepted only
    // when the data itself covers 400 to 700 nm.
    if (!(f0 >= 0.0 && f0 <= 400.0 && l0 >= 700.0)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::coordinates(): Bad spectral data: start=%1, end=%2")
                .arg(QString::number(f0, 'g', 6), QString::number(l0, 'g', 6)));
        return false;
    }
    // Last wavelength of the requested range, cut to a whole nanometre: 36 positions from 380
    // every 10 end at 730.
    const double E = std::trunc((N - 1) * i + f);
    // An exact match is appended as it stands. Like the loops below, this adds to out and does not
    // clear it, so callers pass an empty vector.
    if (f0 == f && n == N && l0 == E) {
        out += m_coordinates;
        return true;
    }
    // By position with the range's interval: the value's own interval is not consulted.
    long long start = 0;
    // Data that starts later is padded in front. Fitting 31 samples of 400 to 700 nm to 36 from
    // 380 every 10 puts (400 - 380) / 10 = 2 copies of the first sample there, and start stays 0.
    if (f0 > f) {
        // Never more leading copies than the range has positions.
        const long long copies = std::min<long long>(positionOf((f0 - f) / i), N);
        for (long long k = 0; k < copies; ++k)
            out.append(m_coordinates.first());
    } else {
        // Data that starts earlier is skipped: 41 samples from 380 fitted to a range from 400
        // every 10 begin at index 2.
        start = positionOf((f - f0) / i);
    }
    // One past the last index to emit, which may lie beyond the data. In the 31-sample case the
    // range ends at 730, so end is 31 + 3 = 34 and the last sample fills three positions, 36 in
    // total with the two in front. For 41 samples up to 780 cut to 700 it is 41 - 8 = 33, which
    // leaves indexes 2 to 32, or 31 samples.
    const long long end = E > l0 ? positionOf(n + (E - l0) / i) : positionOf(n - (l0 - E) / i);
    for (long long j = start; j < end; ++j)
        out.append(j < n ? m_coordinates[int(j)] : m_coordinates.last());
    return true;
}

bool SpectralColorValue::convertCalibration(eDeviceCalibrationStandard target)
{
    const int from = m_calibrationStandard;
    const int to = target;
    // These refusals are not logged. An unchanged standard is among them, so convertTo() tests for
    // that case itself before it calls here.
    if (to == from || to == -1 || to == eCalibrationStandardUnknown || from == -1 || from == eCalibrationStandardUnknown
        || to == eCalibrationStandardNIST || to == 6 || from == eCalibrationStandardNIST)
        return false;
    // The library tells the wavelengths by the count alone.
    if (!sameLayout(m_range, 31, 400.0, 10.0) && !sameLayout(m_range, 36, 380.0, 10.0)
        && !sameLayout(m_range, 41, 380.0, 10.0)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertCalibration(): No transform for %1 samples from %2 nm every %3 "
                           "nm.")
                .arg(int(m_range.count))
                .arg(QString::number(m_range.first, 'g', 6), QString::number(m_range.interval, 'g', 6)));
        return false;
    }
    // The library writes into this copy, so m_coordinates still holds the old samples if the call
    // fails.
    QVector<double> samples = m_coordinates;
    if (!ZVCalTransform(
            samples.constData(), samples.size(), transformCode(from), transformCode(to), 0, samples.data())) {
        // Unconverted samples must keep their old label.
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::convertCalibration(): Transform failed."));
        return false;
    }
    // The new label is set only once the converted samples are stored; they pass the same percent
    // test and count check as samples from a caller.
    if (normalizeCoordinates(samples))
        m_calibrationStandard = target;
    return true;
}

bool SpectralColorValue::convertTo(
    SpectralColorValue& out, const SpectralRange& range, eDeviceCalibrationStandard target) const
{
    // Read before out is changed: out may be this value.
    const eDeviceCalibrationStandard standard = m_calibrationStandard;
    // Must start empty because coordinates() appends.
    QVector<double> fitted;
    if (!coordinates(range, fitted))
        return false;
    // out first takes the refitted samples under their present standard, since
    // convertCalibration() reads the source standard from the value it converts. The count check
    // in here also refuses a fit that came out with another length than range.
    if (!out.setCoordinates(fitted, range, standard))
        return false;
    if (target == standard)
        return true;
    // If this last step is refused, out already holds the refitted samples under the old standard.
    return out.convertCalibration(target);
}

QString SpectralColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->labProfilePath();
}

bool SpectralColorValue::setDisplayRGB(_ZVTransform*, RgbColorValue&)
{
    return false;
}

bool SpectralColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceSpectral)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("SpectralColorValue::checkColorSpace(): ZVColorRef must be Spectral (found colorspace=%1).")
            .arg(space));
    return false;
}

_ZVColor* SpectralColorValue::zvUpdate()
{
    // The engine colour is rebuilt on each call and stays owned by the value, so a pointer from an
    // earlier call must not be used after this one.
    releaseZVColor();
    const unsigned long count = static_cast<unsigned long>(m_coordinates.size());
    const ZVSpectralRange wavelengths { m_range.first, m_range.last, m_range.interval };
    // Without its range the engine would take the wavelengths of the count's default layout.
    const bool withRange = count > 0 && int(m_range.count) == int(count);
    KLStatus status = KL_SUCCESS;
    _ZVColor* colour = ZVColorCreate(
        m_coordinates.constData(), count, kZVColorSpaceSpectral, withRange ? &wavelengths : nullptr, &status);
    if (status != KL_SUCCESS || !colour) {
        // Covers an error status that arrives together with a colour, which would otherwise leak.
        ZVColorRelease(colour);
        logColorError(
            ZVCT_LOCATION, QStringLiteral("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=%1.").arg(status));
        return nullptr;
    }
    m_zvColor = colour;
    // Each rebuilt engine colour is a new object, so the patch's location has to be written to it
    // again.
    if (m_patch)
        m_patch->location().write(m_zvColor);
    return m_zvColor;
}

bool SpectralColorValue::checkEngineSamples(const QString& caller) const
{
    // The engine reads as many samples as the wavelengths it is given describe.
    const int first = int(m_range.first);
    const int last = int(m_range.last);
    const int interval = int(m_range.interval);
    // For 400 to 700 every 10, 300 divides evenly and 300 / 10 + 1 = 31 samples must be held. The
    // interval is tested before it is used as a divisor: one below 1 nm is cut to 0 by the cast
    // and refused here. The casts match those in the engine calls, so both sides see the same
    // numbers.
    const bool agree = !m_coordinates.isEmpty() && interval > 0 && last >= first && (last - first) % interval == 0
        && (last - first) / interval + 1 == m_coordinates.size();
    if (!agree) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("%1: %2 samples do not fit the range %3 to %4 nm every %5 nm.")
                .arg(caller)
                .arg(m_coordinates.size())
                .arg(first)
                .arg(last)
                .arg(interval));
    }
    return agree;
}

bool SpectralColorValue::samplesFor36(const QString& caller, QVector<double>& out) const
{
    // The sample count is tested besides the range because a value may have a range and no
    // samples.
    if (m_coordinates.size() == 36 && sameLayout(m_range, 36, 380.0, 10.0)) {
        out = m_coordinates;
        return true;
    }
    QVector<double> fitted;
    if (!coordinates(kDefaultRange, fitted))
        return false;
    // Fitting by position assumes the data has the target's interval. Samples of 380 to 730 nm
    // every 5 nm come back as 71, not 36, and are refused here.
    if (fitted.size() != 36) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("%1: %2 samples from %3 nm every %4 nm do not fit 36 samples from 380 nm every 10 nm.")
                .arg(caller)
                .arg(m_coordinates.size())
                .arg(QString::number(m_range.first, 'g', 6), QString::number(m_range.interval, 'g', 6)));
        return false;
    }
    out = fitted;
    return true;
}

bool SpectralColorValue::samplesForEngineLayout(const QString& caller, QVector<double>& out) const
{
    // This layout is passed on unpadded, so callers get either 31 or 36 samples and must hand the
    // size on to the engine.
    if (m_coordinates.size() == 31 && sameLayout(m_range, 31, 400.0, 10.0)) {
        out = m_coordinates;
        return true;
    }
    return samplesFor36(caller, out);
}
} // namespace ZVCT
