// The member headers of an update archive as it arrives from the network.
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "TarMembers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer archive(&bytes);
    archive.open(QIODevice::ReadOnly);
    QString failure;
    Duskwell::archiveHoldsOnlyPlainMembers(archive, &failure);
    return 0;
}
