/*
 * Turns the controls text into settings, line by line. Each line is split at white space, and its
 * first word and word count select the setting; number admits only whole decimal values in range.
 * Lines that do not fit change nothing, and a later valid line overrides an earlier one with the
 * same key.
 */
#include "LowLevel/Simulation/InstrumentControls.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

bool number(const std::string& text, long low, long high, long& out)
{
    // strtol would take an empty text as 0. Nine characters fit even a 32-bit long.
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters, as in "12x".
    if (errno != 0 || *end != 0 || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

InstrumentControls ParseInstrumentControls(const char* text, std::size_t size)
{
    InstrumentControls controls;
    // Null or oversized text gives the defaults, the same as an empty file.
    if (!text || size > kInstrumentControlsMaxBytes)
        return controls;
    std::istringstream lines(std::string(text, size));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // Blank lines must go before words[0] is read.
        if (words.empty())
            continue;
        long a = 0, b = 0, c = 0;
        if (words[0] == "aperture" && words.size() == 2 && number(words[1], 0, 255, a)) {
            controls.aperture = static_cast<std::uint8_t>(a);
        } else if (words[0] == "patch" && words.size() == 5 && number(words[2], 1, 100000, a)
            && number(words[3], 0, 100000, b) && number(words[4], 0, 100000, c)) {
            InstrumentControls::Patch patch;
            patch.chart = words[1] == "-" ? std::string() : words[1];
            patch.page = static_cast<int>(a);
            patch.row = static_cast<int>(b);
            patch.column = static_cast<int>(c);
            controls.patch = patch;
        } else if (words[0] == "measurement" && words.size() == 2 && words[1] == "slow") {
            controls.slowMeasurement = true;
        }
    }
    return controls;
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
