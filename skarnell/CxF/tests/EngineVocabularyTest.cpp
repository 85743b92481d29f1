// The engine's CxF3 documents and the class model share the standard's vocabulary.
#include "ModelTestSupport.h"

#include "Cxf3Vocabulary.h"

namespace {

TEST(CxfEngineVocabulary, CoreNamespaceIsTheEnginesOne)
{
    EXPECT_STREQ(cc::k_core_namespace, kaleon::kCxfCoreNamespace);
    EXPECT_STREQ(cc::ns_map_reader[0].uri, kaleon::kCxfCoreNamespace);
    EXPECT_STREQ(cc::ns_map_writer_1[0].uri, kaleon::kCxfCoreNamespace);
}

TEST(CxfEngineVocabulary, MeasurementConditionsAreIlluminationLiterals)
{
    for (int code = 0; code <= 2; ++code) {
        const char* name = kaleon::illuminationName(code);
        ASSERT_NE(name, nullptr);
        cc::DeviceIllumination illumination;
        illumination.set_DeviceIllumination(lmx::convert(std::string(name)));
        EXPECT_EQ(illumination.getenum_DeviceIllumination(), code + 1) << name;
    }
}

TEST(CxfEngineVocabulary, FilterNamesAreFilterLiterals)
{
    struct Case {
        int engineCode;
        int enumerator;
    } cases[] = { { 1, 1 }, { 2, 2 }, { 5, 3 } };
    for (const Case& c : cases) {
        const char* name = kaleon::filterName(c.engineCode);
        ASSERT_NE(name, nullptr);
        std::string doc = "<cc:DeviceFilter" CXF_NS ">" + std::string(name) + "</cc:DeviceFilter>";
        cxftest::Read<cc::DeviceFilter> r = cxftest::read<cc::DeviceFilter>(doc);
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.object.getenum_DeviceFilterType(), c.enumerator) << name;
    }
    // The older name the engine still accepts when reading is no literal of the schema: the model
    // refuses it.
    EXPECT_EQ(kaleon::filterCode("Filter_D65"), 5);
    EXPECT_EQ(cxftest::read<cc::DeviceFilter>("<cc:DeviceFilter" CXF_NS ">Filter_D65</cc:DeviceFilter>").code, 38);
}

} // namespace
