// A sink that keeps what a simulated instrument posts, and readers of the measurements.
#pragma once

#include "Instruments/SimulatedFamilies.h"
#include "Instruments/SimulatorVocabulary.h"
#include "ZevrinDevice/ZVString.h"
#include "ZevrinDevice/ZVTesting.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

struct RecordingSink : Instruments::InstrumentSink {
    struct Post {
        enum Kind { Status, Close, Response } kind;
        Instruments::SimDeviceRecord record;
        std::string path;
        Instruments::SimResponse response;
    };
    std::vector<Post> posts;
    int pumps = 0;

    void postStatus(const Instruments::SimDeviceRecord& record) override
    {
        posts.push_back({ Post::Status, record, record.path, {} });
    }
    void postClose(const std::string& path) override { posts.push_back({ Post::Close, {}, path, {} }); }
    void postResponse(const Instruments::SimResponse& response) override
    {
        posts.push_back({ Post::Response, {}, response.command.devicePath, response });
    }
    void pump() override { ++pumps; }

    std::vector<Instruments::SimResponse> responses() const
    {
        std::vector<Instruments::SimResponse> out;
        for (const Post& p : posts)
            if (p.kind == Post::Response)
                out.push_back(p.response);
        return out;
    }
    std::vector<Instruments::SimDeviceRecord> statuses() const
    {
        std::vector<Instruments::SimDeviceRecord> out;
        for (const Post& p : posts)
            if (p.kind == Post::Status)
                out.push_back(p.record);
        return out;
    }
    void clear() { posts.clear(); }
};

inline Instruments::SimCommand command(const std::string& name, const std::string& path,
    Instruments::SimArguments arguments = {}, const std::string& sender = "program-1")
{
    Instruments::SimCommand c;
    c.name = name;
    c.devicePath = path;
    c.arguments = std::move(arguments);
    c.sender = sender;
    return c;
}

inline ZVMeasurementRef measurementAt(const Instruments::SimResponse& response, long index)
{
    return response.measurements ? ZVMeasurementSetGetMeasurementAtIndex(response.measurements->get(), index) : nullptr;
}

inline std::string modeOf(ZVMeasurementRef m)
{
    return m ? ZVStringGetCString(ZVMeasurementGetMode(m)) : std::string();
}

// The colours of a measurement as (space, illumination or other attribute) pairs.
inline std::vector<std::string> spacesOf(ZVMeasurementRef m)
{
    std::vector<std::string> out;
    for (long i = 0; m && i < ZVMeasurementGetColorCount(m); ++i)
        out.push_back(ZVStringGetCString(ZVMeasurementColorGetColorSpace(ZVMeasurementGetColorAtIndex(m, i))));
    return out;
}

inline std::string attributeOf(ZVMeasurementRef m, long colour, const char* key)
{
    ZVMeasurementColorRef c = m ? ZVMeasurementGetColorAtIndex(m, colour) : nullptr;
    ZVTypeRef v = c ? ZVMeasurementColorGetAttribute(c, ZVConstStringCreateWithCString(key)) : nullptr;
    ZVStringRef s = static_cast<ZVStringRef>(ZVDynamicCastHelper(v, "ZVStringRef"));
    return s ? ZVStringGetCString(s) : std::string();
}

inline std::vector<double> valuesOf(ZVMeasurementRef m, long colour)
{
    ZVMeasurementColorRef c = m ? ZVMeasurementGetColorAtIndex(m, colour) : nullptr;
    std::vector<double> out(c ? static_cast<size_t>(ZVMeasurementColorGetNumberOfValues(c)) : 0);
    if (c)
        ZVMeasurementColorGetDoubleValues(c, out.data(), static_cast<ZVIndex>(out.size()));
    return out;
}

// A scene with one display (the program's sRGB profile, 120 cd/m2) and one CMYK chart of two rows.
inline Instruments::Scene testScene()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& d = scene.displayForUpdate(0);
    d.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
    d.luminance = 120;
    d.shown = { 1, 1, 1 };
    scene.ambient.illuminance = 480;
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart chart;
    chart.name = "chart";
    chart.colorSpace = "CMYK";
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            chart.patches.push_back({ 1, row, column, { column * 25.0, row * 50.0, 0, 0 } });
    scene.placeChart(chart);
    return scene;
}

// Checks that every framework object the test made is released.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        warmUp();
        m_live = ZVTestGetLiveObjectCount();
    }
    void TearDown() override
    {
        sink.clear();
        instruments.clear();
        EXPECT_EQ(ZVTestGetLiveObjectCount(), m_live);
    }
    template <typename T, typename... A> T& make(const std::string& path, A&&... extra)
    {
        auto made = std::make_unique<T>(path, &sink, std::forward<A>(extra)...);
        T& kept = *made;
        made->useScene(testScene());
        instruments.push_back(std::move(made));
        return kept;
    }
    RecordingSink sink;
    std::vector<std::unique_ptr<Instruments::SimulatedInstrument>> instruments;

private:
    // The framework keeps the constant strings of keys and names for the process: made once here,
    // so that the count compares like with like.
    static void warmUp()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        namespace V = Instruments::Vocabulary;
        RecordingSink quiet;
        Instruments::SimulatedSpectrel spectrel("/warm/1", &quiet);
        spectrel.useScene(testScene());
        spectrel.plug();
        spectrel.setCalibrationStatus(1);
        for (const char* mode : { V::kModeSpotReflectanceDual, V::kModeSpotEmission, V::kModeSpotAmbientLight }) {
            spectrel.setMode(mode);
            spectrel.handleCommand(command(V::kMeasure, "/warm/1"));
        }
        Instruments::SimulatedSheetra sheetra("/warm/2", &quiet);
        sheetra.useScene(testScene());
        sheetra.plug();
        sheetra.insertChart("chart");
        sheetra.handleCommand(command(V::kMeasure, "/warm/2"));
        Instruments::SimulatedRailvo railvo("/warm/3", &quiet);
        railvo.useScene(testScene());
        railvo.plug();
        railvo.setCalibrationStatus(1);
        railvo.pressMeasureButton();
    }
    long m_live = 0;
};
