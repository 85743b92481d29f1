// The scene file: encoding, the length-checked reader and the atomic writer.
#include "Instruments/VirtualScene.h"
#include "SceneFiles.h"

#include "FileSave/FileSave.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Instruments {

namespace {

// Limits of the reader: the file comes from disk and is read as outside input.
constexpr size_t kMaxSceneBytes = 32u << 20;
constexpr size_t kMaxLineLength = 1u << 20;
constexpr int kMaxDisplays = 16;
constexpr size_t kMaxRampEntries = 65536;
constexpr size_t kMinRampEntries = 2;
constexpr size_t kMaxControls = 256;
constexpr size_t kMaxTextLength = 4096;
constexpr size_t kMaxSpectrumSamples = 401;
constexpr size_t kMaxCharts = 64;
constexpr size_t kMaxPatches = 200000; // over all charts
constexpr size_t kMaxChannels = 15;
constexpr size_t kMaxPrinterProfiles = 32;
constexpr int kMaxPage = 10000;
constexpr int kMaxRowOrColumn = 100000;
constexpr double kMaxLuminance = 10000;
constexpr double kMaxIlluminance = 200000;
constexpr size_t kMaxIdentityText = 64;
constexpr int kMaxPipelineEntries = 4096;
constexpr double kMaxMatrixCoefficient = 4;
constexpr size_t kMaxInstrumentName = 32;
constexpr size_t kMaxSpaceName = 16; // a printer's or a chart's colour space
constexpr double kMaxHeadPosition = 10000; // mm

constexpr std::string_view kHeader = "VelquorScene 1";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Only printable ASCII is accepted; the length is checked by checkIdentity.
bool unescapeText(std::string_view text, std::string& out)
{
    out.clear();
    if (text == "-")
        return true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size())
                return false;
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c < 0x20 || c > 0x7e)
            return false;
        out.push_back(c);
    }
    return true;
}

void appendEscaped(std::string& out, const std::string& text)
{
    out.push_back(' ');
    if (text.empty() || text == "-") {
        out += text.empty() ? "-" : "%2D";
        return;
    }
    for (const char c : text) {
        if (c == ' ')
            out += "%20";
        else if (c == '%')
            out += "%25";
        else
            out.push_back(c);
    }
}

struct Parser {
    std::string_view rest;
    std::string error;

    bool fail(std::string text)
    {
        if (error.empty())
            error = std::move(text);
        return false;
    }
    bool token(std::string_view& out)
    {
        if (rest.empty())
            return fail("missing field");
        const size_t space = rest.find(' ');
        out = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (out.empty())
            return fail("empty field");
        return true;
    }
    bool number(double& out, double low, double high)
    {
        std::string_view text;
        if (!token(text))
            return false;
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
            return fail("not a number: " + std::string(text.substr(0, 32)));
        if (value < low || value > high)
            return fail("number out of range: " + std::string(text.substr(0, 32)));
        out = value;
        return true;
    }
    bool count(uint64_t& out, uint64_t high)
    {
        std::string_view text;
        if (!token(text))
            return false;
        uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return fail("not an integer: " + std::string(text.substr(0, 32)));
        if (value > high)
            return fail("integer out of range: " + std::string(text.substr(0, 32)));
        out = value;
        return true;
    }
    // One escaped text field of the identity ("-" for an empty text), at most limit bytes.
    bool escaped(std::string& out, size_t limit)
    {
        std::string_view text;
        if (!token(text))
            return false;
        // Each byte takes at most three characters.
        if (text.size() > 3 * limit)
            return fail("identity text longer than " + std::to_string(limit) + " bytes");
        std::string value;
        if (!unescapeText(text, value))
            return fail("bad identity text: " + std::string(text.substr(0, 32)));
        out = std::move(value);
        return true;
    }
    bool integer(int& out, int low, int high)
    {
        std::string_view text;
        if (!token(text))
            return false;
        int value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return fail("not an integer: " + std::string(text.substr(0, 32)));
        if (value < low || value > high)
            return fail("integer out of range: " + std::string(text.substr(0, 32)));
        out = value;
        return true;
    }
    // The rest of the line as one text (paths and names may hold spaces).
    bool text(std::string& out, bool mayBeEmpty = false)
    {
        if (rest.size() > kMaxTextLength)
            return fail("text too long");
        if (rest.empty() && !mayBeEmpty)
            return fail("missing text");
        out.assign(rest);
        rest = std::string_view();
        return true;
    }
    bool end()
    {
        if (!rest.empty())
            return fail("extra fields");
        return true;
    }
};

