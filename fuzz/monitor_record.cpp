// What the program kept of a monitor: the preset and uniformity switch it set, and the tables it
// wrote to a preset, as the cancel of a calibration reads them back from the user's folder.
#include <cstddef>
#include <cstdint>

#include <QFileInfo>

#include "CalibrationState.h"
#include "FuzzSupport.h"
#include "MonitorRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    int preset = 0;
    bool uniformity = false;
    ColorCalibration::MonitorRecord::parseSwitches(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)), preset, uniformity);
    const QString switches = VelquorFuzz::writeInput(data, size, QStringLiteral("FUZZ0001-switches.txt"));
    VelquorFuzz::writeInput(data, size, QStringLiteral("FUZZ0001-preset5.xml"));
    ColorCalibration::MonitorRecord::setFolder(QFileInfo(switches).absolutePath());
    const ColorCalibration::MonitorRecord record(QStringLiteral("FUZZ0001"));
    record.switches(preset, uniformity);
    ColorCalibration::CalibrationState state;
    record.tables(ColorCalibration::ColorCalibrator::PRESET_CAL1, state);
    return 0;
}
