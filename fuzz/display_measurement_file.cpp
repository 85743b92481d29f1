// Display measurement files as the measurement page, the patch-set page and the workflow file load
// them, from a file and as text, with the record of the display their readings are of.
#include <cstddef>
#include <cstdint>

#include <QFile>

#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("display.dmxf"));
    try {
        for (int kind : { 19, 18, 39 }) {
            DisplayMeasurementInfo info;
            DisplayProfileOptionsInfo options;
            QMap<QString, QString> attributes;
            Cxf3DisplayMeasurementFile file(nullptr);
            file.loadDisplayMeasurements(path, options, info, attributes, kind);
            // The record of the readings' display, as the pages read it.
            DisplayEntry offered;
            offered.name = info.measuredOn().name;
            offered.serialNumber = info.measuredOn().serial;
            measuredDisplayNote(info.measuredOn(), options.displayName, options.displaySerialNumber, { offered });
            measuredDisplayRefusal(info.measuredOn(), options.displayName, options.displaySerialNumber, {});
            // The loaded flare readings are the caller's.
            qDeleteAll(info.flareMeasurements());
            info.setFlareMeasurements({});
        }
        DisplayMeasurementInfo info;
        DisplayProfileOptionsInfo options;
        Cxf3DisplayMeasurementFile text(nullptr);
        text.loadFromCxfString(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), options, info, 19);
        qDeleteAll(info.flareMeasurements());
        info.setFlareMeasurements({});
    } catch (const Exception&) {
    }
    return 0;
}
