// One colour, two writers: the engine's CxF3 documents and these classes write the same
// coordinate texts for the same Lab, RGB and CMYK values, so the two cannot drift apart unseen.
#include "ModelTestSupport.h"

#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"

namespace {

// The texts of the child elements of the first element of that name, in order.
std::vector<std::string> coordinatesIn(const std::string& text, const std::string& element)
{
    std::vector<std::string> out;
    size_t start = text.find("<" + element + " ");
    size_t end = text.find("</" + element + ">", start);
    if (start == std::string::npos || end == std::string::npos)
        return out;
    const std::string inner = text.substr(start, end - start);
    for (size_t at = inner.find("<cc:", 1); at != std::string::npos; at = inner.find("<cc:", at + 1)) {
        size_t open = inner.find('>', at);
        size_t close = inner.find("</", open);
        if (open == std::string::npos || close == std::string::npos || inner.find('<', open) != close)
            continue;
        out.push_back(inner.substr(open + 1, close - open - 1));
    }
    return out;
}

std::string engineDocument(const std::vector<double>& coords, ZVColorSpace space)
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ZVColorRef color = ZVColorCreate(coords.data(), coords.size(), space, nullptr, &st);
    ZVUniStringRef group = ZVUniStringCreate("Standard");
    EXPECT_TRUE(ZVCxf3AddColors(stream, group, &color, 1, nullptr, nullptr, &st));
    const char* text = nullptr;
    const char* unused = nullptr;
    EXPECT_TRUE(ZVCxf3WriteStream(stream, &text, &unused, &st));
    std::string document = text ? text : "";
    ZVUniStringRelease(group);
    ZVColorRelease(color);
    ZVCxf3CloseStream(stream, &st);
    return document;
}

TEST(CxfTwoWriters, SameCoordinateTexts)
{
    cc::ColorCIELab lab;
    lab.set_ColorSpecification(L"c");
    lab.set_L(50.5);
    lab.set_A(10.25);
    lab.set_B(-20);
    const std::vector<std::string> labTexts = coordinatesIn(cxftest::write(lab), "cc:ColorCIELab");
    EXPECT_EQ(labTexts, (std::vector<std::string> { "50.5", "10.25", "-20" }));
    EXPECT_EQ(coordinatesIn(engineDocument({ 50.5, 10.25, -20 }, kZVColorSpaceLab), "cc:ColorCIELab"), labTexts);

    // The engine writes an RGB colour as a device cc:ColorRGB; its coordinates must read the same as
    // the sRGB value's and the device value's of these classes.
    cc::ColorSRGB srgb;
    srgb.set_ColorSpecification(L"c");
    srgb.set_R(255);
    srgb.set_G(128);
    srgb.set_B(0);
    const std::vector<std::string> rgbTexts = coordinatesIn(cxftest::write(srgb), "cc:ColorSRGB");
    EXPECT_EQ(rgbTexts, (std::vector<std::string> { "255", "128", "0" }));
    cc::ColorRGB device;
    device.set_ColorSpecification(L"c");
    device.set_R(255);
    device.set_G(128);
    device.set_B(0);
    EXPECT_EQ(coordinatesIn(cxftest::write(device), "cc:ColorRGB"), rgbTexts);
    EXPECT_EQ(coordinatesIn(engineDocument({ 255, 128, 0 }, kZVColorSpaceRGB), "cc:ColorRGB"), rgbTexts);

    cc::ColorCMYK cmyk;
    cmyk.set_ColorSpecification(L"c");
    cmyk.set_Cyan(10);
    cmyk.set_Magenta(20);
    cmyk.set_Yellow(30);
    cmyk.set_Black(40);
    const std::vector<std::string> cmykTexts = coordinatesIn(cxftest::write(cmyk), "cc:ColorCMYK");
    EXPECT_EQ(cmykTexts, (std::vector<std::string> { "10", "20", "30", "40" }));
    EXPECT_EQ(coordinatesIn(engineDocument({ 10, 20, 30, 40 }, kZVColorSpaceCMYK), "cc:ColorCMYK"), cmykTexts);
}

} // namespace
