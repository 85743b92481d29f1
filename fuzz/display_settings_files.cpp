// The display settings step's files as their pages load them: settings files, profile-settings
// files and saved ambient measurements, each from the bytes of one input.
#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>

#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileSettingsModel.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "WorkspaceUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    try {
        DisplayProfileOptionsInfo options;
        DisplayMeasurementInfo record;
        DisplayProfileOptionsModel model(&options, &record);
        model.loadSettingsFile(VelquorFuzz::writeInput(data, size, QStringLiteral("settings.dpxf")));
        DisplayProfileSettingsModel settings(&options);
        settings.loadProfileSettings(VelquorFuzz::writeInput(data, size, QStringLiteral("settings.dpsf")));
        // A saved ambient measurement is read from the instrument's folder by its name.
        const QString ambient
            = QDir(WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder()).filePath(QStringLiteral("fuzzed.cxf"));
        QFile file(ambient);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(reinterpret_cast<const char*>(data), qint64(size));
            file.close();
            model.loadAmbientMeasurement(QStringLiteral("fuzzed"), true);
            model.loadAmbientMeasurement(QStringLiteral("fuzzed"), false);
        }
    } catch (const Exception&) {
    }
    return 0;
}
