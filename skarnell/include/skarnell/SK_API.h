// The C interface of the skarnell instrument driver (libskarnell.so).
//
// Calls are not locked inside the library: the host serialises them (one call at a time, a call
// made from a device-message callback included).
//
// Buffers belong to the caller. A count argument of a record-filling call is the array's capacity
// on entry (ignored when the array is null) and the number of records filled on return. Text
// out-parameters are cut at 4,095 bytes plus the terminator (the host passes 4,096); text fields
// inside records at 259 bytes plus the terminator.
#ifndef SKARNELL_SK_API_H
#define SKARNELL_SK_API_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#endif

// The driver builds with hidden symbols; these stay visible (the library's version script decides
// what is exported).
#define SK_API __attribute__((visibility("default")))

#include "skarnell/SK_Result.h"

// A plain 32-bit number. It is also stored in sFileDescriptor, so its width is part of that
// record's layout.
typedef uint32_t SK_deviceHandleType;

SK_ENUM(SK_FileMode){
    eFileModeRead = 0,
    eFileModeWrite = 1,
};

// The aperture byte the instrument reports, zero-extended: 0 small, 1 medium, 2 automatic.
SK_ENUM(SK_ApertureType){
    eApertureSmall = 0,
    eApertureMedium = 1,
    eApertureAutomatic = 2,
};

// 8 means that the instrument runs its boot loader.
SK_ENUM(SK_DeviceMode){
    // The mode travels in other integer types: SK_GetDeviceMode fills an int and SK_SetDeviceMode
    // takes a uint16_t, so callers convert to and from these values.
    eDeviceModeUndefined = 0,
    eDeviceModeGeneral = 1,
    eDeviceModeBattery = 2,
    eDeviceModeSync = 3,
    eDeviceModeRemote = 4,
    eDeviceModeBootLoader = 8,
};

// Values 30 to 45 have no names: events 0x2210 + n arrive as 30 + 2n, 0x2220 + n as 31 + 2n.
SK_ENUM(SK_DeviceMessage){
    // The numbers have gaps (2, 5 and 8 among them), so they do not suit an array index. In the
    // formula above n runs from 0 to 7: event 0x2213 arrives as 36 and 0x2223 as 37. A receiver
    // has to expect values without an enumerator.
    eDeviceButtonPressed = 0,
    eDeviceButtonReleased = 1,
    eDeviceDisconnected = 3,
    eDeviceAttached = 4,
    eMeasurementStarted = 6,
    eMeasurementDataAvailable = 7,
    ePreviewOn = 9,
    ePreviewOff = 10,
    eEnterBootLoader = 11,
    eLeaveBootLoader = 12,
    eApertureChanged = 13,
    eDeviceModeChanged = 14,
    eCalibrationStarted = 15,
    eCalibrationFinished = 16,
    eCalibrationExpired = 17,
    eCalibrationFailed = 18,
    eDeviceNotCalibrated = 19,
    eAmbientLightDetected = 20,
    eWhiteTileNotOpen = 21,
    eMeasurementComplete = 22,
    eUnknownDeviceEvent = 99,
};

