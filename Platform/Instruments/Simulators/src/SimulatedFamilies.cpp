/*
 * Gives each simulated instrument its modes, starting attributes, readings and answers to
 * commands. makeSimulatedInstrument picks the class by device name, and the base class supplies
 * the record, the scene and the sensor placement that the families read from. A single reading
 * goes through measure, which fills one set and returns a code, while advancedMeasure answers for
 * itself, one response per row. processCommand takes the commands a family knows and returns false
 * for the rest. followAsk turns a page's request into a placed sensor or sheet, which has to
 * happen before the button is pressed, as the measurement reads that placement.
 */
#include "Instruments/SimulatedFamilies.h"

#include "Instruments/SimulatorVocabulary.h"
#include "ZevrinDevice/ZVLog.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace Instruments {

namespace V = Vocabulary;

namespace {

// All six modes, for the variant with extras. The plain variant gets its list without the two dual
// modes in the constructor.
const char* const kSpectrelModes[] = { V::kModeSpotReflectance, V::kModeScanningReflectance, V::kModeSpotEmission,
    V::kModeSpotAmbientLight, V::kModeSpotReflectanceDual, V::kModeScanningReflectanceDual };

SimValue text(const char* value)
{
    return SimValue::ofText(value);
}

// Accepts a text only if the whole of it is a number: "12" passes, while "", "12a", " 12" and
// "+12" fail. After a failure out may still have been written, as "12a" leaves 12 in it, so a
// caller that goes on must set its own default.
bool parseInt(const std::string* value, int& out)
{
    if (!value || value->empty())
        return false;
    const auto result = std::from_chars(value->data(), value->data() + value->size(), out);
    return result.ec == std::errc() && result.ptr == value->data() + value->size();
}

// The fallback also applies when the attribute is held as text, even if that text looks like a
// number.
double numberAttribute(const SimDeviceRecord& record, const char* key, double fallback)
{
    const SimValue* value = record.attribute(key);
    return value && value->kind == SimValue::Kind::Number ? value->number : fallback;
}

// A "SetAttribute" for a key the family knows: the value is stored (numbers stay numbers).
bool storeKnownAttribute(SimDeviceRecord& record, const SimCommand& command, const std::set<std::string>& known)
{
    const std::string* key = command.argument(V::kArgKey);
    const std::string* value = command.argument(V::kArgValue);
    if (!key || !value || known.count(*key) == 0)
        return false;
    const SimValue* old = record.attribute(*key);
    // The value already in the record decides the type. Where a number is held, "1" is stored as
    // the number 1 and "M0" is refused; where a text is held, or nothing yet, the value is stored
    // as text. Readers such as numberAttribute rely on numbers staying numbers.
    if (old && old->kind == SimValue::Kind::Number) {
        int number = 0;
        if (!parseInt(value, number))
            return false;
        record.setAttribute(*key, SimValue::ofNumber(number));
    } else {
        record.setAttribute(*key, SimValue::ofText(*value));
    }
    return true;
}

// The patches of one row of a page, left to right.
std::vector<const ScenePatch*> rowOf(const SceneChart* chart, int page, int row)
{
    // The pointers lead into the chart's own patch list, so they hold only as long as the chart
    // does. A null chart gives an empty row.
    std::vector<const ScenePatch*> out;
    if (!chart)
        return out;
    for (const ScenePatch& patch : chart->patches)
        if (patch.page == page && patch.row == row)
            out.push_back(&patch);
    // The scene need not list patches in order. Callers that cut a row short count on the leftmost
    // ones being first.
    std::sort(out.begin(), out.end(), [](const ScenePatch* a, const ScenePatch* b) { return a->column < b->column; });
    return out;
}

// The rows that have at least one patch on the page, ascending and each once, both thanks to the
// set. Row numbers may have gaps, and a null chart gives none.
std::vector<int> rowsOf(const SceneChart* chart, int page)
{
    std::set<int> rows;
    if (chart)
        for (const ScenePatch& patch : chart->patches)
            if (patch.page == page)
                rows.insert(patch.row);
    return { rows.begin(), rows.end() };
}

// The error code of a measurement the scene cannot give (an instrument error).
constexpr int kMeasurementFailed = 14;
// A chart reader or scanning table asked to read with no chart.
constexpr int kNoChart = 2;
// The scanning table's answer to a row in which it finds no patch where the layout has them (a
// sheet of another layout): the chart does not correlate with the layout.
constexpr int kRowWithoutPatches = 32;

} // namespace

// Delegates with extras switched on, then sets the generation. The attributes depend on the
// generation, so they are filled in here and not in the delegated constructor.
SimulatedSpectrel::SimulatedSpectrel(std::string devicePath, InstrumentSink* sink, Generation generation)
    : SimulatedSpectrel(V::kSpectrel, std::move(devicePath), sink, true)
{
    m_generation = generation;
    resetAttributes();
}

