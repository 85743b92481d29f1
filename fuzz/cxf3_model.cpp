// The class model's reader: the bytes read as each global element of the CxF3 classes, and what
// reads without error written back again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CxF/CxfModel.h"

namespace {

template <typename T> void readAndWrite(const char* data, size_t size)
{
    T object;
    if (lmx::unmarshal(&object, data, size) != lmx::ELMX_OK)
        return;
    std::string text;
    if (object.marshal(&text) == lmx::ELMX_OK) {
        // What was written reads again.
        T again;
        lmx::unmarshal(&again, text.data(), text.size());
    }
    T copy(object);
    // Copy assignment frees what the target held.
    copy = object;
    copy.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    readAndWrite<cc::MeasurementSpec>(data, size);
    readAndWrite<cc::TristimulusSpec>(data, size);
    readAndWrite<cc::FileInformation>(data, size);
    readAndWrite<cc::TagCollection>(data, size);
    readAndWrite<cc::ReflectanceSpectrum>(data, size);
    readAndWrite<cc::CustomSpectrum>(data, size);
    readAndWrite<cc::PrivateSpectrum>(data, size);
    readAndWrite<cc::PrivateColorValues>(data, size);
    readAndWrite<cc::GeometryChoice>(data, size);
    readAndWrite<cc::Device>(data, size);
    readAndWrite<cc::BRDFAngle>(data, size);
    readAndWrite<cc::CustomIlluminant>(data, size);
    readAndWrite<cc::CreationDate>(data, size);
    readAndWrite<cc::DeviceFilter>(data, size);
    // The choice groups and the recipe, each with the value classes it hands its elements to.
    readAndWrite<cc::ColorValues>(data, size);
    readAndWrite<cc::DeviceColorValues>(data, size);
    readAndWrite<cc::ColorDifferenceValues>(data, size);
    readAndWrite<cc::ColorRecipe>(data, size);
    readAndWrite<cc::Colorant>(data, size);
    readAndWrite<cc::SpotColor>(data, size);
    return 0;
}
