// This library is built with hidden symbols, so that its registry storage has exactly one owner
// in the process; what its users may call is marked here.
#ifndef VELQUOR_LINKEREXPORT_H
#define VELQUOR_LINKEREXPORT_H

#define VELQUOR_LINKER_EXPORT __attribute__((visibility("default")))

#endif