bool parseLight(Parser& p, SceneLight& light)
{
    return p.number(light.illuminance, 0, kMaxIlluminance) && p.number(light.x, 1e-6, 1) && p.number(light.y, 1e-6, 1)
        && p.end();
}

bool parseSpectrum(Parser& p, SceneLight& light)
{
    int count = 0;
    double first = 0, step = 0;
    if (!p.number(first, 200, 1000) || !p.number(step, 0.1, 100)
        || !p.integer(count, 1, static_cast<int>(kMaxSpectrumSamples)))
        return false;
    std::vector<double> values(static_cast<size_t>(count));
    for (double& v : values)
        if (!p.number(v, 0, 1e9))
            return false;
    if (!p.end())
        return false;
    light.spectrumFirst = first;
    light.spectrumStep = step;
    light.spectrum = std::move(values);
    return true;
}

bool parseIdentity(Parser& p, SceneDisplay& display)
{
    SceneIdentity id;
    std::string_view manufacturer;
    uint64_t serial = 0;
    if (!p.token(manufacturer))
        return false;
    id.manufacturer.assign(manufacturer.substr(0, kMaxIdentityText + 1));
    if (!p.integer(id.productCode, 0, 0xffff) || !p.count(serial, UINT32_MAX) || !p.integer(id.week, 0, 54)
        || !p.integer(id.year, 1990, 2245) || !p.escaped(id.output, kMaxIdentityText)
        || !p.escaped(id.name, kMaxIdentityText) || !p.escaped(id.serialText, kMaxIdentityText)
        || !p.escaped(id.technology, kMaxIdentityText) || !p.end())
        return false;
    id.serialNumber = static_cast<uint32_t>(serial);
    std::string error;
    if (!checkIdentity(id, error))
        return p.fail(error);
    display.identity = std::move(id);
    return true;
}

const std::pair<SceneAsk::Action, std::string_view> kAskActions[]
    = { { SceneAsk::Action::None, "none" }, { SceneAsk::Action::Row, "row" }, { SceneAsk::Action::Sheet, "sheet" },
          { SceneAsk::Action::Corner, "corner" }, { SceneAsk::Action::Ambient, "ambient" },
          { SceneAsk::Action::Booth, "booth" }, { SceneAsk::Action::Patch, "patch" } };

std::optional<SceneAsk::Action> askActionOfName(std::string_view name)
{
    for (const auto& [action, text] : kAskActions)
        if (text == name)
            return action;
    return std::nullopt;
}

std::string_view askActionName(SceneAsk::Action action)
{
    for (const auto& [known, text] : kAskActions)
        if (known == action)
            return text;
    return "none";
}

struct ReadState {
    size_t patchTotal = 0;
    int chartChannels = 0; // of the chart read last; 0 before the first chart
};

