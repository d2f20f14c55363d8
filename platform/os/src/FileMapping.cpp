#include "os/FileMapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "os/TextCodec.h"

namespace os {

FileMapping::~FileMapping() { Close(); }

bool FileMapping::OpenExisting(const std::wstring& path, Access access)
{
    m_create = false;
    const bool opened = Open(path, 0, access);
    m_create = true;
    return opened;
}

bool FileMapping::Open(const std::wstring& path, std::int64_t defaultSize, Access access, bool exclusive)
{
    Close();
    m_path = path;
    m_writable = access == Access::ReadWrite;
    const std::string narrow = text::ToUtf8(path);
    const int create = m_writable && m_create ? O_CREAT : 0;
    m_fd = ::open(narrow.c_str(), (m_writable ? O_RDWR : O_RDONLY) | create | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    if (exclusive && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = errno;
        Close();
        return false;
    }
    m_size = st.st_size;
    if (m_size == 0) {
        if (defaultSize <= 0 || !m_writable) {
            m_error = EINVAL;
            Close();
            return false;
        }
        if (::ftruncate(m_fd, defaultSize) != 0) {
            m_error = errno;
            Close();
            return false;
        }
        m_size = defaultSize;
    }
    if (!Map()) {
        Close();
        return false;
    }
    return true;
}

bool FileMapping::Map()
{
    const int prot = m_writable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* p = ::mmap(nullptr, static_cast<size_t>(m_size), prot, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        m_error = errno;
        m_data = nullptr;
        return false;
    }
    m_data = static_cast<unsigned char*>(p);
    return true;
}

bool FileMapping::Resize(std::int64_t newSize)
{
    if (m_fd < 0 || !m_writable || newSize <= 0) {
        m_error = EINVAL;
        return false;
    }
    if (m_data) {
        ::munmap(m_data, static_cast<size_t>(m_size));
        m_data = nullptr;
    }
    if (::ftruncate(m_fd, newSize) != 0) {
        m_error = errno;
        Map();  // keep the old view usable
        return false;
    }
    m_size = newSize;
    return Map();
}

namespace {

// Moves `length` bytes at `offset` by repeated calls of `step` (pread or pwrite: bytes moved from
// `done` on, -1 with errno, or 0 at the file's end) until all are moved, the end, or an error.
// Returns the bytes moved, or -1 when an error came before any.
template <typename Step>
std::int64_t MoveAll(std::int64_t length, int& error, Step step)
{
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t n = step(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

}  // namespace

std::int64_t FileMapping::Write(std::int64_t offset, const void* data, std::int64_t length)
{
    if (m_fd < 0 || !m_writable || offset < 0 || length < 0) {
        m_error = EINVAL;
        return -1;
    }
    const char* p = static_cast<const char*>(data);
    return MoveAll(length, m_error, [&](std::int64_t done) {
        return ::pwrite(m_fd, p + done, static_cast<size_t>(length - done), offset + done);
    });
}

std::int64_t FileMapping::Read(std::int64_t offset, void* data, std::int64_t length) const
{
    if (m_fd < 0 || offset < 0 || length < 0) {
        m_error = EINVAL;
        return -1;
    }
    char* p = static_cast<char*>(data);
    return MoveAll(length, m_error, [&](std::int64_t done) {
        return ::pread(m_fd, p + done, static_cast<size_t>(length - done), offset + done);
    });
}

void FileMapping::Prefetch(std::int64_t offset, std::int64_t length) const
{
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
    if (!m_data || offset < 0 || length <= 0 || offset + length > m_size) return;
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::int64_t start = offset / page * page;
    ::madvise(m_data + start, static_cast<size_t>(offset + length - start), MADV_POPULATE_READ);
}

bool FileMapping::Flush(bool wait)
{
    if (!m_data) return true;
    if (::msync(m_data, static_cast<size_t>(m_size), wait ? MS_SYNC : MS_ASYNC) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool FileMapping::Close()
{
    bool ok = true;
    if (m_data) {
        if (::munmap(m_data, static_cast<size_t>(m_size)) != 0) {
            m_error = errno;
            ok = false;
        }
        m_data = nullptr;
    }
    if (m_fd >= 0) {
        if (::close(m_fd) != 0) {
            m_error = errno;
            ok = false;
        }
        m_fd = -1;
    }
    m_size = 0;
    return ok;
}

}  // namespace os
