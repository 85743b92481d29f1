// The library as the tk40 plug-in drives it: loaded with dlopen, the SK names resolved by name, the
// simulated instrument behind VELQUOR_SIMULATION=1 (one descriptor in the daemon's hardware folder).
#include "LowLevel/Simulation/SimulatedTk40.h"
#include "skarnell/SK_API.h"

#include <ZevrinDevice/ZVHardware.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The names the plug-in resolves.
const char* const kPlainNames[] = { "SK_AddErrorHandler", "SK_RemoveErrorHandler", "SK_AddDeviceMessageHandler",
    "SK_RemoveDeviceMessageHandler", "SK_GetDeviceCount", "SK_OpenDevice", "SK_CloseDevice", "SK_SetOption",
    "SK_GetOption", "SK_GetInfo", "SK_EnableDeviceInterrupt", "SK_GetDeviceMode", "SK_GetLab", "SK_GetPreview",
    "SK_GetMultiColorData", "SK_GetRecordData", "SK_FileOpen", "SK_FileWrite", "SK_FileRead", "SK_FileClose",
    "SK_GetSelectedFandeck", "SK_GetPreferredFandeck", "SK_EnableFandeck", "SK_SetPreferredFandeck",
    "SK_DeleteFandeck", "SK_DeleteCSVFile", "SK_GetVersionInfo", "SK_GetLanguages", "SK_SetLanguage", "SK_GetClock",
    "SK_SetClock", "SK_DeleteRecordData", "SK_EnablePreview", "SK_TriggerMeasurement", "SK_EnableRefresh",
    "SK_Reboot", "SK_SetDeviceMode", "SK_GetAperture", "SK_SetAperture", "SK_GetDeltaE", "SK_SetDeltaE",
    "SK_GetCalibrationStatus", "SK_CalibrateDevice", "SK_DisplayImage", "SK_GetTimeToCalibrate", "SK_GetDiskSpace",
    "SK_GetBatteryState" };
// These two are exported as C++ functions, so dlsym finds them under their mangled names. In
// "_Z14SK_IsConnectedv", 14 is the length of the name and the final v means no parameters.
// Changing a parameter type changes the string, and the lookup then fails.
const char* const kDecoratedNames[]
    = { "_Z14SK_IsConnectedv", "_Z25SK_ReadFandeckInformationjPF13SK_ResultTypePhPmPvES2_" };

// The functions this test drives; those of the library's other half are looked up, not required.
const std::set<std::string> kDriven = { "SK_GetDeviceCount", "SK_OpenDevice", "SK_CloseDevice", "SK_SetOption",
    "SK_GetOption", "SK_GetInfo", "SK_GetDeviceMode", "SK_AddErrorHandler", "SK_RemoveErrorHandler" };

// Holds the dlopen handle for one test and unloads the library on destruction, so function
// pointers taken from it must not be called afterwards. RTLD_NOW makes unresolved functions show
// up as a failed load instead of at the first call, and RTLD_LOCAL keeps the library's symbols out
// of the lookups of libraries loaded later.
class Library {
public:
    Library()
        : mHandle(::dlopen(SKARNELL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        if (mHandle)
            ::dlclose(mHandle);
    }
    bool loaded() const { return mHandle != nullptr; }
    // Gives null for a name the library doesn't export. Check loaded() first: on Linux a null
    // handle makes dlsym search the program's own global symbols instead.
    template <typename F> F resolve(const char* name) const { return reinterpret_cast<F>(::dlsym(mHandle, name)); }

private:
    void* mHandle;
};

// Looks the functions up once, at construction. The signatures are written out by hand and dlsym
// returns an untyped address, so the compiler can't notice a difference from the library; they
// have to be kept in step with the public header. An entry stays null when its name isn't
// exported, and the Library must outlive this object.
struct Api {
    explicit Api(const Library& library)
        : GetDeviceCount(library.resolve<int (*)()>("SK_GetDeviceCount"))
        , OpenDevice(library.resolve<SK_ResultType (*)(unsigned, SK_deviceHandleType*)>("SK_OpenDevice"))
        , CloseDevice(library.resolve<SK_ResultType (*)(SK_deviceHandleType)>("SK_CloseDevice"))
        , SetOption(library.resolve<SK_ResultType (*)(const char*, const char*)>("SK_SetOption"))
        , GetOption(library.resolve<SK_ResultType (*)(const char*, unsigned char*)>("SK_GetOption"))
        , GetInfo(library.resolve<SK_ResultType (*)(SK_deviceHandleType, const char*, unsigned char*)>("SK_GetInfo"))
        , GetLab(library.resolve<SK_ResultType (*)(SK_deviceHandleType, float*, float*, SK_ApertureType*)>("SK_GetLab"))
    {
    }
    // The result code is dropped and the buffer starts zeroed, so a call that writes nothing
    // yields an empty string. GetOption is given no length, so the text has to fit in 4096 bytes.
    std::string option(const char* key) const
    {
        unsigned char text[4096] = {};
        GetOption(key, text);
        return reinterpret_cast<const char*>(text);
    }
    int (*GetDeviceCount)();
    SK_ResultType (*OpenDevice)(unsigned, SK_deviceHandleType*);
    SK_ResultType (*CloseDevice)(SK_deviceHandleType);
    SK_ResultType (*SetOption)(const char*, const char*);
    SK_ResultType (*GetOption)(const char*, unsigned char*);
    SK_ResultType (*GetInfo)(SK_deviceHandleType, const char*, unsigned char*);
    SK_ResultType (*GetLab)(SK_deviceHandleType, float*, float*, SK_ApertureType*);
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        // Zeroed first, so fields that aren't set below have a defined value when the descriptor
        // is written.
        ZVHardwareDescriptor descriptor {};
        descriptor.vendor = static_cast<int>(Korvath::DeviceDriver::Skarnell::LowLevel::kSkarnellVendorId);
        descriptor.product = static_cast<int>(Korvath::DeviceDriver::Skarnell::LowLevel::kSkarnellProductId);
        std::snprintf(descriptor.deviceClass, sizeof descriptor.deviceClass, "USB");
        std::snprintf(descriptor.name, sizeof descriptor.name, "TK40");
        std::snprintf(descriptor.path, sizeof descriptor.path, "%s", kPath);
        // A failure here is fatal, so the test body doesn't run without its simulated instrument.
        ASSERT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "tk40-host"));
    }
    // Runs after a failed assertion in the test body too, so the descriptor isn't left for the
    // next test. The name must match the one used in SetUp.
    void TearDown() override { ZVHardwareDescriptorRemove("tk40-host"); }

    // Identifies the simulated instrument in its descriptor, and also names its store folder, from
    // which the expected serial number is worked out.
    static constexpr const char* kPath = "3-1";
};

