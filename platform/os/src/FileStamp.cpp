#include "os/FileStamp.h"

#include <sys/stat.h>

#include "os/Files.h"

namespace os {

namespace {

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

FileStamp FromStat(const struct stat& st)
{
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNs = Ns(st.st_mtim);
    stamp.changedNs = Ns(st.st_ctim);
    return stamp;
}

}  // namespace

FileStamp StampOfPath(const CString& path)
{
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 ? FromStat(st) : FileStamp();
}

FileStamp StampOfFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? FromStat(st) : FileStamp();
}

}  // namespace os
