// Where a rule of the model is a schema rule, the model and xmllint agree on the fixture.
#include "ModelTestSupport.h"

using namespace cxftest;

namespace {

// Each fixture is read by the model class its root element names and is also given to the schema
// validator. The model must return exactly the code in the table, while the validator only has to
// agree on accepting or refusing. A new fixture whose root has no branch in the chain below ends
// the test with FAIL.
TEST(CxfSchemaAgreement, ModelAndSchemaRefuseTheSameFixtures)
{
    // A negative verdict means the validator could not run at all, so the sign alone matters here
    // and not whether the probe document is valid. Without this probe every row would fail on a
    // machine that lacks the tool.
    if (schemaVerdict(CXF_DECL "<cc:Substrate" CXF_NS "/>") < 0)
        GTEST_SKIP() << "xmllint is not installed";
    // Shared by three MeasurementSpec rows so that only the surrounding order differs: after
    // MeasurementType it gives 0, before it 21, and followed by Device and then Aperture 10.
    const std::string geometry = "<cc:GeometryChoice><cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice>";
    // The doc must begin with "<cc:" and carry no XML declaration, because the root name is cut
    // out of it by position. A code of 0 means accepted.
    struct Case {
        std::string doc;
        int code;
    } cases[] = {
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"380\" Increment=\"10\"/>", 0 },
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"359\" Increment=\"10\"/>", 37 },
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"401\" Increment=\"10\"/>", 36 },
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"380\" Increment=\"32768\"/>", 36 },
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"380\"/>", 25 },
        { "<cc:WavelengthRange" CXF_NS " StartWL=\"380\" Increment=\"1\" Unit=\"nm\"/>", 39 },
        { "<cc:Tag" CXF_NS " Name=\"a\"/>", 25 },
        { "<cc:Observer" CXF_NS ">3_Degree</cc:Observer>", 38 },
        { "<cc:Observer" CXF_NS " Age=\"1.5\">2_Degree</cc:Observer>", 35 },
        { "<cc:GeometryChoice" CXF_NS "><cc:UnknownGeometry></cc:UnknownGeometry></cc:GeometryChoice>", 20 },
        { "<cc:GeometryChoice" CXF_NS "/>", 32 },
        { "<cc:CustomSpectrum" CXF_NS " ColorSpecification=\"c\"/>", 32 },
        { "<cc:MeasurementSpec" CXF_NS "><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>" + geometry
                + "</cc:MeasurementSpec>",
            0 },
        { "<cc:MeasurementSpec" CXF_NS ">" + geometry
                + "<cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType></cc:MeasurementSpec>",
            21 },
        { "<cc:MeasurementSpec" CXF_NS "><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>" + geometry
                + "<cc:Device/><cc:Aperture>a</cc:Aperture></cc:MeasurementSpec>",
            10 },
        { "<cc:Device" CXF_NS "><cc:DevicePolarization>yes</cc:DevicePolarization></cc:Device>", 35 },
        { "<cc:Device" CXF_NS "><cc:Extra/></cc:Device>", 10 },
        { "<cc:PrivateSpectrum" CXF_NS " KeyID=\"k\" ColorSpecification=\"c\">AAE</cc:PrivateSpectrum>", 35 },
        { "<cc:ReflectanceSpectrum" CXF_NS " ColorSpecification=\"c\">0.1 x</cc:ReflectanceSpectrum>", 35 },
        { "<cc:CustomIlluminant" CXF_NS "><cc:SPDList>1 0</cc:SPDList></cc:CustomIlluminant>", 37 },
    };
    for (const Case& c : cases) {
        std::string text = CXF_DECL + c.doc;
        int code = 0;
        // Skips the four characters of "<cc:" and stops at the first space, slash or closing
        // bracket. For "<cc:Tag Name" the end is at 7, and 7 - 4 = 3 characters give "Tag".
        std::string root = c.doc.substr(4, c.doc.find_first_of(" />", 1) - 4);
        if (root == "WavelengthRange")
            code = read<cc::WavelengthRange>(text).code;
        else if (root == "Tag")
            code = read<cc::Tag>(text).code;
        else if (root == "Observer")
            code = read<cc::Observer>(text).code;
        else if (root == "GeometryChoice")
            code = read<cc::GeometryChoice>(text).code;
        else if (root == "CustomSpectrum")
            code = read<cc::CustomSpectrum>(text).code;
        else if (root == "MeasurementSpec")
            code = read<cc::MeasurementSpec>(text).code;
        else if (root == "Device")
            code = read<cc::Device>(text).code;
        else if (root == "PrivateSpectrum")
            code = read<cc::PrivateSpectrum>(text).code;
        else if (root == "ReflectanceSpectrum")
            code = read<cc::ReflectanceSpectrum>(text).code;
        else if (root == "CustomIlluminant")
            code = read<cc::CustomIlluminant>(text).code;
        else
            FAIL() << root;
        EXPECT_EQ(code, c.code) << c.doc;
        // Compares two booleans, so a refusal by the validator matches whichever non-zero code the
        // model gave.
        EXPECT_EQ(schemaVerdict(text) == 0, c.code == 0) << c.doc;
    }
}

} // namespace