TEST_F(HostTest, EveryNameResolves)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << ::dlerror();
    for (const char* name : kPlainNames) {
        void* symbol = library.resolve<void*>(name);
        // Names in kDriven must resolve; for the others an absent symbol is just printed. A
        // function that a test starts to call without a null check belongs in kDriven.
        if (kDriven.count(name))
            EXPECT_NE(symbol, nullptr) << name;
        else if (!symbol)
            std::printf("not in this build yet: %s\n", name);
    }
    for (const char* name : kDecoratedNames)
        EXPECT_NE(library.resolve<void*>(name), nullptr) << name;
    // This name must stay unexported, so adding it to the library makes the test fail.
    EXPECT_EQ(library.resolve<void*>("SK_GetFandeckVersion"), nullptr);
}

TEST_F(HostTest, DrivenAsThePlugInDrivesIt)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << ::dlerror();
    const Api api(library);
    auto isConnected = library.resolve<SK_ResultType (*)()>("_Z14SK_IsConnectedv");

    // The one instrument is the descriptor written by SetUp, counted before anything is opened.
    EXPECT_EQ(api.GetDeviceCount(), 1);
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(api.OpenDevice(0, &handle), SK_SUCCESS);
    // Device indexes start at 0 but handles at 1: opening index 0 gives handle 1.
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(api.option("DeviceType"), "Skarnell");
    EXPECT_EQ(isConnected(), SK_SUCCESS);
    // Preset to 5, so that the 0 found afterwards proves that a refused open overwrites the
    // caller's handle.
    SK_deviceHandleType second = 5;
    EXPECT_EQ(api.OpenDevice(0, &second), SK_RESULT_HANDLE_IN_USE);
    EXPECT_EQ(second, 0u);

    // The serial the simulated instrument at that path reports.
    const std::string store = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Velquor/SimulatedStore/" + kPath;
    // A second simulated instrument with the same path and store folder must have the same serial
    // number, so the expected text is computed instead of being written into the test.
    const Korvath::DeviceDriver::Skarnell::LowLevel::SimulatedTk40 same(kPath, store);
    unsigned char text[4096] = {};
    EXPECT_EQ(api.GetInfo(1, "SerialNumber", text), SK_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)), same.SerialNumber());

    // 0 lies just below the first handle and 11 was never given out here; both must be refused
    // while handle 1 is open.
    for (SK_deviceHandleType bad : { 0u, 11u }) {
        EXPECT_EQ(api.GetInfo(bad, "ChipId", text), SK_RESULT_BAD_HANDLE) << bad;
        // SK_GetLab isn't among the required names, so its pointer may be null and the check is
        // then left out.
        if (api.GetLab) {
            float a[3] = {};
            float d65[3] = {};
            SK_ApertureType aperture {};
            EXPECT_EQ(api.GetLab(bad, a, d65, &aperture), SK_RESULT_BAD_HANDLE) << bad;
        }
    }
    // Closing an invalid handle has its own result code, different from the one the reading
    // functions return.
    EXPECT_EQ(api.CloseDevice(0), SK_RESULT_CLOSE_BAD_HANDLE);
    EXPECT_EQ(api.CloseDevice(1), SK_SUCCESS);
    // After the close the instrument can be opened again. The test doesn't assume which handle it
    // gets now, so the last close uses the returned value.
    EXPECT_EQ(api.OpenDevice(0, &handle), SK_SUCCESS);
    // SetOption takes no handle. The reset is done with the instrument open, and its handle must
    // still close normally afterwards.
    EXPECT_EQ(api.SetOption("Reset", "All"), SK_SUCCESS);
    EXPECT_EQ(api.CloseDevice(handle), SK_SUCCESS);
}

} // namespace
