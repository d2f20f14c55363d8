#include "os/NamedEvent.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include "HolderLock.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"

namespace os {
namespace {

long Futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value, const timespec* timeout)
{
    // Not FUTEX_PRIVATE_FLAG: the word lives in a mapping shared between processes.
    return ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, timeout, nullptr, 0);
}

// A holder that took its file just as the last holder removed it holds a file nobody else can find:
// it tries again, a few times at most.
constexpr int kTakeAttempts = 8;

bool StillNamed(int fd, const std::string& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<NamedEvent> NamedEvent::Take(const CString& name, bool create)
{
    const CString folder = GetRuntimeFolder();
    if (folder.IsEmpty() || name.IsEmpty()) return nullptr;
    const std::string path = NativePath(folder + L"event-" + RuntimeFileName(name));
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        if (auto event = TakeOnce(path, create)) {
            if (StillNamed(event->fd_, path)) return event;
            event->path_.clear();  // removed under it: not ours to remove again
        } else if (!create) {
            return nullptr;
        }
    }
    return nullptr;
}

std::unique_ptr<NamedEvent> NamedEvent::TakeOnce(const std::string& path, bool create)
{
    const int fd = ::open(path.c_str(), (create ? O_CREAT : 0) | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    bool fresh = false;
    if (create) {
        fresh = holder::LockFirstByte(fd, F_WRLCK, false);
        if (fresh && ::ftruncate(fd, 0) != 0) fresh = false;
        if (fresh && ::ftruncate(fd, sizeof(std::uint32_t)) != 0) fresh = false;
        // A write lock turns into a read lock in one step, so an opener never sees the event unheld.
        if (!holder::LockFirstByte(fd, F_RDLCK, !fresh)) {
            ::close(fd);
            return nullptr;
        }
    } else {
        if (!holder::HeldByOthers(fd) || !holder::LockFirstByte(fd, F_RDLCK, true)) {
            ::close(fd);
            return nullptr;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(std::uint32_t))) {
        ::close(fd);
        return nullptr;
    }
    void* map = ::mmap(nullptr, sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NamedEvent>(new NamedEvent(fd, static_cast<std::atomic<std::uint32_t>*>(map), path));
}

std::unique_ptr<NamedEvent> NamedEvent::Create(const CString& name) { return Take(name, true); }

std::unique_ptr<NamedEvent> NamedEvent::Open(const CString& name) { return Take(name, false); }

NamedEvent::~NamedEvent()
{
    ::munmap(word_, sizeof(std::uint32_t));
    // The last holder removes the file (it gets the write lock only when nobody else holds one).
    if (!path_.empty() && holder::LetGoIsLast(fd_)) ::unlink(path_.c_str());
    ::close(fd_);  // drops this holder's lock
}

void NamedEvent::Set()
{
    word_->store(1);
    Futex(word_, FUTEX_WAKE, INT_MAX, nullptr);
}

void NamedEvent::Reset()
{
    word_->store(0);
    Futex(word_, FUTEX_WAKE, INT_MAX, nullptr);
}

bool NamedEvent::IsSet() const { return word_->load() != 0; }

bool NamedEvent::Wait(int timeoutMs) { return WaitWhile(0, timeoutMs); }

bool NamedEvent::WaitReset(int timeoutMs) { return WaitWhile(1, timeoutMs); }

bool NamedEvent::WaitWhile(std::uint32_t value, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (word_->load() == value) {
        if (timeoutMs < 0) {
            Futex(word_, FUTEX_WAIT, value, nullptr);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        timespec ts{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        Futex(word_, FUTEX_WAIT, value, &ts);
    }
    return true;
}

}  // namespace os
