// What the tests of the full-screen run pages share: readings as the framework delivers them, the
// page actions a page asks for, and the saved pictures.
#ifndef VELQUOR_RUNPAGETESTSUPPORT_H
#define VELQUOR_RUNPAGETESTSUPPORT_H

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "BaseDeviceView.h"
#include "Instruments/SimulatorVocabulary.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

namespace RunPageTesting {

namespace V = Instruments::Vocabulary;

struct ReadingParts {
    double Y = -1; // XYZ of a neutral of this Y when not negative
    double L = -1; // Lab of this L* when not negative
    bool spectrum = false;
    std::vector<std::pair<std::string, std::vector<double>>> extra; // e.g. "LUX"
};

inline ZevrinDevice::Measurement makeReading(const ReadingParts& parts)
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementEmissive);
    if (parts.Y >= 0) {
        const double xyz[3] = { 0.9505 * parts.Y, parts.Y, 1.089 * parts.Y };
        ZVMeasurementBuilderAddColor(builder, V::kSpaceXYZ, xyz, 3);
    }
    if (parts.L >= 0) {
        const double lab[3] = { parts.L, 0.0, 0.0 };
        ZVMeasurementBuilderAddColor(builder, V::kSpaceLab, lab, 3);
    }
    if (parts.spectrum) {
        std::vector<double> samples(36);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.002 + 0.0001 * double(i);
        ZVMeasurementBuilderAddColor(builder, V::kSpaceSpectral, samples.data(), int(samples.size()));
        ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
    }
    for (const auto& rep : parts.extra)
        ZVMeasurementBuilderAddColor(builder, rep.first.c_str(), rep.second.data(), int(rep.second.size()));
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return ZevrinDevice::Measurement(made, true);
}

inline std::vector<ZevrinDevice::Measurement> one(const ReadingParts& parts)
{
    return { makeReading(parts) };
}

inline void recordActions(BaseDeviceView& page, std::vector<int>& into)
{
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&into](ePageAction a) { into.push_back(int(a)); });
}

// The page's delays are Qt timers: the condition pass runs them too.
template <typename Pump, typename Done> bool runUntil(Pump pumpUntil, Done done, int milliseconds)
{
    return pumpUntil(
        [&done] {
            QCoreApplication::processEvents();
            return done();
        },
        milliseconds);
}

inline bool saveArtifact(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name);
}

} // namespace RunPageTesting

#endif
