#include "DisplayUniformityMeasurementModel.h"

#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "Logger.h"

namespace {
constexpr int kMeasurementSetSize = 9;
}

DisplayUniformityMeasurementModel::DisplayUniformityMeasurementModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

bool DisplayUniformityMeasurementModel::checkMeasurementSet(const QList<ZVCT::Patch>& patches) const
{
    if (patches.size() == kMeasurementSetSize)
        return true;
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("Uniformity measurement set: expected %1 measurements, got %2.")
                .arg(kMeasurementSetSize)
                .arg(patches.size()));
    return false;
}

void DisplayUniformityMeasurementModel::resetMeasurement()
{
    if (m_info)
        m_info->reset();
}
