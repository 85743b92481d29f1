// The 32-bit result of every SK_ function and of error callbacks; 0 is success. Its values live in
// the public interface.
#ifndef SKARNELL_UTILITIES_SKARNELLRESULT_H
#define SKARNELL_UTILITIES_SKARNELLRESULT_H

#include "skarnell/SK_Result.h"

#endif
