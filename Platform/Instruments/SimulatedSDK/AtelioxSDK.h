/* The studio instrument's SDK (libAtelioxSDK.so). */
#ifndef ATELIOX_SDK_H
#define ATELIOX_SDK_H
#define STUDIO_SDK(name) ATELIOX_##name
#define STUDIO_SDK_INDEX int32_t
#include "StudioSDK.h"
#undef STUDIO_SDK
#undef STUDIO_SDK_INDEX
#endif