bool parseLine(Parser& p, Scene& scene, ReadState& state)
{
    std::string_view kind;
    if (!p.token(kind))
        return false;
    if (kind == "display") {
        int number = 0;
        std::string_view field;
        if (!p.integer(number, 0, kMaxDisplays - 1) || !p.token(field))
            return false;
        SceneDisplay& d = scene.displayForUpdate(number);
        if (field == "profile")
            return p.text(d.profilePath, true);
        if (field == "luminance")
            return p.number(d.luminance, 1e-3, kMaxLuminance) && p.end();
        if (field == "black")
            return p.number(d.blackLuminance, 0, kMaxLuminance) && p.end();
        if (field == "identity")
            return parseIdentity(p, d);
        if (field == "shown")
            return p.number(d.shown[0], 0, 1) && p.number(d.shown[1], 0, 1) && p.number(d.shown[2], 0, 1) && p.end();
        if (field == "area") {
            std::array<double, 4> area {};
            for (double& v : area)
                if (!p.number(v, 0, 1))
                    return false;
            if (!p.end())
                return false;
            if (area[0] + area[2] > 1 + 1e-9 || area[1] + area[3] > 1 + 1e-9)
                return p.fail("shown area outside the screen");
            d.shownArea = area;
            return true;
        }
        if (field == "response")
            return p.number(d.response.falloff, 0, 0.9) && p.number(d.response.driftX, -0.1, 0.1)
                && p.number(d.response.driftY, -0.1, 0.1) && p.end();
        if (field == "ramp") {
            int channel = 0, count = 0;
            if (!p.integer(channel, 0, 2)
                || !p.integer(count, static_cast<int>(kMinRampEntries), static_cast<int>(kMaxRampEntries)))
                return false;
            std::vector<double> values(static_cast<size_t>(count));
            for (double& v : values)
                if (!p.number(v, 0, 1))
                    return false;
            if (!p.end())
                return false;
            d.ramp[static_cast<size_t>(channel)] = std::move(values);
            return true;
        }
        if (field == "pipeline") {
            // "pipeline pre|post <channel> <count> <values>", "pipeline matrix <9>", "pipeline uniformity 0|1".
            std::string_view part;
            if (!p.token(part))
                return false;
            ScenePipeline& pipe = d.pipeline ? *d.pipeline : d.pipeline.emplace();
            if (part == "pre" || part == "post") {
                int channel = 0, count = 0;
                if (!p.integer(channel, 0, 2)
                    || !p.integer(count, static_cast<int>(kMinRampEntries), kMaxPipelineEntries))
                    return false;
                std::vector<double> values(static_cast<size_t>(count));
                for (double& v : values)
                    if (!p.number(v, 0, 1))
                        return false;
                if (!p.end())
                    return false;
                (part == "pre" ? pipe.preLut : pipe.postLut)[static_cast<size_t>(channel)] = std::move(values);
                return true;
            }
            if (part == "matrix") {
                for (double& v : pipe.matrix)
                    if (!p.number(v, -kMaxMatrixCoefficient, kMaxMatrixCoefficient))
                        return false;
                return p.end();
            }
            if (part == "uniformity") {
                int on = 0;
                if (!p.integer(on, 0, 1) || !p.end())
                    return false;
                pipe.uniformity = on == 1;
                return true;
            }
            return p.fail("unknown pipeline field");
        }
        if (field == "control") {
            std::string_view key;
            std::string value;
            if (d.controls.size() >= kMaxControls)
                return p.fail("too many monitor controls");
            if (!p.token(key) || key.size() > kMaxTextLength || !p.text(value, true))
                return p.fail("bad monitor control");
            d.controls.emplace_back(std::string(key), std::move(value));
            return true;
        }
        return p.fail("unknown display field");
    }
    if (kind == "sensor")
        return p.integer(scene.sensorDisplay, 0, kMaxDisplays - 1);
    if (kind == "paper")
        return p.number(scene.paperFluorescence, 0, 1);
    if (kind == "ambient")
        return parseLight(p, scene.ambient);
    if (kind == "booth")
        return parseLight(p, scene.booth);
    if (kind == "ambient-spectrum")
        return parseSpectrum(p, scene.ambient);
    if (kind == "booth-spectrum")
        return parseSpectrum(p, scene.booth);
    if (kind == "ask") {
        if (scene.ask)
            return p.fail("a second ask");
        SceneAsk ask;
        std::string_view instrument, action;
        if (!p.count(ask.number, UINT64_MAX) || !p.token(instrument) || !p.token(action))
            return false;
        if (instrument.size() > kMaxInstrumentName)
            return p.fail("instrument name too long");
        const std::optional<SceneAsk::Action> known = askActionOfName(action);
        if (!known)
            return p.fail("unknown ask: " + std::string(action.substr(0, 32)));
        ask.instrument.assign(instrument);
        ask.action = *known;
        // Only a patch ask names a column, after its row.
        if (!p.integer(ask.page, 1, kMaxPage) || !p.integer(ask.row, 0, kMaxRowOrColumn)
            || (ask.action == SceneAsk::Action::Patch && !p.integer(ask.column, 0, kMaxRowOrColumn))
            || !p.number(ask.x, -kMaxHeadPosition, kMaxHeadPosition)
            || !p.number(ask.y, -kMaxHeadPosition, kMaxHeadPosition) || !p.text(ask.chart, true))
            return false;
        scene.ask = std::move(ask);
        return true;
    }
    if (kind == "printer") {
        std::string_view space;
        std::string path;
        if (scene.printerProfiles.size() >= kMaxPrinterProfiles)
            return p.fail("too many printer profiles");
        if (!p.token(space) || space.size() > kMaxSpaceName || !p.text(path))
            return false;
        scene.printerProfiles[std::string(space)] = std::move(path);
        return true;
    }
    if (kind == "chart") {
        std::string_view space;
        SceneChart chart;
        if (scene.charts.size() >= kMaxCharts)
            return p.fail("too many charts");
        if (!p.integer(state.chartChannels, 1, static_cast<int>(kMaxChannels)) || !p.token(space)
            || space.size() > kMaxSpaceName || !p.text(chart.name, true))
            return false;
        chart.colorSpace.assign(space);
        scene.charts.push_back(std::move(chart));
        return true;
    }
    if (kind == "patch") {
        if (scene.charts.empty())
            return p.fail("patch before any chart");
        if (++state.patchTotal > kMaxPatches)
            return p.fail("too many patches");
        ScenePatch patch;
        if (!p.integer(patch.page, 1, kMaxPage) || !p.integer(patch.row, 0, kMaxRowOrColumn)
            || !p.integer(patch.column, 0, kMaxRowOrColumn))
            return false;
        patch.values.resize(static_cast<size_t>(state.chartChannels));
        for (double& v : patch.values)
            if (!p.number(v, 0, 100))
                return false;
        if (!p.end())
            return false;
        scene.charts.back().patches.push_back(std::move(patch));
        return true;
    }
    return p.fail("unknown record");
}

