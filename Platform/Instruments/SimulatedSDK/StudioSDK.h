/* The C interface of the studio instrument makers' SDKs, one header per SDK: the including header
 * defines STUDIO_SDK(name) (the prefixed function name) and STUDIO_SDK_INDEX (the sample index type). */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int STUDIO_SDK(DeviceMessage);
/* kind 0: the button was pressed; kind 2: the sensor position changed. */
typedef void (*STUDIO_SDK(DeviceMessageHandler))(STUDIO_SDK(DeviceMessage) kind, const char* text, void* context);

int STUDIO_SDK(IsConnected)(void);
const char* STUDIO_SDK(GetOption)(const char* option);
int STUDIO_SDK(SetOption)(const char* option, const char* value);
int STUDIO_SDK(AddDeviceMessageHandler)(STUDIO_SDK(DeviceMessageHandler) handler, void* context);
int STUDIO_SDK(RemoveDeviceMessageHandler)(STUDIO_SDK(DeviceMessageHandler) handler);
int STUDIO_SDK(Calibrate)(void);
int STUDIO_SDK(TriggerMeasurement)(void);
STUDIO_SDK_INDEX STUDIO_SDK(GetNumberOfAvailableSamples)(void);
int STUDIO_SDK(GetSpectrum)(float spectrum[36], STUDIO_SDK_INDEX index);
int STUDIO_SDK(GetTriStimulus)(float values[3], STUDIO_SDK_INDEX index);
int STUDIO_SDK(GetSensorPosition)(void);

#ifdef __cplusplus
}
#endif
