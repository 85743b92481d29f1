/*
 * Turns a requested colour into a painted colour plus a scaling table for the monitor.
 * colorForPatch chooses what to paint and passes fractions to sendColor, which switches the
 * compensation off, asks for the device grid, fills every cell with the same three values, saves
 * the table and switches the compensation on. The calibrator source and the grid size are shared
 * by all instances. A failed library call is thrown as an Exception inside the method, then logged
 * and returned as false.
 */
#include "UniformityColorSource.h"

#include "ColorCalibrator.h"
#include "Customization.h"
#include "Exception.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The uniformity calls of the library's facade.
class FacadeCalibrator : public UniformityCalibrator {
public:
    bool setUniformity(bool on) override { return facade()->setUniformity(on); }
    bool uniformityStart() override { return facade()->uniformityStart(); }
    bool uniformitySetGridSize(unsigned long rows, unsigned long columns) override
    {
        return facade()->uniformitySetGridSize(int(rows), int(columns));
    }
    bool uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns) override
    {
        return facade()->uniformityDeviceGridSize(rows, columns);
    }
    bool uniformitySetScaling(const std::vector<unsigned short>& table) override
    {
        // The facade works on its own copy, so the caller's table stays unchanged whatever the
        // call does to it.
        std::vector<unsigned short> copy = table;
        return facade()->uniformitySetScaling(copy);
    }
    bool uniformitySave() override { return facade()->uniformitySave(); }

private:
    static ColorCalibration::ColorCalibrator* facade() { return ColorCalibration::ColorCalibrator::getInstance(); }
};

UniformityColorSource::CalibratorSource& calibratorSource()
{
    // Built at first use, so it is ready even if another file's static initialisation asks for it;
    // setCalibratorSource assigns through the returned reference.
    static UniformityColorSource::CalibratorSource source = UniformityColorSource::libraryCalibrator();
    return source;
}

// Shared by every source: the monitor's grid does not change between sources.
unsigned long gDeviceRows = 0;
unsigned long gDeviceColumns = 0;

constexpr float kFullGain = 8191.0f;
constexpr float kOffsetSteps = 128.0f;

// A gain of 13 bits, or a signed offset in 1/128 steps stored as 16-bit two's complement; both cut
// toward zero in single precision.
unsigned short cellValue(float fraction, bool offset)
{
    // A fraction of 1 gives 0, and 0.5 gives -64, stored as 65472. The step through short matters,
    // since converting a negative float straight to an unsigned type is undefined.
    if (offset)
        return static_cast<unsigned short>(static_cast<short>(-(1.0f - fraction) * kOffsetSteps));
    // 1.0 gives 8191 and 0.5 gives 4095, the half being cut off.
    return static_cast<unsigned short>(fraction * kFullGain);
}

UniformityCalibrator* calibrator()
{
    const UniformityColorSource::CalibratorSource& source = calibratorSource();
    // An empty source is tested before the call, because calling an empty std::function throws
    // std::bad_function_call. Both an empty source and a null instance end in the Exception below,
    // so callers need a try block.
    UniformityCalibrator* instance = source ? source() : nullptr;
    if (!instance)
        throw Exception(QStringLiteral("ColorCalibrator failed to get instance."));
    return instance;
}

} // namespace

UniformityColorSource::CalibratorSource UniformityColorSource::libraryCalibrator()
{
    return [] {
        // One instance serves every call and lives until the program ends; callers must not delete
        // it.
        static FacadeCalibrator calibrator;
        return static_cast<UniformityCalibrator*>(&calibrator);
    };
}

void UniformityColorSource::setCalibratorSource(CalibratorSource source)
{
    calibratorSource() = std::move(source);
}

UniformityColorSource::UniformityColorSource() = default;

UniformityColorSource::~UniformityColorSource() = default;

void UniformityColorSource::reset()
{
    m_started = false;
}

unsigned long UniformityColorSource::deviceRows()
{
    return gDeviceRows;
}

unsigned long UniformityColorSource::deviceColumns()
{
    return gDeviceColumns;
}

bool UniformityColorSource::colorForPatch(const QColor& requested, QColor& painted)
{
    static const QColor black(0, 0, 0, 255);
    static const QColor white(255, 255, 255, 255);
    // QColor equality includes the colour spec and alpha, so a translucent or HSV black does not
    // match and takes the white path. For a match, fractions of 1 leave the painted black
    // unscaled.
    if (requested == black && !Customization::getInstance()->isBlackShownThroughUniformity()) {
        painted = black;
        return sendColor(1.0f, 1.0f, 1.0f);
    }
    painted = white;
    // A request of (255, 128, 0) becomes about 1, 0.502 and 0, which as gains are 8191, 4111 and
    // 0.
    return sendColor(requested.red() / 255.0f, requested.green() / 255.0f, requested.blue() / 255.0f);
}

bool UniformityColorSource::sendColor(float red, float green, float blue)
{
    Logger* log = displayLog();
    log->info(QString(120, QLatin1Char('=')));
    log->info(QStringLiteral("Uniformity Color Sent is %0\t%1\t%2\n")
                  .arg(double(red), 0, 'g')
                  .arg(double(green), 0, 'g')
                  .arg(double(blue), 0, 'g'));
    try {
        UniformityCalibrator* library = calibrator();
        // The compensation stays off while the table is replaced; a failure in a later step
        // returns with it still off.
        if (!library->setUniformity(false))
            throw Exception(QStringLiteral("setUniformity(false) failed."));
        if (!m_started) {
            if (!library->uniformityStart())
                throw Exception(QStringLiteral("uniformityStart failed."));
            if (!library->uniformitySetGridSize(1, 1))
                throw Exception(QStringLiteral("uniformitySetGridSize failed."));
            if (!library->uniformityDeviceGridSize(gDeviceRows, gDeviceColumns))
                throw Exception(QStringLiteral("uniformityDeviceGridSize failed."));
        }
        // A grid of 5 by 7 gives 35 cells and 105 table entries; a grid reported with a zero side
        // gives an empty table.
        const unsigned long cells = gDeviceRows * gDeviceColumns;
        const bool offsets = Customization::getInstance()->useUniformityOffsetScaling();
        const unsigned short values[3] = { cellValue(red, offsets), cellValue(green, offsets), cellValue(blue, offsets) };
        std::vector<unsigned short> table;
        table.reserve(cells * 3);
        for (unsigned long cell = 0; cell < cells; ++cell) {
            table.insert(table.end(), values, values + 3);
            // All cells are equal, so the first one is enough for the log; offsets are not logged.
            if (cell == 0 && !offsets)
                log->info(QStringLiteral("Uniformity Color Value sent is %0\t%1\t%2\n")
                              .arg(values[0])
                              .arg(values[1])
                              .arg(values[2]));
        }
        if (!library->uniformitySetScaling(table))
            throw Exception(QStringLiteral("uniformitySetScaling failed."));
        if (!library->uniformitySave())
            throw Exception(QStringLiteral("uniformitySave failed."));
        if (!library->setUniformity(true))
            throw Exception(QStringLiteral("setUniformity(true) failed."));
        return true;
    } catch (const Exception& error) {
        log->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

bool UniformityColorSource::setUniformityEnabled(bool on)
{
    try {
        if (!calibrator()->setUniformity(on))
            throw Exception(QStringLiteral("setUniformity(%1) failed.").arg(on ? 1 : 0));
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}