#ifdef __cplusplus
extern "C" {
#endif

// The text is valid only during the call.
typedef void (*DeviceMessageCallback)(SK_DeviceMessage message, const char* text, uint32_t value, void* context);
typedef void (*ErrorCallback)(const char* function, SK_ResultType result, const char* message, void* context);
// Unlike the two callbacks above, this one returns a result, and it gets the length through a
// pointer, so it can change the value.
typedef SK_ResultType (*FandeckInformationCallback)(unsigned char* bytes, uint64_t* length, void* context);

// 259 bytes of text plus the terminator. The record sizes and offsets asserted at the end of this
// header are built on this number, so a change here moves nearly every field.
#define SK_TEXT_FIELD 260

// Records in the caller's memory, laid out byte for byte as the host expects them.
#pragma pack(push, 1)
typedef struct sMultiColorData {
    // The members are all bytes, so the size is the plain sum: 6 + 260 + 260 + 1 = 527.
    unsigned char RawBytes[6];
    char DeviceFileID[SK_TEXT_FIELD];
    char ColorId[SK_TEXT_FIELD];
    unsigned char Flag;
} sMultiColorData;

typedef struct sFandeckSelection {
    char name[SK_TEXT_FIELD];
    bool enabled;
} sFandeckSelection;
#pragma pack(pop)

// Packing has ended, so this record and those after it have natural alignment, and the padding is
// part of the agreed layout. RecordNumber takes 2 bytes and 6 bytes of padding follow, which puts
// JulianDate at 8. Data ends at 1063 + 20000 = 21063, and one more byte rounds the size up to
// 21064.
typedef struct sRecordData {
    uint16_t RecordNumber;
    double JulianDate;
    unsigned char RawBytes[6];
    char DeviceFileID[SK_TEXT_FIELD];
    char ColorId[SK_TEXT_FIELD];
    char TenthText[SK_TEXT_FIELD];
    char SoundFile[SK_TEXT_FIELD];
    unsigned char Flag;
    // This block makes a single record about 21 KB large, which matters when records are placed on
    // a thread's stack. The record has no field for how many of these bytes are filled.
    unsigned char Data[20000];
} sRecordData;

// FileType and five text fields take 4 + 5 * 260 = 1304 bytes, a multiple of 8, so ByteLength
// follows without padding. FileURL ends at 1572 and the record is padded to 1576.
typedef struct sFileMetaData {
    int32_t FileType;
    char FileID[SK_TEXT_FIELD];
    char DeviceFileID[SK_TEXT_FIELD];
    char SKU[SK_TEXT_FIELD];
    char Description[SK_TEXT_FIELD];
    char VersionString[SK_TEXT_FIELD];
    int64_t ByteLength;
    char FileURL[SK_TEXT_FIELD];
} sFileMetaData;

// Ties the file calls together: read, write and close take this record and no device handle, so
// the caller keeps the one passed to SK_FileOpen until SK_FileClose. Seven four-byte members end
// at 28. MetaData needs 8-byte alignment and starts at 32, which gives 32 + 1576 = 1608.
typedef struct sFileDescriptor {
    int32_t Position;
    int32_t BlockSize;
    SK_FileMode Mode;
    char Extension[4];
    int32_t Kind;
    SK_deviceHandleType DeviceHandle;
    SK_ResultType Result;
    sFileMetaData MetaData;
} sFileDescriptor;

// The bool at 260 leaves the following texts at odd offsets, from 261 on. The last text ends at
// 2081, and 7 bytes of padding bring byteLength to 2088.
typedef struct sFandeckVersion {
    char name[SK_TEXT_FIELD];
    bool enabled;
    char version[SK_TEXT_FIELD];
    char text1[SK_TEXT_FIELD];
    char text2[SK_TEXT_FIELD];
    char text3[SK_TEXT_FIELD];
    char fileId[SK_TEXT_FIELD];
    char sku[SK_TEXT_FIELD];
    char fileUrl[SK_TEXT_FIELD];
    uint64_t byteLength;
} sFandeckVersion;

// The largest alignment here is 2, so 2 + 260 = 262 needs no padding and array entries lie 262
// bytes apart.
typedef struct sLanguage {
    uint16_t identifier;
    char name[SK_TEXT_FIELD];
} sLanguage;

// The fields take 7 bytes and the uint16_t rounds the size up to 8. The last byte is padding with
// no defined value, so compare clocks by field and not with memcmp.
typedef struct sDeviceClock {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} sDeviceClock;

typedef struct sDateTime {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
} sDateTime;

typedef struct sDeltaEData {
    float MatchPerformance;
    float PriorityOffset;
    float WeightL;
    float WeightC;
    float WeightH;
} sDeltaEData;

typedef struct sDiskSpace {
    int64_t total;
    int64_t used;
    int64_t free;
} sDiskSpace;

// Three bytes of padding follow each of the single-byte members: second lies at 4, third at 8, and
// the size is 12 instead of 6.
typedef struct sBatteryState {
    uint8_t first;
    uint32_t second;
    uint8_t third;
} sBatteryState;

// Connection, handlers, options and information.
SK_API SK_ResultType SK_AddErrorHandler(ErrorCallback callback, void* context);
// Removal names the function alone, so one function registered with two contexts cannot be told
// apart here.
SK_API SK_ResultType SK_RemoveErrorHandler(ErrorCallback callback);
SK_API SK_ResultType SK_AddDeviceMessageHandler(DeviceMessageCallback callback, void* context);
SK_API SK_ResultType SK_RemoveDeviceMessageHandler(DeviceMessageCallback callback);
// Returns the number itself. Among the C functions this is the one without an SK_ResultType, so 0
// means no devices and not success.
SK_API int SK_GetDeviceCount(void);
SK_API SK_ResultType SK_OpenDevice(unsigned int index, SK_deviceHandleType* handle);
SK_API SK_ResultType SK_CloseDevice(SK_deviceHandleType handle);
SK_API SK_ResultType SK_SetOption(const char* key, const char* value);
// No size is passed, so the buffer must have the full 4,096 bytes even when a short text is
// expected.
SK_API SK_ResultType SK_GetOption(const char* key, unsigned char* text);
SK_API SK_ResultType SK_GetInfo(SK_deviceHandleType handle, const char* key, unsigned char* text);
SK_API SK_ResultType SK_EnableDeviceInterrupt(SK_deviceHandleType handle, bool enable);
SK_API SK_ResultType SK_GetDeviceMode(SK_deviceHandleType handle, int* mode);

// Measurement results.
SK_API SK_ResultType SK_GetLab(SK_deviceHandleType handle, float labA[3], float labD65[3], SK_ApertureType* aperture);
SK_API SK_ResultType SK_GetPreview(SK_deviceHandleType handle, unsigned char* buffer);
// With room for 10 entries, set count to 10; if 4 are filled, it comes back as 4 and the other six
// hold no results. The counter's type differs between the list calls (unsigned int here, int for
// version records, unsigned short for languages), and a pointer to a narrower variable would let
// the call overwrite its neighbours.
SK_API SK_ResultType SK_GetMultiColorData(SK_deviceHandleType handle, unsigned int* count, sMultiColorData* entries);
SK_API SK_ResultType SK_GetRecordData(SK_deviceHandleType handle, unsigned int index, sRecordData* record);

// Instrument files.
SK_API SK_ResultType SK_FileOpen(SK_deviceHandleType handle, unsigned char* name, SK_FileMode mode,
    unsigned int* blockSize, sFileDescriptor* descriptor);
// The length goes in by pointer and may differ after the call, so a loop over blocks sets it again
// each time.
SK_API SK_ResultType SK_FileWrite(sFileDescriptor* descriptor, unsigned char* bytes, unsigned int* length);
SK_API SK_ResultType SK_FileRead(sFileDescriptor* descriptor, unsigned char* buffer, unsigned int* length);
SK_API SK_ResultType SK_FileClose(sFileDescriptor* descriptor);

// Fandecks.
SK_API SK_ResultType SK_GetSelectedFandeck(SK_deviceHandleType handle, unsigned int* count, sFandeckSelection* fandecks);
SK_API SK_ResultType SK_GetPreferredFandeck(SK_deviceHandleType handle, char* name);
SK_API SK_ResultType SK_EnableFandeck(SK_deviceHandleType handle, const unsigned char* fandeck, bool status);
SK_API SK_ResultType SK_SetPreferredFandeck(SK_deviceHandleType handle, const unsigned char* fandeck);
SK_API SK_ResultType SK_DeleteFandeck(SK_deviceHandleType handle, const unsigned char* fandeck, const char* fileId);
SK_API SK_ResultType SK_DeleteCSVFile(SK_deviceHandleType handle, const unsigned char* csvFile);

// Version information.
SK_API SK_ResultType SK_GetVersionInfo(SK_deviceHandleType handle, int* count, sFileMetaData* records);

// Instrument settings and maintenance.
SK_API SK_ResultType SK_GetLanguages(SK_deviceHandleType handle, unsigned short* count, sLanguage* languages);
SK_API SK_ResultType SK_SetLanguage(SK_deviceHandleType handle, unsigned short index);
SK_API SK_ResultType SK_GetClock(SK_deviceHandleType handle, sDeviceClock* clock);
SK_API SK_ResultType SK_SetClock(SK_deviceHandleType handle, sDeviceClock clock);
SK_API SK_ResultType SK_DeleteRecordData(SK_deviceHandleType handle, unsigned int index, bool all,
    unsigned short* remaining);
SK_API SK_ResultType SK_EnablePreview(SK_deviceHandleType handle, bool status);
SK_API SK_ResultType SK_TriggerMeasurement(SK_deviceHandleType handle, SK_ApertureType aperture);
SK_API SK_ResultType SK_EnableRefresh(SK_deviceHandleType handle, bool status);
SK_API SK_ResultType SK_Reboot(unsigned int deviceHandle);
SK_API SK_ResultType SK_SetDeviceMode(SK_deviceHandleType deviceHandle, uint16_t mode);
// The aperture appears in three types: int here, uint16_t in SK_SetAperture and SK_ApertureType in
// SK_TriggerMeasurement.
SK_API SK_ResultType SK_GetAperture(SK_deviceHandleType deviceHandle, int* aperture);
SK_API SK_ResultType SK_SetAperture(SK_deviceHandleType deviceHandle, uint16_t aperture);
SK_API SK_ResultType SK_GetDeltaE(SK_deviceHandleType deviceHandle, sDeltaEData* settings);
SK_API SK_ResultType SK_SetDeltaE(SK_deviceHandleType deviceHandle, sDeltaEData settings);
SK_API SK_ResultType SK_GetCalibrationStatus(SK_deviceHandleType deviceHandle, bool* calibrated);
SK_API SK_ResultType SK_CalibrateDevice(SK_deviceHandleType deviceHandle);
SK_API SK_ResultType SK_DisplayImage(SK_deviceHandleType deviceHandle, const unsigned char* image);
// A long has 8 bytes on 64-bit Linux, so the address of an int is not enough here.
SK_API SK_ResultType SK_GetTimeToCalibrate(SK_deviceHandleType deviceHandle, long* time);
SK_API SK_ResultType SK_GetDiskSpace(SK_deviceHandleType deviceHandle, sDiskSpace* space);
SK_API SK_ResultType SK_GetBatteryState(SK_deviceHandleType deviceHandle, sBatteryState* state);

#ifdef __cplusplus
} // extern "C"

