#pragma once

// Who holds a named object of the runtime folder (events, shared-memory blocks) is told by
// open-file-description locks on its file's first byte: every holder keeps a read lock; one that gets
// the write lock is alone.

#include <fcntl.h>

#include <cerrno>

namespace os::holder {

inline bool LockFirstByte(int fd, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    int r;
    while ((r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {}
    return r == 0;
}

inline bool HeldByOthers(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// A holder that lets go: true when it was the last one, and then holds the write lock (it removes the file). It
// drops its read lock before it asks for the write lock: two last holders that asked while still holding their
// read locks each found the other's and neither removed the file. Asked so, the later of the two finds none.
inline bool LetGoIsLast(int fd)
{
    LockFirstByte(fd, F_UNLCK, false);
    return LockFirstByte(fd, F_WRLCK, false);
}

}  // namespace os::holder