SimulatedSpectrel::SimulatedSpectrel(std::string name, std::string devicePath, InstrumentSink* sink, bool extras)
    : SimulatedInstrument(std::move(name), std::move(devicePath), sink)
    , m_extras(extras)
{
    SimDeviceRecord& r = mutableRecord();
    if (extras)
        r.modes.assign(std::begin(kSpectrelModes), std::end(kSpectrelModes));
    else
        r.modes
            = { V::kModeSpotReflectance, V::kModeScanningReflectance, V::kModeSpotEmission, V::kModeSpotAmbientLight };
    r.mode = V::kModeSpotReflectance;
    // The plain variant has no generation to wait for; the one with extras makes this call in its
    // own constructor after setting it.
    if (!extras)
        resetAttributes();
}

// Puts the record back to its state after construction: uncalibrated and, for the plain variant,
// without attributes. Modes and the current mode are left alone. It serves both the constructors
// and the "Reset" key.
void SimulatedSpectrel::resetAttributes()
{
    SimDeviceRecord& r = mutableRecord();
    r.attributes.clear();
    r.calibrationStatus = 0;
    if (!m_extras)
        return;
    // The second generation differs in its revision letter and in having the indicator LED, low
    // resolution, the UV LED and the wavelength LED. Each bool becomes the number 0 or 1 in the
    // features.
    const bool second = m_generation == Generation::Second;
    r.setAttribute(V::kAttrHardwareRevision, text(second ? "E" : "D"));
    r.setAttribute(V::kAttrIsBlackCalibrated, text(V::kFalse));
    const bool filter = simulatedUvCutFilterFitted();
    r.setAttribute(V::kAttrFeatures,
        SimValue::ofDictionary({ { V::kFeatureUVCutFilter, SimValue::ofNumber(filter) },
            { V::kFeatureZebraRuler, SimValue::ofNumber(1) }, { V::kFeatureIndicatorLed, SimValue::ofNumber(second) },
            { V::kFeatureAmbientLight, SimValue::ofNumber(1) },
            { V::kFeatureLowResolution, SimValue::ofNumber(second) }, { V::kFeatureUVLed, SimValue::ofNumber(second) },
            { V::kFeatureWavelengthLed, SimValue::ofNumber(second) } }));
    r.setAttribute(V::kAttrSensorPosition, text("WhiteTile"));
    // The single modes measure M0 without the UV-cut filter and M2 with it, as the pages name them.
    r.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(filter ? 0 : 1));
    r.setAttribute(V::kAttrCalibratesOnButtonPress, text(V::kTrue));
    r.setAttribute(V::kAttrOnSuccessNoLed, text(V::kFalse));
    r.setAttribute(V::kAttrIndicatorLed, text(""));
    r.setAttribute(V::kAttrScanningDirection, text("Forward"));
    r.setAttribute(V::kAttrLastScanningDirection, text("Undefined"));
    r.setAttribute(V::kAttrPatchesPerLine, SimValue::ofNumber(0));
    r.setAttribute(V::kAttrAdaptiveMeasurements, text(V::kFalse));
    r.setAttribute(V::kAttrPrecisionCalibration, text(V::kFalse));
    r.setAttribute(V::kAttrLowResolutionScan, text(V::kFalse));
    r.setAttribute(V::kAttrRecognition, text("Basic"));
}

int SimulatedSpectrel::calibrate(const SimCommand&)
{
    mutableRecord().calibrationStatus = 1;
    return 0;
}

// Takes back only the black calibration; calibrationStatus is not touched here. The plain variant
// holds no such attribute, and the test keeps it from gaining one.
void SimulatedSpectrel::clearCalibration()
{
    if (m_extras)
        mutableRecord().setAttribute(V::kAttrIsBlackCalibrated, text(V::kFalse));
}

// A calibration status of 1 is enough in every mode. Without it, only emission and ambient
// readings are allowed, and only on the variant with extras after a black calibration: reflectance
// has to wait for the full calibration.
bool SimulatedSpectrel::isCalibratedForMeasuring() const
{
    if (record().calibrationStatus == 1)
        return true;
    const std::string& mode = record().mode;
    if (!m_extras || (mode != V::kModeSpotEmission && mode != V::kModeSpotAmbientLight))
        return false;
    const SimValue* black = record().attribute(V::kAttrIsBlackCalibrated);
    return black && black->kind == SimValue::Kind::Text && black->text == V::kTrue;
}

