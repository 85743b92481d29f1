// What the CxF3 wrapper's files share: owned streams, maps and parameters.
#ifndef VELQUOR_CXFWRAPPERSUPPORT_H
#define VELQUOR_CXFWRAPPERSUPPORT_H

#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLString.h"
#include "WrapperSupport.h"

namespace wrappers {

using PrinterParamsHandle = Owned<ZVProfilePrinterParamsRef, ZVProfilePrinterParamsRelease>;
using DisplayParamsHandle = Owned<ZVProfileDisplayParamsRef, ZVProfileDisplayParamsRelease>;
using ProfileParamsHandle = Owned<ZVProfileParamsRef, ZVProfileParamsRelease>;
using MapHandle = Owned<ZVNameValueMapRef, ZVNameValueMapRelease>;

struct StreamCloser {
    void operator()(ZVStreamHandle stream) const
    {
        KLStatus ignored = KL_SUCCESS;
        ZVCxf3CloseStream(stream, &ignored);
    }
};
using StreamHandle = std::unique_ptr<std::remove_pointer_t<ZVStreamHandle>, StreamCloser>;

// The engine's error text, empty for none.
inline QString errorTextOf(ZVUniStringRef text)
{
    return text ? QString::fromUtf8(ZVUniStringToUtf8(text)) : QString();
}

} // namespace wrappers

#endif
