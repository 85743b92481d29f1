// Where the engine's lines go: why a file was refused and the like. Standard error unless the
// program gives a sink, so that a program that keeps a log keeps these lines in it.
#ifndef KALEON_KLLOG_H
#define KALEON_KLLOG_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Called with each line, without its line end, on the thread of the call that says it.
typedef void (*KLLogSink)(void* context, const char* line);
// The engine's lines go to sink from now on; null puts them back on standard error.
KL_API void KLLogSetSink(KLLogSink sink, void* context);

#ifdef __cplusplus
}
#endif

#endif