// The illuminations one reading covers. In a dual mode the second generation, which has the UV
// LED, gives M0, M1 and M2, and the first gives M0 and M2. In a single mode it is the one the
// attribute names; the plain variant starts without that attribute, so the fallback 0 applies.
std::vector<Illumination> SimulatedSpectrel::conditions() const
{
    const std::string& mode = record().mode;
    if (mode == V::kModeSpotReflectanceDual || mode == V::kModeScanningReflectanceDual) {
        const SimValue* features = record().attribute(V::kAttrFeatures);
        const SimValue* uv = features ? features->find(V::kFeatureUVLed) : nullptr;
        if (uv && uv->number != 0)
            return { Illumination::M0, Illumination::M1, Illumination::M2 };
        return { Illumination::M0, Illumination::M2 };
    }
    return { illuminationOfMode(numberAttribute(record(), V::kAttrIlluminationMode, 0)) };
}

// Chooses the kind of reading by the current mode and takes what it reads from the sensor
// placement. Whatever goes wrong ends as the same code, with the reason in the log only.
int SimulatedSpectrel::measure(const SimCommand&, SimMeasurementSet& set)
{
    const std::string& mode = record().mode;
    std::string error;
    bool ok = false;
    if (mode == V::kModeSpotEmission) {
        ok = addEmissive(set, true, error);
    } else if (mode == V::kModeSpotAmbientLight) {
        ok = addAmbient(set, error, true);
    } else if (mode == V::kModeScanningReflectance || mode == V::kModeScanningReflectanceDual) {
        const SceneChart* chart = nullptr;
        // Called for the chart it passes back through its argument. The patch it returns isn't
        // needed, since the scan takes the whole row of the placement.
        placedPatch(chart);
        const auto row = rowOf(chart, placement().page, placement().row);
        ok = !row.empty();
        if (!ok)
            error = "no chart row under the sensor";
        // Once a patch fails, ok stays false and the patches after it are skipped. The set may
        // then hold the readings made so far, but the returned code marks the measurement as
        // failed.
        for (const ScenePatch* patch : row)
            ok = ok && addReflective(set, chart, patch, conditions(), error);
    } else {
        const SceneChart* chart = nullptr;
        const ScenePatch* patch = placedPatch(chart);
        ok = addReflective(set, chart, patch, conditions(), error);
    }
    if (!ok) {
        ZVLogError("[%s] measurement failed: %s", name().c_str(), error.c_str());
        return kMeasurementFailed;
    }
    return 0;
}

// Handles black calibration and attribute settings, for the variant with extras only. Keys that
// trigger something are tried before the list of plain attributes, because they must act and not
// merely be stored.
bool SimulatedSpectrel::processCommand(const SimCommand& command, SimResponse& response)
{
    if (!m_extras)
        return false;
    SimDeviceRecord& r = mutableRecord();
    if (command.name == V::kCalibrateBlack) {
        r.setAttribute(V::kAttrIsBlackCalibrated, text(V::kTrue));
        announce(kChangeAttributes);
        return true;
    }
    if (command.name != V::kSetAttribute)
        return false;
    const std::string* key = command.argument(V::kArgKey);
    const std::string* value = command.argument(V::kArgValue);
    if (!key || !value)
        return false;
    if (*key == V::kResetKey) {
        if (*value != "All")
            return false;
        resetAttributes();
        // Both kinds of change are announced because the reset also puts calibrationStatus back to
        // 0.
        announce(kChangeAttributes | kChangeCalibration);
        return true;
    }
    if (*key == V::kSimulateLampRestoreKey) {
        if (*value == "yes") {
            // The notice is a response to a command the instrument makes itself, separate from the
            // answer to the SetAttribute that asked for it.
            SimResponse lamp;
            lamp.command = ownCommand(V::kLampRestore, true);
            respond(lamp, false);
        }
        return true;
    }
    if (*key == V::kServiceKey) {
        r.setAttribute(*key, SimValue::ofText(*value));
        return true;
    }
    // The direction is set by number and reported in the instrument's words.
    if (*key == V::kAttrScanningDirection && (*value == "1" || *value == "2")) {
        r.setAttribute(*key,
            text(*value == "1" ? V::T::kZVDeviceSpectrelScanningDirectionForward
                               : V::T::kZVDeviceSpectrelScanningDirectionBackward));
        announce(kChangeAttributes);
        return true;
    }
    // A scanning direction other than "1" or "2" also ends up here and is stored as it was sent.
    // IlluminationMode and the patches per line are held as numbers, so those two must parse as
    // whole numbers.
    static const std::set<std::string> known = { V::kAttrIsBlackCalibrated, V::kAttrSensorPosition,
        V::kAttrIlluminationMode, V::kAttrCalibratesOnButtonPress, V::kAttrOnSuccessNoLed, V::kAttrIndicatorLed,
        V::kAttrScanningDirection, V::kAttrLastScanningDirection, V::kAttrPatchesPerLine, V::kAttrAdaptiveMeasurements,
        V::kAttrPrecisionCalibration, V::kAttrLowResolutionScan, V::kAttrRecognition };
    (void)response;
    return storeKnownAttribute(r, command, known);
}