// Shortest text that reads back as the same double, in the C locale.
void appendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.push_back(' ');
    out.append(buffer, result.ptr);
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool isToken(const std::string& text)
{
    return !text.empty() && text.find_first_of(std::string(" \r\n\0", 4)) == std::string::npos;
}

void appendLight(std::string& out, const char* name, const SceneLight& light)
{
    out += name;
    appendNumber(out, light.illuminance);
    appendNumber(out, light.x);
    appendNumber(out, light.y);
    out += '\n';
    if (!light.spectrum.empty()) {
        out += name;
        out += "-spectrum";
        appendNumber(out, light.spectrumFirst);
        appendNumber(out, light.spectrumStep);
        out += ' ' + std::to_string(light.spectrum.size());
        for (double v : light.spectrum)
            appendNumber(out, v);
        out += '\n';
    }
}

// What a display's lines can only be checked for together.
bool checkDisplays(const Scene& scene, std::string& error)
{
    for (const SceneDisplay& d : scene.displays)
        if (d.blackLuminance >= d.luminance) {
            error = "display " + std::to_string(d.number) + ": black not below white";
            return false;
        }
    return true;
}

} // namespace

bool checkIdentity(const SceneIdentity& id, std::string& error)
{
    const auto printable = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
    };
    if (id.manufacturer.size() != 3
        || !std::all_of(id.manufacturer.begin(), id.manufacturer.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        error = "manufacturer code not three capital letters";
    else if (id.productCode < 0 || id.productCode > 0xffff)
        error = "product code out of range";
    else if (id.week < 0 || id.week > 54)
        error = "week out of range";
    else if (id.year < 1990 || id.year > 2245)
        error = "year out of range";
    else if (id.name.empty())
        error = "display name missing";
    else if (id.name.size() > kMaxIdentityText || id.serialText.size() > kMaxIdentityText
        || id.technology.size() > kMaxIdentityText || id.output.size() > kMaxIdentityText)
        error = "identity text longer than " + std::to_string(kMaxIdentityText) + " bytes";
    else if (!printable(id.name) || !printable(id.serialText) || !printable(id.technology) || !printable(id.output))
        error = "identity text not printable";
    else if (id.output.find(' ') != std::string::npos)
        error = "output name with a space";
    else
        return true;
    return false;
}

const SceneDisplay* Scene::display(int number) const
{
    for (const SceneDisplay& d : displays)
        if (d.number == number)
            return &d;
    return nullptr;
}

SceneDisplay& Scene::displayForUpdate(int number)
{
    for (SceneDisplay& d : displays)
        if (d.number == number)
            return d;
    displays.emplace_back();
    displays.back().number = number;
    return displays.back();
}

const SceneChart* Scene::chart(const std::string& name) const
{
    if (!name.empty()) {
        for (const SceneChart& c : charts)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    return charts.empty() ? nullptr : &charts.back();
}

const SceneChart* Scene::sheetOf(const std::vector<ScenePatch>& laid, int& page) const
{
    if (laid.empty())
        return nullptr;
    std::map<std::pair<int, int>, const ScenePatch*> places;
    for (const ScenePatch& patch : laid)
        if (!places.emplace(std::make_pair(patch.row, patch.column), &patch).second)
            return nullptr; // two patches in one place: no sheet was printed so
    const auto samePrint = [](const ScenePatch& a, const ScenePatch& b) {
        if (a.values.empty())
            return true;
        if (a.values.size() != b.values.size())
            return false;
        for (size_t c = 0; c < a.values.size(); ++c)
            if (!(std::abs(a.values[c] - b.values[c]) <= kSamePrintTolerance))
                return false;
        return true;
    };
    for (auto chart = charts.rbegin(); chart != charts.rend(); ++chart) {
        std::map<int, size_t> perSheet;
        for (const ScenePatch& patch : chart->patches)
            ++perSheet[patch.page];
        for (const auto& [sheet, count] : perSheet) {
            if (count != laid.size())
                continue;
            std::set<std::pair<int, int>> seen;
            bool same = true;
            for (const ScenePatch& printed : chart->patches) {
                if (printed.page != sheet)
                    continue;
                const auto at = places.find({ printed.row, printed.column });
                same = at != places.end() && seen.insert(at->first).second && samePrint(*at->second, printed);
                if (!same)
                    break;
            }
            if (same) {
                page = sheet;
                return &*chart;
            }
        }
    }
    return nullptr;
}

void Scene::placeChart(SceneChart chart)
{
    for (auto it = charts.begin(); it != charts.end(); ++it)
        if (it->name == chart.name) {
            charts.erase(it);
            break;
        }
    charts.push_back(std::move(chart));
}

std::string encodeScene(const Scene& scene)
{
    std::string out(kHeader);
    out += '\n';
    for (const SceneDisplay& d : scene.displays) {
        const std::string prefix = "display " + std::to_string(d.number) + ' ';
        out += prefix + "profile " + d.profilePath + '\n';
        out += prefix + "luminance";
        appendNumber(out, d.luminance);
        if (d.blackLuminance > 0) {
            out += '\n' + prefix + "black";
            appendNumber(out, d.blackLuminance);
        }
        if (d.identity) {
            const SceneIdentity& id = *d.identity;
            out += '\n' + prefix + "identity " + id.manufacturer + ' ' + std::to_string(id.productCode) + ' '
                + std::to_string(id.serialNumber) + ' ' + std::to_string(id.week) + ' ' + std::to_string(id.year);
            appendEscaped(out, id.output);
            appendEscaped(out, id.name);
            appendEscaped(out, id.serialText);
            appendEscaped(out, id.technology);
        }
        out += '\n' + prefix + "shown";
        for (double v : d.shown)
            appendNumber(out, v);
        out += '\n';
        if (d.shownArea != std::array<double, 4> { 0, 0, 1, 1 }) {
            out += prefix + "area";
            for (double v : d.shownArea)
                appendNumber(out, v);
            out += '\n';
        }
        if (!d.response.isNeutral()) {
            out += prefix + "response";
            appendNumber(out, d.response.falloff);
            appendNumber(out, d.response.driftX);
            appendNumber(out, d.response.driftY);
            out += '\n';
        }
        for (size_t c = 0; c < 3; ++c) {
            if (d.ramp[c].empty())
                continue;
            out += prefix + "ramp " + std::to_string(c) + ' ' + std::to_string(d.ramp[c].size());
            for (double v : d.ramp[c])
                appendNumber(out, v);
            out += '\n';
        }
        if (d.pipeline) {
            const ScenePipeline& pipe = *d.pipeline;
            for (const char* part : { "pre", "post" })
                for (size_t c = 0; c < 3; ++c) {
                    const std::vector<double>& table = (part[1] == 'r' ? pipe.preLut : pipe.postLut)[c];
                    if (table.empty())
                        continue;
                    out += prefix + "pipeline " + part + ' ' + std::to_string(c) + ' ' + std::to_string(table.size());
                    for (double v : table)
                        appendNumber(out, v);
                    out += '\n';
                }
            out += prefix + "pipeline matrix";
            for (double v : pipe.matrix)
                appendNumber(out, v);
            out += '\n' + prefix + "pipeline uniformity " + (pipe.uniformity ? "1" : "0") + '\n';
        }
        for (const auto& [key, value] : d.controls)
            out += prefix + "control " + key + ' ' + value + '\n';
    }
    // Written only off the first display, so that older scenes read and write the same.
    if (scene.sensorDisplay != 0)
        out += "sensor " + std::to_string(scene.sensorDisplay) + '\n';
    appendLight(out, "ambient", scene.ambient);
    appendLight(out, "booth", scene.booth);
    // Written only off the default paper, so that older scenes read and write the same.
    if (scene.paperFluorescence != kDefaultPaperFluorescence) {
        out += "paper";
        appendNumber(out, scene.paperFluorescence);
        out += '\n';
    }
    if (scene.ask) {
        const SceneAsk& ask = *scene.ask;
        out += "ask " + std::to_string(ask.number) + ' ' + ask.instrument + ' ' + std::string(askActionName(ask.action))
            + ' ' + std::to_string(ask.page) + ' ' + std::to_string(ask.row);
        if (ask.action == SceneAsk::Action::Patch)
            out += ' ' + std::to_string(ask.column);
        appendNumber(out, ask.x);
        appendNumber(out, ask.y);
        if (!ask.chart.empty())
            out += ' ' + ask.chart;
        out += '\n';
    }
    for (const auto& [space, path] : scene.printerProfiles)
        out += "printer " + space + ' ' + path + '\n';
    for (const SceneChart& chart : scene.charts) {
        const size_t channels = chart.patches.empty() ? 1 : chart.patches.front().values.size();
        out += "chart " + std::to_string(channels) + ' ' + chart.colorSpace + ' ' + chart.name + '\n';
        for (const ScenePatch& patch : chart.patches) {
            out += "patch " + std::to_string(patch.page) + ' ' + std::to_string(patch.row) + ' '
                + std::to_string(patch.column);
            for (double v : patch.values)
                appendNumber(out, v);
            out += '\n';
        }
    }
    out += "end\n";
    return out;
}

bool decodeScene(const char* bytes, size_t size, Scene& out, std::string& error)
{
    if (!bytes || size == 0) {
        error = "empty scene";
        return false;
    }
    if (size > kMaxSceneBytes) {
        error = "scene larger than " + std::to_string(kMaxSceneBytes) + " bytes";
        return false;
    }
    std::string_view text(bytes, size);
    Scene scene;
    ReadState state;
    size_t lineNumber = 0;
    bool ended = false;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            error = "last line not ended";
            return false;
        }
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.size() > kMaxLineLength) {
            error = where + "line too long";
            return false;
        }
        if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos) {
            error = where + "control character";
            return false;
        }
        if (ended) {
            error = where + "data after the end";
            return false;
        }
        if (lineNumber == 1) {
            if (line != kHeader) {
                error = where + "not a scene file of version 1";
                return false;
            }
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        Parser p { line, {} };
        if (!parseLine(p, scene, state)) {
            error = where + p.error;
            return false;
        }
    }
    if (!ended) {
        error = "no end line";
        return false;
    }
    if (!checkDisplays(scene, error))
        return false;
    out = std::move(scene);
    return true;
}

