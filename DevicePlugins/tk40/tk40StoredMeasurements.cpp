#include "tk40.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "DevicePlugins/Base/Constants.h"
#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

namespace {

// The instrument numbers records in 16 bits: a larger index would reach another record.
constexpr long kLargestRecordIndex = 0xFFFF;
constexpr double kJulianDate1970 = 2440587.5;

std::string fieldText(const char* field)
{
    return std::string(field, strnlen(field, SK_TEXT_FIELD));
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

void addSrgb(Measurement& measurement, const unsigned char* components, const char* illuminant, const char* observer)
{
    const double values[3] = { double(components[0]), double(components[1]), double(components[2]) };
    ColorRepresentation colour;
    colour.setColorSpace("sRGB");
    colour.setValues(values, values + 3);
    colour.setAttributeForKey(illuminant, "Ill");
    colour.setAttributeForKey(observer, "Obs");
    measurement.addColorRepresentation(colour);
}

} // namespace

// The measurement of one stored record: the matched colour with its date, then the two renderings.
Measurement tk40::measurementOfRecord(const sRecordData& record)
{
    Measurement measurement;
    measurement.setMode(MeasurementModeReflective);
    ColorRepresentation info;
    info.setColorSpace("ColorInfo");
    info.setAttributeForKey(fieldText(record.DeviceFileID), "DeviceFileID");
    info.setAttributeForKey(fieldText(record.ColorId), "ColorId");
    info.setAttributeForKey(number(record.JulianDate), "Date");
    info.setAttributeForKey(number((record.JulianDate - kJulianDate1970) * 86400.0), "DateSince1970");
    const std::string tag = fieldText(record.TenthText);
    if (!tag.empty())
        info.setAttributeForKey(tag, "TextTag");
    const std::string sound = fieldText(record.SoundFile);
    if (!sound.empty())
        info.setAttributeForKey(sound, "AudioFileName");
    measurement.addColorRepresentation(info);
    addSrgb(measurement, record.RawBytes, "A", "10");
    addSrgb(measurement, record.RawBytes + 3, "D65", "2");
    return measurement;
}

bool tk40::processMeasurementCommand(const std::string& name, const Command& command, MutableResponse& response)
{
    const uint32_t handle = mDeviceHandle;
    // The number of stored records; 0 when it cannot be read.
    const auto recordCount = [&](SK_ResultType& result) {
        unsigned char text[32] = {};
        result = SK_GetInfo(handle, "GetNbrOfEntries", text);
        logIfError("SK_GetInfo", result);
        text[sizeof text - 1] = 0;
        const int count = result == 0 ? std::atoi(reinterpret_cast<const char*>(text)) : 0;
        ZVLogInfo("SKE_GetInfo:SK_GET_NBR_OF_ENTRIES count: %d, error: %d\n", count, int(result));
        return count;
    };

    if (name == "GetMeasurements") {
        MutableMeasurementSet set;
        response.setCode(0);
        SK_ResultType counted = SK_SUCCESS;
        const int count = recordCount(counted);
        if (counted != 0) {
            response.setCode(sdkError2Error(counted));
            return true;
        }
        for (int index = 0; index < count; ++index) {
            std::unique_ptr<sRecordData> record(new (std::nothrow) sRecordData());
            if (!record)
                break;
            const SK_ResultType read = SK_GetRecordData(handle, static_cast<unsigned int>(index), record.get());
            logIfError("SK_GetRecordData", read);
            if (read != 0) {
                ZVLogError("[tk40::processCommand] - GetMeasurements: record %d could not be read, result %d\n", index,
                    int(read));
                continue;
            }
            set.addMeasurement(measurementOfRecord(*record));
        }
        response.setMeasurementSet(set);
        return true;
    }

    if (name == "GetMeasurementImageAtIndex") {
        response.setCode(0);
        const long index = std::atol(command.argumentForKey("index"));
        if (index < 0 || index > kLargestRecordIndex) {
            response.setCode(10);
            return true;
        }
        SK_ResultType counted = SK_SUCCESS;
        const int count = recordCount(counted);
        if (index >= count) {
            response.setCode(10);
            return true;
        }
        std::unique_ptr<sRecordData> record(new (std::nothrow) sRecordData());
        if (!record) {
            response.setCode(10);
            return true;
        }
        const SK_ResultType read = SK_GetRecordData(handle, static_cast<unsigned int>(index), record.get());
        logIfError("SK_GetRecordData", read);
        if (read == 0) {
            Data picture = Data::dataWithBytes(record->Data, sizeof record->Data);
            response.setData(picture.handle());
        }
        response.setCode(sdkError2Error(read));
        return true;
    }

    if (name == "DeleteAllMeasurements") {
        unsigned short remaining = 0;
        const SK_ResultType deleted = SK_DeleteRecordData(handle, 0, true, &remaining);
        logIfError("SK_DeleteRecordData", deleted);
        response.setCode(sdkError2Error(deleted));
        return true;
    }

    if (name == "DeleteMeasurementAtIndex") {
        const long index = std::atol(command.argumentForKey("index"));
        if (index < 0 || index > kLargestRecordIndex) {
            response.setCode(10);
            return true;
        }
        unsigned short remaining = 0;
        const SK_ResultType deleted = SK_DeleteRecordData(handle, static_cast<unsigned int>(index), false, &remaining);
        logIfError("SK_DeleteRecordData", deleted);
        response.setCode(sdkError2Error(deleted));
        return true;
    }

    return false;
}
