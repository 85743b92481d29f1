// A byte blob of the framework: command data to send, or the coded data a response carries.
#ifndef ZEVRINDEVICESDK_DATA_H
#define ZEVRINDEVICESDK_DATA_H

#include <map>
#include <string>
#include <vector>

#include "Type.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVData.h"
#include "ZevrinDevice/ZVDictionary.h"

namespace ZevrinDevice {

class Data : public Type {
public:
    Data(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }

    static Data dataWithBytes(const void* bytes, ZVIndex length)
    {
        ZVDataRef data = ZVDataCreateWithBytes(bytes, length);
        if (!data)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return Data(data, true);
    }

    // The coded array of dictionaries as string maps, in array order; entries that are not text are
    // left out of their map.
    std::vector<std::map<std::string, std::string>> arrayFromData() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const detail::Owned<ZVTypeRef> decoded(ZVCoderCopyDecodedObjectFromData(detail::as<ZVDataRef>(typeRef())));
        if (!decoded || !ZVDynamicCastHelper(decoded.get(), "ZVArrayRef"))
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        const ZVArrayRef array = detail::as<ZVArrayRef>(decoded.get());
        std::vector<std::map<std::string, std::string>> result;
        const ZVIndex count = ZVArrayGetCount(array);
        for (ZVIndex i = 0; i < count; ++i) {
            const ZVTypeRef element = ZVDynamicCastHelper(ZVArrayGetValueAtIndex(array, i), "ZVDictionaryRef");
            if (!element)
                throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
            result.push_back(detail::stringEntries(detail::as<ZVDictionaryRef>(element)));
        }
        return result;
    }
};

} // namespace ZevrinDevice

#endif
