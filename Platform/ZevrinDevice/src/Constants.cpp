// The framework's string constants, made from the one list in the public header.
#include "ZevrinDevice/ZVDeviceConstants.h"

#define ZV_DEFINE_STRING_CONSTANT(name, text) const ZVStringRef name = ZVConstStringCreateWithCString(text);
ZV_DEVICE_STRING_CONSTANTS(ZV_DEFINE_STRING_CONSTANT)
#undef ZV_DEFINE_STRING_CONSTANT