// Does what a user would on a page's request: puts the sensor in place and presses the button.
// Only a patch request sets a column, as a row scan goes by page and row alone. Other actions
// return before anything is moved.
void SimulatedSpectrel::followAsk(const SceneAsk& ask)
{
    SensorPlacement placed;
    placed.chart = ask.chart;
    placed.page = ask.page;
    placed.row = ask.row;
    switch (ask.action) {
    case SceneAsk::Action::Row:
        placed.target = SensorPlacement::Target::Patch;
        break;
    case SceneAsk::Action::Patch:
        placed.target = SensorPlacement::Target::Patch;
        placed.column = ask.column;
        break;
    case SceneAsk::Action::Ambient:
        placed.target = SensorPlacement::Target::Ambient;
        break;
    case SceneAsk::Action::Booth:
        placed.target = SensorPlacement::Target::Booth;
        break;
    default:
        return;
    }
    // The placement has to come first, because the measurement the button starts looks up its
    // chart, row and patch from it.
    placeSensor(placed);
    pressMeasureButton();
}

// The same instrument without extras: four modes, no starting attributes and no special commands.
SimulatedPocketa::SimulatedPocketa(std::string devicePath, InstrumentSink* sink)
    : SimulatedSpectrel(V::kPocketa, std::move(devicePath), sink, false)
{
}

// Starts as the first generation, with the single modes only; makeSecondGeneration adds the rest
// to the same record afterwards.
SimulatedRailvo::SimulatedRailvo(std::string devicePath, InstrumentSink* sink)
    : SimulatedInstrument(V::kRailvo, std::move(devicePath), sink)
{
    SimDeviceRecord& r = mutableRecord();
    r.modes = { V::kModeScanningReflectance, V::kModeSpotReflectance };
    r.mode = V::kModeScanningReflectance;
    r.setAttribute(V::kAttrHardwareRevision, text("B"));
    r.setAttribute(V::kAttrFeatures, SimValue::ofDictionary({ { V::kFeatureUVLed, SimValue::ofNumber(1) } }));
    r.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0));
    r.setAttribute(V::kAttrElectrostaticFoil, text(V::kFalse));
    r.setAttribute(V::kAttrElectrostaticFoilButton, text(V::kFalse));
    r.setAttribute(V::kAttrLowResolutionScan, text(V::kFalse));
}

void SimulatedRailvo::makeSecondGeneration()
{
    SimDeviceRecord& r = mutableRecord();
    r.modes = { V::kModeScanningReflectance, V::kModeSpotReflectance, V::kModeScanningReflectanceDual,
        V::kModeSpotReflectanceDual };
    r.setAttribute(V::kAttrHardwareRevision, text("E"));
    r.setAttribute(V::kAttrRecognition, text("Basic"));
    // processCommand goes by this flag to accept the recognition attribute added above.
    m_secondGeneration = true;
}

void SimulatedRailvo::setHeadPosition(double x, double y)
{
    m_x = x;
    m_y = y;
}

int SimulatedRailvo::measure(const SimCommand&, SimMeasurementSet& set)
{
    // A spot reading where the head stands; the first representation says where that is.
    const SceneChart* chart = nullptr;
    const ScenePatch* patch = placedPatch(chart);
    std::string error;
    char x[32], y[32];
    // to_chars writes no terminating zero, so the texts are built from the range up to the
    // returned end. 32 characters are enough for the shortest form of any double, which takes at
    // most 24.
    const auto xEnd = std::to_chars(x, x + sizeof x, m_x).ptr;
    const auto yEnd = std::to_chars(y, y + sizeof y, m_y).ptr;
    const std::vector<std::pair<std::string, std::string>> where
        = { { V::kArgX, std::string(x, xEnd) }, { V::kArgY, std::string(y, yEnd) } };
    if (!addReflective(set, chart, patch,
            { illuminationOfMode(numberAttribute(record(), V::kAttrIlluminationMode, 0)) }, error, where)) {
        ZVLogError("[%s] measurement failed: %s", name().c_str(), error.c_str());
        return kMeasurementFailed;
    }
    return 0;
}

bool SimulatedRailvo::wantsAdvancedMeasurement(const SimCommand& command) const
{
    return command.argument(V::kArgChartNumberOfRows) != nullptr;
}

