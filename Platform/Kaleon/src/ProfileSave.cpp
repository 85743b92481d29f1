#include "ProfileSave.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "FileModes.h"

namespace kaleon {

KLStatus writeFileReplacing(
    const std::string& path, const std::vector<char>& bytes, const std::function<bool()>& keepGoing)
{
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return KL_FILE_CREATE_ERROR;
    bool written = applyReplacementMode(fd, path);
    size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            written = false;
        else
            done += size_t(n);
    }
    written = written && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && keepGoing && !keepGoing()) {
        std::remove(pattern.c_str());
        return KL_STOPPED;
    }
    if (!written || !closed || std::rename(pattern.c_str(), path.c_str()) != 0) {
        std::remove(pattern.c_str());
        return KL_FILE_WRITE_ERROR;
    }
    return KL_SUCCESS;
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
