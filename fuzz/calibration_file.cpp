// A monitor calibration file: its plain header, then the whole text with the body unscrambled,
// then the edition's dialect reading the body into a calibration state, and the same through the
// factory, whose reader takes the body from the one read of the header.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CalException.h"
#include "CalibrationFile.h"
#include "FuzzSupport.h"
#include "OrdvaneCalibrationFile.h"

namespace {

// Reads every element of the body, as a dialect would.
class AnyBody : public ColorCalibration::CalibrationReader {
public:
    using CalibrationReader::CalibrationReader;

protected:
    void readDocument(QXmlStreamReader& reader) override
    {
        while (!reader.atEnd())
            reader.readNext();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("calibration.xml"));
    QString schema;
    QString variant;
    QString identifier;
    ColorCalibration::CalibrationReader::readHeader(path, schema, variant, identifier);
    ColorCalibration::CalibrationState state;
    AnyBody reader(path);
    reader.read(&state);
    QString text;
    reader.readText(text);
    ColorCalibration::CalibrationState dialectState;
    ColorCalibration::OrdvaneCalibrationReader dialect(path);
    dialect.read(&dialectState);
    try {
        std::unique_ptr<ColorCalibration::CalibrationReader> made(
            ColorCalibration::CalibrationReader::factory(path, QString()));
        ColorCalibration::CalibrationState madeState;
        made->read(&madeState);
    } catch (const ColorCalibration::CalException&) {
        // No reader for this header: refused before the body.
    }
    return 0;
}