bool simulationEnabled()
{
    const char* value = std::getenv("VELQUOR_SIMULATION");
    if (!value)
        return false;
    std::string text(value);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "1" || text == "true" || text == "yes" || text == "on";
}

std::string sceneFolder()
{
    // Asked for again and again while the simulation runs: the lack is told once, until a runtime
    // folder comes.
    static std::atomic<bool> toldNoRuntime { false };
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        if (!toldNoRuntime.exchange(true))
            ZVLogError("[Scene] no runtime folder (XDG_RUNTIME_DIR) for the virtual scene");
        return {};
    }
    toldNoRuntime = false;
    // Made as the hardware folder's parent is, so the daemon's side and the program agree on its
    // owner whichever of them comes first.
    const std::string folder = ZVHardwareRuntimeFolder();
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0) {
        ZVLogError("[Scene] cannot make %s: %s", folder.c_str(), std::strerror(errno));
        return {};
    }
    // A folder someone else owns or can enter is not ours to write the scene into; root writes
    // into a runtime folder of the seat's user, whose the folder then is.
    struct stat runtimeInfo { };
    const bool runtimeOwners
        = ::geteuid() == 0 && ::stat(runtime, &runtimeInfo) == 0 && info.st_uid == runtimeInfo.st_uid;
    if (!S_ISDIR(info.st_mode) || (info.st_uid != ::getuid() && !runtimeOwners) || (info.st_mode & 0077) != 0) {
        ZVLogError("[Scene] %s is not a private folder of this user", folder.c_str());
        return {};
    }
    return folder;
}

