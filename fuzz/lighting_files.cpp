// The lighting step's inputs as its model reads them: a plain-text measurement, a lighting file
// and a saved ambient measurement, each from the bytes of one input.
#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>

#include "CxfWrapper.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "MeasuredColorValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    try {
        LightingInfo lighting;
        LightingParametersModel model(CxfWrapper::getInstance(), nullptr, &lighting);
        ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
        model.readMeasurementFromAscii(
            VelquorFuzz::writeInput(data, size, QStringLiteral("measurement.txt")), measured);
        model.loadLightingFile(VelquorFuzz::writeInput(data, size, QStringLiteral("lighting.lxf")));
        // A saved ambient measurement is read from the instrument's folder by its name.
        QDir().mkpath(LightingParametersModel::ambientFolder());
        QFile file(QDir(LightingParametersModel::ambientFolder()).filePath(QStringLiteral("fuzzed.cxf")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(reinterpret_cast<const char*>(data), qint64(size));
            file.close();
            model.selectSavedMeasurement(QStringLiteral("fuzzed"));
        }
    } catch (const Exception&) {
    }
    return 0;
}
