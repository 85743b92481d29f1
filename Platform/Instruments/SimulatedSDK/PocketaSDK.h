/* The entry-level instrument family's SDK (libPocketaSDK.so). */
#ifndef POCKETA_SDK_H
#define POCKETA_SDK_H
#define STUDIO_SDK(name) POCKETA_##name
#define STUDIO_SDK_INDEX int64_t
#include "StudioSDK.h"
#undef STUDIO_SDK
#undef STUDIO_SDK_INDEX
#endif