std::string sceneFilePath()
{
    const std::string folder = sceneFolder();
    return folder.empty() ? std::string() : folder + "/VirtualScene";
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) {
        error = "no file path";
        return false;
    }
    filesave::PendingFile file(path);
    if (!file.open()) {
        error = "cannot make a file beside " + path + ": " + std::strerror(file.error());
        return false;
    }
    if (!file.write(bytes.data(), bytes.size()) || !file.commit(0600)) {
        error = "cannot write " + path + ": " + std::strerror(file.error());
        return false;
    }
    return true;
}

namespace {

// What the reader's text fields hold: one line, at most kMaxTextLength bytes.
bool checkText(const std::string& text, const std::string& what, std::string& error)
{
    if (hasLineBreak(text))
        error = what + " holds a line end";
    else if (text.size() > kMaxTextLength)
        error = what + " is longer than " + std::to_string(kMaxTextLength) + " bytes";
    else
        return true;
    return false;
}

bool checkToken(const std::string& text, size_t limit, const std::string& what, std::string& error)
{
    if (isToken(text) && text.size() <= limit)
        return true;
    error = what + " is no single word of at most " + std::to_string(limit) + " bytes";
    return false;
}

// The writer's checks, then the bytes it would write, read back by the reader: what the reader
// refuses is never written.
bool writableBytes(const Scene& scene, std::string& bytes, std::string& error)
{
    for (const SceneDisplay& d : scene.displays) {
        const std::string display = "display " + std::to_string(d.number);
        if (!checkText(d.profilePath, display + ": the profile path", error))
            return false;
        for (const auto& [key, value] : d.controls)
            if (!checkToken(key, kMaxTextLength, display + ": a monitor control's name", error)
                || !checkText(value, display + ": monitor control " + key.substr(0, 32), error))
                return false;
        if (d.identity && !checkIdentity(*d.identity, error)) {
            error = display + ": " + error;
            return false;
        }
    }
    if (!checkDisplays(scene, error))
        return false;
    for (const auto& [space, profile] : scene.printerProfiles) {
        if (!checkToken(space, kMaxSpaceName, "a printer's colour space", error)
            || !checkText(profile, "the printer profile of " + space.substr(0, 32), error))
            return false;
        if (profile.empty()) {
            error = "the printer profile of " + space.substr(0, 32) + " is empty";
            return false;
        }
    }
    for (const SceneChart& chart : scene.charts) {
        if (!checkToken(chart.colorSpace, kMaxSpaceName, "a chart's colour space", error)
            || !checkText(chart.name, "a chart's name", error))
            return false;
        const size_t channels = chart.patches.empty() ? 1 : chart.patches.front().values.size();
        // A patch without a place on its sheet would make a file the reader refuses.
        for (const ScenePatch& patch : chart.patches)
            if (patch.values.size() != channels || patch.page < 1 || patch.page > kMaxPage || patch.row < 0
                || patch.row > kMaxRowOrColumn || patch.column < 0 || patch.column > kMaxRowOrColumn) {
                error = "chart " + chart.name.substr(0, 32) + ": a patch without a place on its sheet";
                return false;
            }
    }
    if (scene.ask) {
        const SceneAsk& ask = *scene.ask;
        if (!checkToken(ask.instrument, kMaxInstrumentName, "the asked instrument", error)
            || !checkText(ask.chart, "the asked chart's name", error))
            return false;
        if (ask.page < 1 || ask.page > kMaxPage || ask.row < 0 || ask.row > kMaxRowOrColumn
            || (ask.action == SceneAsk::Action::Patch && (ask.column < 0 || ask.column > kMaxRowOrColumn))
            || !(std::abs(ask.x) <= kMaxHeadPosition) || !(std::abs(ask.y) <= kMaxHeadPosition)) {
            error = "the ask's place is out of range";
            return false;
        }
    }
    // Every other bound (counts, values, the line and the file's length) as the reader holds it.
    bytes = encodeScene(scene);
    Scene back;
    std::string why;
    if (!decodeScene(bytes.data(), bytes.size(), back, why)) {
        error = "the reader would refuse it: " + why;
        return false;
    }
    return true;
}

} // namespace