// Scans rows of the page under the sensor. With a row named it reads that one and answers at once;
// without one it reads on from m_nextRow to the end, with the answers spread over time. An
// unusable row count or row gets a single response with code 15 and no scan.
void SimulatedRailvo::advancedMeasure(const SimCommand& command)
{
    SimResponse response;
    response.command = command;
    int rows = 0, columns = 0, lastColumns = 0, row = m_nextRow;
    const bool rowGiven = command.argument(V::kArgChartRowToScan) != nullptr;
    // Row numbers start at 0, so with 10 rows 0 to 9 pass and 10 is refused. A named row that
    // doesn't parse is refused too and not replaced by m_nextRow.
    if (!parseInt(command.argument(V::kArgChartNumberOfRows), rows) || rows <= 0
        || (rowGiven && !parseInt(command.argument(V::kArgChartRowToScan), row)) || row < 0 || row >= rows) {
        response.code = 15;
        respond(response);
        return;
    }
    // Zero means no limit on the columns. It is set explicitly because a failed parse may have
    // left part of a number behind.
    if (!parseInt(command.argument(V::kArgChartNumberOfColumns), columns))
        columns = 0;
    if (!parseInt(command.argument(V::kArgChartNumberOfColumnsInLastRow), lastColumns))
        lastColumns = columns;
    const SceneChart* chart = nullptr;
    placedPatch(chart);
    const std::string& mode = record().mode;
    // A dual pass reads every illumination at once.
    const std::vector<Illumination> conditions
        = mode == V::kModeScanningReflectanceDual || mode == V::kModeSpotReflectanceDual
        ? std::vector<Illumination> { Illumination::M0, Illumination::M1, Illumination::M2 }
        : std::vector<Illumination> { illuminationOfMode(numberAttribute(record(), V::kAttrIlluminationMode, 0)) };
    // One response per row, the first at once and each further one a row's scan later; false when
    // the row could not be read.
    auto scan = [&](int at, double after) {
        SimResponse answer;
        answer.command = command;
        // The last row of a layout may be shorter. With 5 rows, 10 columns and 4 in the last row,
        // rows 0 to 3 keep up to 10 patches and row 4 up to 4.
        const int wanted = at == rows - 1 ? lastColumns : columns;
        auto patches = rowOf(chart, placement().page, at);
        // Drops patches from the right end, since rowOf sorts by column. A row with fewer patches
        // than the layout has is read as it is.
        if (wanted > 0 && static_cast<int>(patches.size()) > wanted)
            patches.resize(static_cast<size_t>(wanted));
        SimMeasurementSet set;
        std::string error;
        // The fault a test set for this row comes in place of its readings, once.
        const bool faulted = at == m_faultRow;
        bool ok = !patches.empty() && !faulted;
        // Each reading names its place on the page, as the table reports it.
        for (const ScenePatch* patch : patches)
            ok = ok
                && addReflective(set, chart, patch, conditions, error,
                    { { V::kAttrRow, std::to_string(at) }, { V::kAttrColumn, std::to_string(patch->column) } });
        if (ok) {
            answer.measurements = set;
        } else if (faulted) {
            ZVLogError("[%s] row %d: fault %d", name().c_str(), at, m_faultCode);
            answer.code = m_faultCode;
            // Clearing the row lets a repeated scan of it read normally.
            m_faultRow = -1;
        } else {
            ZVLogError("[%s] row %d: %s", name().c_str(), at, patches.empty() ? "no patches" : error.c_str());
            // The tests go from the general to the particular: without a chart the row is empty as
            // well, and must be reported as code 2 and not 32. Code 14 is left for a row whose
            // patches are there but can't be read.
            answer.code = !chart ? kNoChart : patches.empty() ? kRowWithoutPatches : kMeasurementFailed;
        }
        if (after > 0)
            respondAfter(answer, after);
        else
            respond(answer);
        return ok;
    };
    if (rowGiven) {
        scan(row, 0);
        // Moves on whether or not the row could be read, so a later command without a row number
        // starts at the one after it.
        m_nextRow = row + 1;
        return;
    }
    // Without a row named the table scans the page from where it stands to its last row, at the pace
    // of its head: the program handles each row before the next arrives.
    for (int at = row; at < rows; ++at)
        if (!scan(at, (at - row) * kRowScanSeconds))
            break;
    // The next scan without a named row begins at the top, also after one that broke off.
    m_nextRow = 0;
}

// A sheet request only lays the sheet on the table. A corner request also moves the head there and
// presses the button, in that order, because the reading reports the position of the head.
void SimulatedRailvo::followAsk(const SceneAsk& ask)
{
    if (ask.action != SceneAsk::Action::Sheet && ask.action != SceneAsk::Action::Corner)
        return;
    // A corner is pointed at on the sheet of its page: the sheet lies on the table by then.
    SensorPlacement sheet;
    sheet.target = SensorPlacement::Target::Patch;
    sheet.chart = ask.chart;
    sheet.page = ask.page;
    placeSensor(sheet);
    if (ask.action == SceneAsk::Action::Corner) {
        setHeadPosition(ask.x, ask.y);
        pressMeasureButton();
    }
}

