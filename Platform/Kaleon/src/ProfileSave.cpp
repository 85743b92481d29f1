#include "ProfileSave.h"

#include "FileSave/FileSave.h"

namespace kaleon {

KLStatus writeFileReplacing(
    const std::string& path, const std::vector<char>& bytes, const std::function<bool()>& keepGoing)
{
    filesave::PendingFile file(path);
    if (!file.open())
        return KL_FILE_CREATE_ERROR;
    if (!file.write(bytes.data(), bytes.size()))
        return KL_FILE_WRITE_ERROR;
    if (keepGoing && !keepGoing())
        return KL_STOPPED;
    return file.commit(filesave::replacementMode(path)) ? KL_SUCCESS : KL_FILE_WRITE_ERROR;
}

KLStatus saveProfileReplacing(cmsHPROFILE profile, const std::string& path, const std::function<bool()>& keepGoing)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return KL_ICC_ERROR;
    std::vector<char> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return KL_ICC_ERROR;
    bytes.resize(size);
    return writeFileReplacing(path, bytes, keepGoing);
}

} // namespace kaleon