// Exported under their type-decorated names.
SK_API SK_ResultType SK_IsConnected();
// Outside the C block the parameter types are part of the symbol name. Changing one of them
// changes the name, and hosts that look up the old one no longer find it.
SK_API SK_ResultType SK_ReadFandeckInformation(unsigned int handle, FandeckInformationCallback callback, void* context);

// These checks stand in the C++ branch, so a C compiler does not see them. A field that is added,
// resized or moved stops the build here instead of shifting data in the host's memory.
static_assert(sizeof(sMultiColorData) == 527, "multi-colour entry");
static_assert(sizeof(sFandeckSelection) == 261, "fandeck selection");
static_assert(sizeof(sRecordData) == 21064 && offsetof(sRecordData, JulianDate) == 8
        && offsetof(sRecordData, RawBytes) == 16 && offsetof(sRecordData, DeviceFileID) == 22
        && offsetof(sRecordData, SoundFile) == 802 && offsetof(sRecordData, Flag) == 1062
        && offsetof(sRecordData, Data) == 1063,
    "record data");
static_assert(sizeof(sFileMetaData) == 1576 && offsetof(sFileMetaData, FileID) == 4
        && offsetof(sFileMetaData, VersionString) == 1044 && offsetof(sFileMetaData, ByteLength) == 1304
        && offsetof(sFileMetaData, FileURL) == 1312,
    "file metadata");
