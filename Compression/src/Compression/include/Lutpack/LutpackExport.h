// What leaves libLutpack: the C interface, the core functions and the classes whose virtual tables
// and type information cross to its callers. Lutpack.map lists the same names.
#pragma once

#define LUTPACK_EXPORT __attribute__((visibility("default")))
