// The colour-matching instrument TK40's plug-in on the skarnell driver: connection, calibration,
// measurement, the instrument's files, fandecks and stored measurements, and its own commands.
#ifndef DEVICEPLUGINS_TK40_TK40_H
#define DEVICEPLUGINS_TK40_TK40_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "DevicePlugins/Base/DevicePlugin.h"
#include "DevicePlugins/Base/RemoteObjectPerformer.h"
#include "skarnell/SK_API.h"

class tk40 : public ZevrinDevice::DevicePlugin {
public:
    tk40(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid);

    // Connection, calibration, attributes and instrument messages (tk40.cpp).
    Error sdkError2Error(int error) override;
    const char* sdkGetLastError() override;
    DevicePluginConnectResult connect() override;
    bool disconnect() override;
    Error calibrate() override;
    Error setMode(const string& mode) override;
    bool getPluginHandlesDisconnection() override;

    void setShouldHoldDeviceHandle(bool hold);
    bool getShouldHoldDeviceHandle();
    void updateDiskSpace();
    void updateDeltaEInDevice();
    void updateCalibrationInternallyAndPost();
    void previewModeChanged(bool on);
    void measuringChanged(bool on);

    static void __deviceMessageFunction(SK_DeviceMessage message, const char* text, uint32_t value, void* context);
    void deviceMessageFunction(SK_DeviceMessage message, uint32_t value);
    void messageCallback(SK_DeviceMessage message);

    // The driver's identifier names this process's hardware path: a case-insensitive prefix that
    // ends where the path ends or goes on with '/' or ':'.
    static bool identifierNamesPath(const char* identifier, const char* path);

    static const char* _stringMessage(int message);
    static const char* deviceModeToString(int mode);
    static int stringToDeviceMode(const std::string& name);
    static const char* apertureTypeToString(int aperture);
    static int stringToApertureType(const std::string& name);

    // Measurement (tk40Measurement.cpp).
    Error measure(ZevrinDevice::MutableMeasurementSet& set) override;
    bool wantsAdvancedMeasurements() override;
    void advancedMeasure(const ZevrinDevice::Command& command) override;
    void processMeasurementCallback();
    // A matched colour of the instrument's result as its "ColorInfo".
    static ZevrinDevice::ColorRepresentation colorInfoOf(const sMultiColorData& entry);
    // One stored record as its measurement (tk40StoredMeasurements.cpp).
    static ZevrinDevice::Measurement measurementOfRecord(const sRecordData& record);

    // Instrument files (tk40Files.cpp).
    SK_ResultType readFile(const char* name, ZevrinDevice::Data& data);
    SK_ResultType writeFile(const sFileMetaData& metadata, const ZevrinDevice::Data& data);
    SK_ResultType writeSyncImageFromBuffer();
    // The instrument's file name of a kind the plug-in writes; false for any other kind.
    static bool fileNameForKind(int kind, const std::string& sku, std::string& name);
    // "GetFiles": the listed records as dictionaries of strings (null when no array can be made).
    static ZVMutableArrayRef copyFileList(const sFileMetaData* records, int count);
    // "Upload": the record its arguments describe, every other byte zero.
    static void fillUploadMetaData(ZVDictionaryRef arguments, sFileMetaData& metadata);

    // The command dispatcher, sync, clock, reboot and colour-difference settings (tk40Commands.cpp).
    bool processCommand(const ZevrinDevice::Command& command, ZevrinDevice::MutableResponse& response) override;

protected:
    ~tk40() override;

private:
    // The stored-measurement commands (tk40StoredMeasurements.cpp). Both routers answer what
    // processCommand answers: false when the name is not theirs or the base is to answer 15.
    bool processMeasurementCommand(
        const std::string& name, const ZevrinDevice::Command& command, ZevrinDevice::MutableResponse& response);
    // The fandeck and file commands (tk40FileCommands.cpp).
    bool processFileCommand(
        const std::string& name, const ZevrinDevice::Command& command, ZevrinDevice::MutableResponse& response);
    // Answers a "Measure" with the instrument's last result (tk40Measurement.cpp).
    void answerWithLastResult(const ZevrinDevice::Command& command);
    // In a test build a record change off the main loop ends the process loudly.
    void checkOnMainLoop(const char* where) const;

    ZevrinDevice::Data* mSyncImage = nullptr;
    std::atomic<bool> mIgnoreServiceCalibration { false };
    std::atomic<bool> mSwallowCalibrationEvent { false };
    std::atomic<uint32_t> mDeviceHandle { 0 };
    bool mInSyncMode = false;
    ZevrinDevice::Command* mPendingMeasureCommand = nullptr;
    bool mShouldHoldDeviceHandle = false;
    std::recursive_mutex mHoldMutex;
    bool mMessageHandlerAdded = false;

    static char sLastError[4096];
};

class tk40MessageCallbackPerformer : public ZevrinDevice::RemoteObjectPerformer {
public:
    tk40MessageCallbackPerformer(tk40* plugin, SK_DeviceMessage message);

protected:
    ~tk40MessageCallbackPerformer() override;
    void perform() override;

private:
    tk40* mPlugin;
    SK_DeviceMessage mMessage;
};

#endif
