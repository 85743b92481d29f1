/* The public header compiles as C, for hosts that are not C++. */
#include "skarnell/SK_API.h"

SK_ResultType (*const skarnellOpen)(unsigned int, SK_deviceHandleType*) = SK_OpenDevice;