bool SimulatedRailvo::processCommand(const SimCommand& command, SimResponse& response)
{
    if (command.name == V::kSetDevicePosition) {
        double x = 0, y = 0;
        const std::string* xs = command.argument(V::kArgX);
        const std::string* ys = command.argument(V::kArgY);
        // Both coordinates must begin with a number before the head moves, so a bad y doesn't
        // leave it moved in x alone.
        if (!xs || !ys || std::from_chars(xs->data(), xs->data() + xs->size(), x).ec != std::errc()
            || std::from_chars(ys->data(), ys->data() + ys->size(), y).ec != std::errc())
            return false;
        setHeadPosition(x, y);
        return true;
    }
    if (command.name == V::kCancelMeasure)
        return true;
    if (command.name == V::kGetOption) {
        const std::string* key = command.argument(V::kArgKey);
        if (!key || *key != V::kFirmwareOptionKey)
            return false;
        // Goes out as raw bytes, since InstrumentClient encodes only codedData.
        response.data.assign(m_firmware.begin(), m_firmware.end());
        return true;
    }
    if (command.name == V::kSetAttribute) {
        static const std::set<std::string> known = { V::kAttrIlluminationMode, V::kAttrElectrostaticFoil,
            V::kAttrElectrostaticFoilButton, V::kAttrLowResolutionScan };
        // The second generation also takes the patch recognition its dual scan asks for.
        static const std::set<std::string> second = { V::kAttrIlluminationMode, V::kAttrElectrostaticFoil,
            V::kAttrElectrostaticFoilButton, V::kAttrLowResolutionScan, V::kAttrRecognition };
        return storeKnownAttribute(mutableRecord(), command, m_secondGeneration ? second : known);
    }
    return false;
}

// M1 support shows in two places: in the illuminations listed here and in the passes of a dual
// scan in advancedMeasure.
SimulatedSheetra::SimulatedSheetra(std::string devicePath, InstrumentSink* sink, bool supportsM1)
    : SimulatedInstrument(V::kSheetra, std::move(devicePath), sink)
    , m_supportsM1(supportsM1)
{
    SimDeviceRecord& r = mutableRecord();
    r.modes = { V::kModeScanningReflectance, V::kModeScanningReflectanceDual };
    r.mode = V::kModeScanningReflectance;
    r.calibrationStatus = 1; // it calibrates itself on every sheet
    r.setAttribute(V::kAttrIsChartInDevice, text("NO"));
    r.setAttribute(V::kAttrIsXl, text(V::kFalse));
    // The list is always set, and an empty one stands for a reader without M1. Its one entry names
    // a whole combination, not a single illumination.
    std::vector<SimValue> illuminations;
    if (supportsM1)
        illuminations.push_back(text("M0,M1,M2"));
    r.setAttribute(V::kAttrAvailableIlluminations, SimValue::ofArray(std::move(illuminations)));
    r.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0));
}

// The sheet's details are in place before the attribute says YES, so whoever reacts to that finds
// the new sheet. The chart name is looked up only on a prescan or measurement; one the scene
// doesn't know then counts as no chart.
void SimulatedSheetra::insertChart(const std::string& chartName, const std::string& barcode, int page)
{
    m_inserted = true;
    m_page = page;
    m_chart = chartName;
    m_barcode = barcode;
    setAttribute(V::kAttrIsChartInDevice, text("YES"));
}

void SimulatedSheetra::removeChart()
{
    // This flag alone decides whether there is a sheet. Chart name, page and barcode keep their
    // old values until the next insertion, so they mean nothing while it is false.
    m_inserted = false;
    setAttribute(V::kAttrIsChartInDevice, text("NO"));
}

// Reads every row of the inserted page and sends one response per row and illumination, all to the
// same command. A single mode makes one pass, a dual mode two or three. Afterwards the sheet is
// put out.
void SimulatedSheetra::advancedMeasure(const SimCommand& command)
{
    SimResponse refused;
    refused.command = command;
    const SceneChart* chart = m_inserted ? scene().chart(m_chart) : nullptr;
    if (!chart) {
        refused.code = kNoChart;
        respond(refused);
        return;
    }
    std::vector<Illumination> passes;
    if (record().mode == V::kModeScanningReflectanceDual)
        passes = m_supportsM1 ? std::vector<Illumination> { Illumination::M0, Illumination::M1, Illumination::M2 }
                              : std::vector<Illumination> { Illumination::M0, Illumination::M2 };
    else
        passes = { illuminationOfMode(numberAttribute(record(), V::kAttrIlluminationMode, 0)) };
    const int page = m_page;
    const std::vector<int> rows = rowsOf(chart, page);
    // A full pass over the page is finished before the next illumination starts. With 3 rows and
    // M1 support a dual scan gives 9 responses: three for M0, then three for M1, then three for
    // M2.
    for (Illumination pass : passes)
        for (int row : rows) {
            SimResponse response;
            response.command = command;
            SimMeasurementSet set;
            std::string error;
            bool ok = true;
            for (const ScenePatch* patch : rowOf(chart, page, row))
                ok = ok
                    && addReflective(set, chart, patch, { pass }, error,
                        { { V::kAttrRow, std::to_string(row) }, { V::kAttrColumn, std::to_string(patch->column) } });
            if (ok) {
                response.measurements = set;
            } else {
                ZVLogError("[%s] row %d: %s", name().c_str(), row, error.c_str());
                // A row that fails is answered with the error and the next one is still read,
                // whereas the scanning table stops at its first bad row.
                response.code = kMeasurementFailed;
            }
            respond(response);
        }
    // A read sheet comes out of the reader: the next one goes in when a page asks for it.
    removeChart();
}

