#include "Lutpack/Exception.h"

namespace compression {

// Out of line, so the virtual table and the type information are made here and nowhere else.
Exception::~Exception() = default;

} // namespace compression
