#pragma once

#include <mutex>

namespace logcore {

// A critical section: recursive, so a thread that holds it may enter it again.
class CSLock {
public:
    CSLock() = default;
    virtual ~CSLock() = default;
    CSLock(const CSLock&) = delete;
    CSLock& operator=(const CSLock&) = delete;

    void Lock() { m_section.lock(); }
    void Unlock() { m_section.unlock(); }

private:
    std::recursive_mutex m_section;
};

// Holds a CSLock for its scope, also when an exception passes.
class CSAutoLock {
public:
    explicit CSAutoLock(CSLock& lock) : m_lock(lock) { m_lock.Lock(); }
    virtual ~CSAutoLock() { m_lock.Unlock(); }
    CSAutoLock(const CSAutoLock&) = delete;
    CSAutoLock& operator=(const CSAutoLock&) = delete;

private:
    CSLock& m_lock;
};

}  // namespace logcore