static_assert(sizeof(sFileDescriptor) == 1608 && offsetof(sFileDescriptor, Extension) == 12
        && offsetof(sFileDescriptor, Kind) == 16 && offsetof(sFileDescriptor, DeviceHandle) == 20
        && offsetof(sFileDescriptor, Result) == 24 && offsetof(sFileDescriptor, MetaData) == 32,
    "file descriptor");
static_assert(sizeof(sFandeckVersion) == 2096 && offsetof(sFandeckVersion, version) == 261
        && offsetof(sFandeckVersion, fileId) == 1301 && offsetof(sFandeckVersion, fileUrl) == 1821
        && offsetof(sFandeckVersion, byteLength) == 2088,
    "fandeck version");
static_assert(sizeof(sLanguage) == 262 && offsetof(sLanguage, name) == 2, "language");
static_assert(sizeof(sDeviceClock) == 8 && offsetof(sDeviceClock, second) == 6, "device clock");
static_assert(sizeof(sDateTime) == 24, "date and time");
static_assert(sizeof(sDeltaEData) == 20, "colour-difference settings");
static_assert(sizeof(sDiskSpace) == 24, "disk space");
static_assert(sizeof(sBatteryState) == 12 && offsetof(sBatteryState, second) == 4
        && offsetof(sBatteryState, third) == 8,
    "battery state");
#endif

#endif
