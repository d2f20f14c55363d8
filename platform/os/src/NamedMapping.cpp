/*
 * Shares a block of memory between processes by mapping a file of the runtime folder that both
 * sides find by name. Each holder keeps a read lock on the file for as long as it has the mapping.
 * Create starts a file that nobody holds afresh and joins one that is held, while Open only joins.
 * The last holder to go removes the file.
 */
#include "os/NamedMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "HolderLock.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"

namespace os {

CString NamedMapping::PathOf(const CString& name)
{
    const CString folder = GetRuntimeFolder();
    if (folder.IsEmpty() || name.IsEmpty()) return {};
    return folder + L"mapping-" + RuntimeFileName(name);
}

std::unique_ptr<NamedMapping> NamedMapping::Create(const CString& name, std::size_t size, bool* existed)
{
    if (existed) *existed = false;
    const CString file = PathOf(name);
    if (file.IsEmpty() || size == 0) return nullptr;
    const std::string path = NativePath(file);
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    // The write lock is granted only when there is no other holder, so of several creators at once
    // just one sizes the file.
    const bool alone = holder::LockFirstByte(fd, F_WRLCK, false);
    if (alone) {
        // A file nobody holds is no block: start it afresh at the asked size.
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            ::close(fd);
            return nullptr;
        }
    } else if (existed) {
        *existed = true;
    }
    // When alone, this turns the write lock into a read lock; otherwise it waits until a creator
    // still sizing the file has done the same.
    if (!holder::LockFirstByte(fd, F_RDLCK, !alone)) {
        ::close(fd);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    // The file's size counts, not the asked one: asking 8192 bytes of an existing 4096-byte block
    // maps 4096.
    const std::size_t mapped = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NamedMapping>(new NamedMapping(fd, static_cast<unsigned char*>(map), mapped, path));
}

std::unique_ptr<NamedMapping> NamedMapping::Open(const CString& name)
{
    const CString file = PathOf(name);
    if (file.IsEmpty()) return nullptr;
    const std::string path = NativePath(file);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat st {};
    // A file without holders is a leftover, not a block; the read lock waits out a creator still
    // sizing it.
    if (!holder::HeldByOthers(fd) || !holder::LockFirstByte(fd, F_RDLCK, true) || ::fstat(fd, &st) != 0 ||
        st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NamedMapping>(
        new NamedMapping(fd, static_cast<unsigned char*>(map), static_cast<std::size_t>(st.st_size), path));
}

NamedMapping::~NamedMapping()
{
    ::munmap(data_, size_);
    // The last holder removes the file (it gets the write lock only when nobody else holds one).
    if (holder::LetGoIsLast(fd_)) ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace os