void SimulatedSheetra::followAsk(const SceneAsk& ask)
{
    // The empty barcode makes a later prescan report the sheet as a native chart, without its
    // size.
    if (ask.action == SceneAsk::Action::Sheet)
        insertChart(ask.chart, std::string(), ask.page);
}

bool SimulatedSheetra::processCommand(const SimCommand& command, SimResponse& response)
{
    (void)response;
    SimDeviceRecord& r = mutableRecord();
    if (command.name == V::kCancelMeasure) {
        removeChart();
        return true;
    }
    if (command.name == V::kPrescan) {
        const SceneChart* chart = m_inserted ? scene().chart(m_chart) : nullptr;
        if (!chart) {
            // The command counts as handled, and the missing sheet is told by the response code.
            response.code = kNoChart;
            return true;
        }
        int rows = 0, columns = 0;
        for (const ScenePatch& patch : chart->patches) {
            if (patch.page != m_page)
                continue;
            // Indices start at 0, so the size is the highest index plus one: patches in rows 0 to
            // 4 give 5. Empty rows in between count too.
            rows = std::max(rows, patch.row + 1);
            columns = std::max(columns, patch.column + 1);
        }
        r.setAttribute(V::kAttrChartType, text(m_barcode.empty() ? V::kChartTypeNative : V::kChartTypeBarcode));
        // Only a chart known by its barcode reports its text and size, and the counts are stored
        // as texts, not numbers.
        if (!m_barcode.empty()) {
            r.setAttribute(V::kAttrBarCodeText, SimValue::ofText(m_barcode));
            r.setAttribute(V::kAttrChartNumberOfRows, SimValue::ofText(std::to_string(rows)));
            r.setAttribute(V::kAttrChartNumberOfColumns, SimValue::ofText(std::to_string(columns)));
        }
        announce(kChangeAttributes);
        return true;
    }
    if (command.name == V::kSetAttributes) {
        const std::string* keys = command.argument(V::kArgKeys);
        const std::string* values = command.argument(V::kArgValues);
        if (!keys || !values)
            return false;
        // Cuts a list at its commas and keeps empty parts: "a,,b" gives three, and an empty list
        // gives one empty part. A value can't contain a comma itself.
        const auto split = [](const std::string& list) {
            std::vector<std::string> parts;
            size_t start = 0;
            for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
                parts.push_back(list.substr(start, comma - start));
            parts.push_back(list.substr(start));
            return parts;
        };
        const auto k = split(*keys), v = split(*values);
        // Checked before anything is stored, so a list that doesn't match leaves the record
        // unchanged.
        if (k.size() != v.size())
            return false;
        // Unlike a single SetAttribute, this takes any key and stores every value as text.
        for (size_t i = 0; i < k.size(); ++i)
            r.setAttribute(k[i], SimValue::ofText(v[i]));
        announce(kChangeAttributes);
        return true;
    }
    if (command.name == V::kSetAttribute) {
        // An error the program routes through the reader is taken as it is, with code 0.
        const std::string* key = command.argument(V::kArgKey);
        if ((key && *key == V::kAttrErrorCode) || command.argument(V::kAttrErrorCode))
            return true;
        static const std::set<std::string> known = { V::kAttrIlluminationMode, V::kAttrIsXl };
        return storeKnownAttribute(r, command, known);
    }
    return false;
}

SimulatedLm3::SimulatedLm3(std::string devicePath, InstrumentSink* sink)
    : SimulatedInstrument(V::kLm3, std::move(devicePath), sink)
{
    SimDeviceRecord& r = mutableRecord();
    r.modes = { V::kModeSpotEmission, V::kModeSpotAmbientLight };
    r.mode = V::kModeSpotEmission;
    r.calibrationStatus = 1; // a colorimeter needs no calibration
    r.setAttribute(V::kAttrCalibrationInternalKey, text("0"));
    r.setAttribute(V::kAttrScreenMeasureMode, text(V::kScreenModeLCD));
    // Its key "0" is the one the Calibration_InternalKey attribute starts with, so the active
    // calibration is in the list from the beginning.
    m_calibrations = { { { "Type", "Factory" }, { "InternalKey", "0" }, { "DisplayName", "Generic LCD" } } };
}

