// Saving a file whole. The bytes go to an unnamed file in the target's folder (O_TMPFILE), which
// gets its name only once it is complete: a reader sees the old file or the new one, never a part,
// and a save killed before that leaves nothing. Replacing a file takes a hidden second name
// (".<name>.XXXXXX.part") for the moment between the link and the rename, as it does throughout on
// a file system without unnamed files; each such name is locked while its save runs, and the next
// save of that name removes the ones a killed save left.
#ifndef FILESAVE_FILESAVE_H
#define FILESAVE_FILESAVE_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace filesave {

enum class Existing {
    // The new file takes the place of the old one.
    Replace,
    // Any entry of that name (a dangling link too) is left as it is and the save fails with EEXIST.
    Keep
};

// The mode the saved file must carry: that of the file it replaces, else what a newly created file
// gets (0666 less the process umask).
mode_t replacementMode(const std::string& path);

class PendingFile {
public:
    explicit PendingFile(std::string target);
    // A file not committed is gone with the object.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Removes what killed saves of the target left, then makes the file. False with error() set.
    bool open();
    // The open file; -1 before open and after commit or discard.
    int fd() const { return m_fd; }
    bool write(const void* data, size_t size);
    // At offset, leaving the file's position as it was: for a writer that goes back to fill in.
    bool writeAt(const void* data, size_t size, off_t offset);
    // Gives the file its mode, syncs it and puts it in place. False with error() set; the file is
    // discarded then.
    bool commit(mode_t mode, Existing existing = Existing::Replace);
    void discard();
    // The errno of the step that failed.
    int error() const { return m_error; }

private:
    bool fail(int error);
    bool writeAll(const void* data, size_t size, off_t offset);
    bool placeUnnamed(Existing existing);
    bool placeNamed(Existing existing);

    std::string m_target;
    std::string m_named; // the hidden name, when the file has one
    int m_fd = -1;
    int m_error = 0;
};

// One save of data as a whole; false with errno set when it fails.
bool saveWhole(
    const std::string& target, const void* data, size_t size, mode_t mode, Existing existing = Existing::Replace);

// Hidden names of killed saves of target in its folder, removed; the count. open() calls it.
int removeStaleTemporaries(const std::string& target);

// Makes the folders of path that are missing, each 0700 (a link in the way counts as there); true
// when path is a folder afterwards.
bool makePrivateFolders(const std::string& path);

// For tests: called with the target once the data is synced, just before it is put in place.
void setBeforePlaceHookForTests(void (*hook)(const char* target));
// For tests: called with the target when the new file has its hidden name, just before the rename
// that replaces the old one.
void setBeforeRenameHookForTests(void (*hook)(const char* target));

} // namespace filesave

#endif