bool checkWritable(const Scene& scene, std::string& error)
{
    std::string bytes;
    return writableBytes(scene, bytes, error);
}

bool writeSceneFile(const std::string& path, const Scene& scene)
{
    std::string bytes;
    std::string error;
    if (!writableBytes(scene, bytes, error)) {
        ZVLogError("[Scene] the scene cannot be written, the file stays as it was: %s", error.c_str());
        return false;
    }
    if (!writeFileAtomically(path, bytes, error)) {
        ZVLogError("[Scene] %s", error.c_str());
        return false;
    }
    return true;
}

namespace {

// Reads at most limit + 1 bytes, so an oversized file is known without reading it all.
bool readBounded(const std::string& path, std::string& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    while (bytes.size() <= kMaxSceneBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace

bool readSceneFile(const std::string& path, Scene& out, std::string& error)
{
    std::string bytes;
    return readBounded(path, bytes, error) && decodeScene(bytes.data(), bytes.size(), out, error);
}

SceneWriter::SceneWriter(std::string path)
    : m_path(std::move(path))
{
}

SceneWriter::Lock::~Lock()
{
    if (fd >= 0)
        ::close(fd);
}

bool SceneWriter::begin(Scene& scene, Lock& lock)
{
    if (!simulationEnabled())
        return false;
    if (m_path.empty())
        m_path = sceneFilePath();
    if (m_path.empty())
        return false;
    // The folder, not the file: every write puts a new file in its place. Without the lock the
    // change is still made, as before, only not guarded against another writer.
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : m_path.substr(0, slash);
    lock.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folderInfo { };
    if (lock.fd < 0 || ::fstat(lock.fd, &folderInfo) != 0 || folderInfo.st_uid != ::geteuid()) {
        if (lock.fd >= 0)
            ::close(lock.fd);
        lock.fd = -1;
    } else {
        while (::flock(lock.fd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    struct stat info { };
    if (::stat(m_path.c_str(), &info) != 0)
        return true; // no scene yet: start from an empty one
    std::string error;
    if (!readSceneFile(m_path, scene, error)) {
        // A broken file is replaced rather than extended; the instruments refuse it anyway.
        ZVLogWarning("[Scene] replacing the unreadable scene %s: %s", m_path.c_str(), error.c_str());
        scene = Scene();
    }
    return true;
}

bool SceneWriter::commit(const Scene& scene)
{
    return writeSceneFile(m_path, scene);
}

SceneReader::SceneReader(std::string path)
    : m_path(std::move(path))
{
}

bool SceneReader::refresh()
{
    if (m_path.empty())
        m_path = sceneFilePath();
    if (m_path.empty())
        return false;
    struct stat info { };
    if (::stat(m_path.c_str(), &info) != 0) {
        // No file: the simulators see an empty scene until one is written.
        if (m_stamp.size != -1 || !m_good) {
            m_scene = Scene();
            m_stamp = Stamp();
            m_bytes.reset();
            m_good = true;
        }
        return true;
    }
    const Stamp stamp { static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec };
    // Within this much of a read, a change may not show in the stamp (same inode reused, same
    // size, the same coarse modification time).
    constexpr int64_t kStampTickNs = 50'000'000;
    const bool sameStamp = stamp == m_stamp;
    if (sameStamp && stamp.mtimeNs + kStampTickNs < m_readAtNs)
        return m_good;
    m_stamp = stamp;
    struct timespec now { };
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_readAtNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    std::string bytes;
    std::string error;
    if (!readBounded(m_path, bytes, error)) {
        if (!sameStamp)
            ZVLogError("[Scene] refused %s, keeping the last good scene: %s", m_path.c_str(), error.c_str());
        m_bytes.reset();
        m_good = false;
        return false;
    }
    // Read again only to be sure: the same bytes keep the scene as it is, and what the simulators
    // hold of it stays valid.
    if (m_bytes && *m_bytes == bytes)
        return m_good;
    Scene scene;
    const bool decoded = decodeScene(bytes.data(), bytes.size(), scene, error);
    m_bytes = std::move(bytes);
    if (!decoded) {
        ZVLogError("[Scene] refused %s, keeping the last good scene: %s", m_path.c_str(), error.c_str());
        m_good = false;
        return false;
    }
    m_scene = std::move(scene);
    m_good = true;
    return true;
}

} // namespace Instruments
