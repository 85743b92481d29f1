// A monitor definition file: every element reader and the plain value readers over the input,
// then the monitor model's use of it (its limits, presets and tables).
#include "DefinitionFile.h"
#include "Monitor.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    meridel::CMDFParser parser;
    parser.setText(std::string(reinterpret_cast<const char*>(data), size));
    size_t cursor = 0;
    meridel::CMDFParser::VCPInfoStruct vcp;
    for (int i = 0; i < 64 && parser.GetVCPCommand(cursor, vcp) >= 0; ++i) {
    }
    cursor = 0;
    meridel::CMDFParser::VCPExInfoStruct ex;
    parser.GetVCPExCommand(cursor, ex);
    int a = 0, b = 0;
    cursor = 0;
    parser.GetDDCCommandOffset(cursor, &a, &b);
    cursor = 0;
    parser.GetDDCMapping(cursor, &a, &b);
    cursor = 0;
    meridel::CMDFParser::Chromaticities chroma {};
    parser.GetChromaticityValues(cursor, chroma);
    cursor = 0;
    meridel::MAX_GAIN_BIAS_DATA gains;
    parser.GetColorPresetInfo(cursor, gains);
    cursor = 0;
    float f = 0;
    parser.GetFloatValue(cursor, "x", &f);
    meridel::CVesaMonitor monitor;
    monitor.ApplyMonitorDefinition(parser, "fuzz.xml");
    return 0;
}
