// The coder inside the framework, for the transports.
#ifndef ZEVRINDEVICE_CODER_H
#define ZEVRINDEVICE_CODER_H

#include <vector>

#include "Object.h"

namespace zevrin {

// False, with one log line and out empty, when root cannot be encoded.
bool encodeValue(const Object* root, std::vector<unsigned char>& out);
// Null, with one log line, for bytes that are not an encoding.
Ref<> decodeValue(const unsigned char* bytes, size_t length);

} // namespace zevrin

#endif
