/* The public header compiles as C, for hosts that are not C++, with the same record layout. */
#include "skarnell/SK_API.h"

_Static_assert(sizeof(sFileDescriptor) == 1608, "file descriptor");
_Static_assert(sizeof(sFileMetaData) == 1576, "file metadata");
_Static_assert(sizeof(sRecordData) == 21064, "record data");
_Static_assert(sizeof(sMultiColorData) == 527, "multi-colour entry");
_Static_assert(sizeof(SK_ResultType) == 4 && sizeof(SK_DeviceMessage) == 4, "32-bit enumerations");

typedef SK_ResultType (*OpenDeviceFunction)(unsigned int, SK_deviceHandleType*);
