// The 32-bit result of every SK_ function and of error callbacks; 0 is success.
#ifndef SKARNELL_UTILITIES_SKARNELLRESULT_H
#define SKARNELL_UTILITIES_SKARNELLRESULT_H

#include <cstdint>

enum SK_ResultType : std::int32_t {
    SK_SUCCESS = 0,
    SK_RESULT_INTERNAL = 1,
    SK_RESULT_NO_DEVICE = 2,
    SK_RESULT_COMMUNICATION = 3,
    SK_RESULT_RESOURCE = 4,
    SK_RESULT_DEVICE_BUSY = 5,
    SK_RESULT_BAD_PARAMETER = 13,
    SK_RESULT_DRIVER = 15,
    SK_RESULT_UNKNOWN = 16,
};

#endif
