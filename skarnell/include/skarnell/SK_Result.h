// The result of every SK_ function, 0 for success; part of SK_API.h, and on its own the driver's
// result type inside.
#ifndef SKARNELL_SK_RESULT_H
#define SKARNELL_SK_RESULT_H

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdint.h>
#endif

// A 32-bit enumeration that a C caller sees as int32_t.
#ifdef __cplusplus
#define SK_ENUM(name) enum name : std::int32_t
#else
#define SK_ENUM(name)                                                                                        \
    typedef int32_t name;                                                                                    \
    enum name##_values
#endif

SK_ENUM(SK_ResultType){
    SK_SUCCESS = 0,
    SK_RESULT_INTERNAL = 1,
    SK_RESULT_NO_DEVICE = 2,
    SK_RESULT_COMMUNICATION = 3,
    SK_RESULT_RESOURCE = 4,
    SK_RESULT_DEVICE_BUSY = 5,
    SK_RESULT_BAD_PARAMETER = 13,
    SK_RESULT_DRIVER = 15,
    SK_RESULT_UNKNOWN = 16,
    SK_RESULT_NOT_SUPPORTED = 38,
    SK_RESULT_CLOSE_BAD_HANDLE = 39,
    SK_RESULT_NOT_IDENTIFIED = 40,
    SK_RESULT_OPEN_FAILED = 43,
    SK_RESULT_HANDLE_IN_USE = 4000,
    SK_RESULT_BAD_HANDLE = 4001,
    SK_RESULT_BAD_TEXT = 4002,
};

#endif
