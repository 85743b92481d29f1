/*
 * Serialises a profile to memory with LittleCMS, then writes the bytes to a pending file that is
 * committed over the path. The chain of steps ends at the first failure, so commit runs only after
 * a full write and a go-ahead from keepGoing.
 */
#include "ProfileSave.h"

#include <cerrno>

#include "FileSave/FileSave.h"

namespace kaleon {

KLStatus writeFileReplacing(
    const std::string& path, const std::vector<char>& bytes, const std::function<bool()>& keepGoing)
{
    KLStatus status = KL_SUCCESS;
    int why = 0;
    {
        filesave::PendingFile file(path);
        if (!file.open())
            status = KL_FILE_CREATE_ERROR;
        else if (!file.write(bytes.data(), bytes.size()))
            status = KL_FILE_WRITE_ERROR;
        else if (keepGoing && !keepGoing())
            status = KL_STOPPED;
        else if (!file.commit(filesave::replacementMode(path)))
            status = KL_FILE_WRITE_ERROR;
        // Read before the brace destroys file, which holds the error.
        why = file.error();
    }
    // Set after the unfinished file is gone, so that its removal cannot change it.
    if (status == KL_FILE_CREATE_ERROR || status == KL_FILE_WRITE_ERROR)
        errno = why;
    return status;
}

KLStatus saveProfileReplacing(cmsHPROFILE profile, const std::string& path, const std::function<bool()>& keepGoing)
{
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed.
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return KL_ICC_ERROR;
    std::vector<char> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return KL_ICC_ERROR;
    bytes.resize(size);
    return writeFileReplacing(path, bytes, keepGoing);
}

} // namespace kaleon
