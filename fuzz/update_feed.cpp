// The update feed as it arrives from the network.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "Feed.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Duskwell::Release newest;
    QString failure;
    Duskwell::readNewestRelease(document, &newest, &failure);
    return 0;
}
