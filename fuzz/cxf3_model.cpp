// The class model's reader: the bytes read as each global element of the CxF3 classes, and what
// reads without error written back again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CxF/CxfModel.h"

namespace {

// Takes one class through its whole life on the input: parse, write, parse again, copy, assign and
// reset. Bytes that T's reader refuses end the call at once, so the later steps only see objects
// that loaded. readDocument does the same job for the root class, whose accessors need indices and
// ids. The entry point hands the same bytes to both helpers, and none of the calls depends on an
// earlier one's result.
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
    // The copy is emptied while object still holds its content, so storage the two wrongly shared
    // would be released twice when object is destroyed.
    T copy(object);
    // Copy assignment frees what the target held.
    copy = object;
    copy.reset();
}

// A whole document through the root's byte-string constructor, then every const accessor and the
// text of the document.
void readDocument(const char* data, size_t size)
{
    // The code is collected but not examined: the accessors below also run on a document that
    // loaded with an error or only in part.
    lmx::elmx_error code = lmx::ELMX_OK;
    const cc::CxF document(std::string(data, size), &code);
    // The text is taken before the queries and kept for the reload at the end.
    const std::wstring text = document.writeString();
    const uint64_t objects = document.get_Resources().get_ObjectCollection().size_Object();
    document.get_SizeOfColorSpecification();
    document.get_SizeOfProfile();
    document.get_ObjectByID(L"A1");
    document.get_ColorSpecificationByID(L"CS1");
    document.get_ProfileByID(L"P1");
    // The loop goes one index past the last object on purpose: with 2 objects, i runs 0, 1, 2, and
    // an empty collection still gets one pass with i = 0. The cap of 64 bounds the work per input,
    // so from 64 objects on the pass beyond the end is not reached.
    for (uint64_t i = 0; i <= objects && i < 64; ++i) {
        // get_Object is called only for an index that exists; the extra pass uses a made-up id, so
        // the look-ups by id are asked for an absent object as well.
        const std::wstring id = i < objects ? document.get_Resources().get_ObjectCollection().get_Object(i).get_Id()
                                            : std::wstring(L"none");
        document.indexOfObject(id);
        document.get_ColorValues(i);
        document.get_DeviceColorValues(i);
        const uint64_t entries = document.get_ColorValues(i).size_inner_ColorValues();
        // The same pattern as the outer loop: one entry beyond the last, at most 64 passes.
        for (uint64_t j = 0; j <= entries && j < 64; ++j) {
            cc::inner_ColorValues::elmx_chosen kind;
            document.colorValuesToVector(i, j, &kind);
            cc::CxF::get_ColorSpaceName(kind);
            document.get_ColorSpaceSpecification(id, j);
        }
        // The bound is inclusive, so the searches are also asked for the "not set" choice, not
        // only for real colour spaces.
        for (int k = 0; k <= cc::inner_ColorValues::Echoice_not_set; ++k) {
            document.indexOfColorSpace(i, static_cast<cc::inner_ColorValues::elmx_chosen>(k));
            document.indexsOfColorSpace(i, static_cast<cc::inner_ColorValues::elmx_chosen>(k));
        }
        for (int k = 0; k <= cc::inner_DeviceColorValues::Echoice_not_set; ++k) {
            // The enum type picks the overload: the same two function names search the device
            // colour values here and the colour values in the loop above.
            auto kind = static_cast<cc::inner_DeviceColorValues::elmx_chosen>(k);
            document.indexOfColorSpace(i, kind);
            document.indexsOfColorSpace(i, kind);
            document.get_DeviceColorValuesForType(i, kind);
        }
        document.get_ReflectanceSpectrum(i);
        document.get_TransmittanceSpectrum(i);
        document.get_EmissiveSpectrum(id);
        document.get_CustomSpectrum(i);
        document.get_ColorSRGB(i);
        document.get_ColorAdobeRGB(id);
        document.get_ColorCIELab(i);
        document.get_ColorCIELCh(i);
        document.get_ColorCIEXYZ(i);
        document.get_ColorEmissiveCIEXYZ(i);
        document.get_ColorCIExyY(i);
        document.get_ColorEmissiveCIExyY(i);
        document.get_ColorCIELuv(i);
        document.get_ColorDensity(id);
        document.get_DeviceColorHTML(i);
        document.get_DeviceColorNotation(i);
        document.get_DeviceColorRgb(i);
        document.get_DeviceColorHSL(i);
        document.get_DeviceColorCMYK(i);
        document.get_DeviceColorCMYKPlusN(i);
        document.get_DeviceColorColorChromavelSextavia(i);
        document.get_DeviceColorColorColorRecipe(i);
        document.get_DeviceColorPrivateColorValues(i);
    }
    const cc::CustomResources& custom = document.get_CustomResources();
    // Unlike the loops above, this one stays within the size and has no cap.
    for (size_t k = 0; k < custom.size_inner_CustomResources(); ++k) {
        std::string ns, name, any;
        custom.get_inner_CustomResources(k).get_any(&ns, &name, &any);
    }
    if (!text.empty()) {
        // What was written reads again.
        cc::CxF again;
        again.loadString(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // The input has no terminating zero, so the size has to travel with the pointer.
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
    readAndWrite<cc::PhysicalAttributes>(data, size);
    readAndWrite<cc::Object>(data, size);
    readAndWrite<cc::ColorSpecification>(data, size);
    readAndWrite<cc::Profile>(data, size);
    readAndWrite<cc::CustomResources>(data, size);
    readDocument(data, size);
    return 0;
}