int SimulatedLm3::measure(const SimCommand&, SimMeasurementSet& set)
{
    std::string error;
    // Ambient light is read when either the mode asks for it or the sensor is placed for it, so a
    // placement for ambient light wins over the emission mode.
    const bool ambient
        = record().mode == V::kModeSpotAmbientLight || placement().target == SensorPlacement::Target::Ambient;
    if (!(ambient ? addAmbient(set, error) : addEmissive(set, false, error))) {
        ZVLogError("[%s] measurement failed: %s", name().c_str(), error.c_str());
        return kMeasurementFailed;
    }
    return 0;
}

bool SimulatedLm3::processCommand(const SimCommand& command, SimResponse& response)
{
    if (command.name == V::kGetCalibrations) {
        // Each calibration becomes a dictionary of texts in one array. It is returned as
        // codedData, so the client encodes it before it is sent.
        std::vector<SimValue> list;
        for (const auto& entry : m_calibrations) {
            std::vector<std::pair<std::string, SimValue>> fields;
            for (const auto& [key, value] : entry)
                fields.emplace_back(key, SimValue::ofText(value));
            list.push_back(SimValue::ofDictionary(std::move(fields)));
        }
        response.codedData = SimValue::ofArray(std::move(list));
        return true;
    }
    if (command.name == V::kSetLed) {
        SimArguments led;
        // The order of these keys matters: below, led[0] is the pattern, led[1] the off time and
        // led[2] the on time. If one is missing, the command is refused and nothing is recorded.
        for (const char* key : { "LEDConfig", "LEDOffTime", "LEDOnTime", "LEDRepetition" }) {
            const std::string* value = command.argument(key);
            if (!value)
                return false;
            led.emplace_back(key, *value);
        }
        // Fast blinking says the diffuser is in the wrong place; the steady patterns (the slow pulse,
        // off), that it is right. The short flashes of a measurement or an end say nothing of it: a
        // reading taken after the page asked must not stop the hand on its way.
        const bool turnAsked = led[0].second == "FLASH" && led[1].second == "0.1" && led[2].second == "0.1";
        const bool content = led[0].second == "PULSE" || led[0].second == "OFF";
        // Comes after both tests, because moving led away leaves nothing to read from it.
        m_led.push_back(std::move(led));
        // A steady pattern calls off a turn still on its way. A blink starts one to the other of
        // the two modes, but only if none is waiting, so repeated blinking doesn't start a second.
        if (content)
            cancelModeChange();
        else if (turnAsked && m_turnsDiffuser && !modeChangeWaiting())
            changeModeAfter(record().mode == V::kModeSpotAmbientLight ? V::kModeSpotEmission : V::kModeSpotAmbientLight,
                kDiffuserTurnSeconds);
        return true;
    }
    if (command.name == V::kAddCalibrationFromFile)
        return command.argument(V::kArgFilename) != nullptr;
    if (command.name == V::kSetAttribute) {
        static const std::set<std::string> known
            = { V::kAttrCalibrationInternalKey, V::kAttrScreenMeasureMode, V::kAttrAioSupported };
        return storeKnownAttribute(mutableRecord(), command, known);
    }
    return false;
}

void SimulatedLm3::setTurnsDiffuserWhenAsked(bool on)
{
    m_turnsDiffuser = on;
    // Without this a turn already under way would still change the mode after the behaviour was
    // switched off.
    if (!on)
        cancelModeChange();
}

// Returns null for a name it doesn't know, which InstrumentClient::create logs and passes on as
// null. Names must match exactly, and the variants of a family are left to the constructors'
// defaults.
std::unique_ptr<SimulatedInstrument> makeSimulatedInstrument(
    const std::string& name, const std::string& devicePath, InstrumentSink* sink)
{
    if (name == V::kSpectrel)
        return std::make_unique<SimulatedSpectrel>(devicePath, sink);
    if (name == V::kRailvo)
        return std::make_unique<SimulatedRailvo>(devicePath, sink);
    if (name == V::kSheetra)
        return std::make_unique<SimulatedSheetra>(devicePath, sink);
    if (name == V::kLm3)
        return std::make_unique<SimulatedLm3>(devicePath, sink);
    if (name == V::kPocketa)
        return std::make_unique<SimulatedPocketa>(devicePath, sink);
    return nullptr;
}

} // namespace Instruments
