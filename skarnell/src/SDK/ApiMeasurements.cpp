// The SK functions that bring measurement results into the host's memory.
#include "SDK/ApiFrame.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"

using namespace Korvath::DeviceDriver::Skarnell::SDK;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;
namespace LowLevel = Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

// Starting size of the zeroed buffers for multi-colour and record replies. A record carries a
// 20,000-byte data block behind its texts, so this must stay well above that figure or fillRecord
// runs out of bytes.
constexpr std::size_t kReplyBuffer = 32768;

// Looked up afresh for each use, and only after selectHandle has succeeded, because the callers
// use the result without a null test. The returned shared_ptr holds the device until the call made
// on it ends.
std::shared_ptr<SkarnellDevice> activeDevice()
{
    return SkarnellDeviceManager::Instance()->ActiveDevice();
}

} // namespace

SK_ResultType SK_GetLab(SK_deviceHandleType handle, float labA[3], float labD65[3], SK_ApertureType* aperture)
{
    FrameOptions options;
    options.clearFirst = false; // a refused handle leaves the record of the last error alone
    return frame<SK_ResultType>(
        "SK_GetLab",
        [&](InterfaceLogger& logger) {
            addParameter(logger, "xLabA", labA, InterfaceLogger::Out, 3);
            addParameter(logger, "xLabD65", labD65, InterfaceLogger::Out, 3);
        },
        [&]() -> SK_ResultType {
            // Either failure gives SK_RESULT_BAD_HANDLE here, whereas the functions below pass on
            // selectHandle's own code when the selection fails.
            if (!handleInRange(handle) || selectHandle(handle) != SK_SUCCESS)
                return SK_RESULT_BAD_HANDLE;
            // With clearFirst off, the old error has to be cleared by hand, and only once the
            // handle is accepted.
            ErrorHandler::Instance()->ClearLastError();
            LowLevel::Lab3 a {};
            LowLevel::Lab3 d65 {};
            LowLevel::SK_ApertureType measured = 0;
            const SK_ResultType result = activeDevice()->GetLab(a, d65, measured);
            if (result != SK_SUCCESS)
                return result;
            // Tested after the measurement, so an instrument error is reported ahead of a null
            // pointer. The results wait in locals until then: either all three outputs are written
            // or none.
            if (!labA || !labD65 || !aperture)
                throwBadArgument("xLabA, xLabD65 and the aperture must not be null");
            std::copy(a.begin(), a.end(), labA);
            std::copy(d65.begin(), d65.end(), labD65);
            *aperture = static_cast<SK_ApertureType>(measured);
            return SK_SUCCESS;
        },
        options);
}

SK_ResultType SK_GetPreview(SK_deviceHandleType handle, unsigned char* buffer)
{
    return frame<SK_ResultType>("SK_GetPreview", [&]() -> SK_ResultType {
        const SK_ResultType selected = selectHandle(handle);
        if (selected != SK_SUCCESS)
            return selected;
        // The caller's buffer holds the largest preview reply.
        constexpr std::size_t kPreviewBytes = 64996;
        LowLevel::ByteVector bytes(kPreviewBytes, 0);
        const SK_ResultType result = activeDevice()->GetPreview(bytes);
        // A null buffer still runs the transfer and returns its result; only the copy is skipped.
        if (result == SK_SUCCESS && buffer)
            std::copy(bytes.begin(), bytes.end(), buffer);
        return result;
    });
}

SK_ResultType SK_GetMultiColorData(SK_deviceHandleType handle, unsigned int* count, sMultiColorData* entries)
{
    return frame<SK_ResultType>("SK_GetMultiColorData", [&]() -> SK_ResultType {
        LowLevel::ByteVector bytes(kReplyBuffer, 0);
        const SK_ResultType selected = selectHandle(handle);
        if (selected != SK_SUCCESS)
            return selected;
        const SK_ResultType result = activeDevice()->GetMultiColor(bytes);
        if (result != SK_SUCCESS)
            return result;
        if (!count)
            throwBadArgument("xCount must not be null");
        // The count works both ways: with room for 10 and 3 entries in the reply it leaves as 3,
        // with room for 2 it leaves as 2.
        return fillMultiColour(bytes.data(), bytes.size(), *count, entries);
    });
}

SK_ResultType SK_GetRecordData(SK_deviceHandleType handle, unsigned int index, sRecordData* record)
{
    return frame<SK_ResultType>(
        "SK_GetRecordData",
        [&](InterfaceLogger& logger) { addParameter(logger, "xIndex", index, InterfaceLogger::In); },
        [&]() -> SK_ResultType {
            LowLevel::ByteVector bytes(kReplyBuffer, 0);
            // The range test comes before the index test, so a call with both wrong gets
            // SK_RESULT_BAD_HANDLE. Index 65535 goes on to the device; 65536 is refused before the
            // handle is even selected.
            if (!handleInRange(handle))
                return SK_RESULT_BAD_HANDLE;
            // The instrument numbers records in 16 bits: a larger index would read another record.
            if (index > 0xFFFF)
                return SK_RESULT_NOT_SUPPORTED;
            const SK_ResultType selected = selectHandle(handle);
            if (selected != SK_SUCCESS)
                return selected;
            const SK_ResultType result = activeDevice()->GetRecordData(index, bytes);
            if (result != SK_SUCCESS)
                return result;
            if (!record)
                throwBadArgument("xRecord must not be null");
            // Fields are written as they are decoded, so a reply that ends early leaves the first
            // ones, such as RecordNumber, already changed.
            return fillRecord(bytes.data(), bytes.size(), *record);
        });
}
