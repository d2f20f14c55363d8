#pragma once

#include <memory>

#include "os/CString.h"
#include "os/FileMapping.h"

class CLockNameUse;

// One engine file mapped whole; every read and write holds the file's named lock, so threads and
// other processes of the user never copy into or out of it at the same moment. The lock's name
// stays in use while the file is open, so a read or write takes the lock without making its file.
class CFileMappingFile {
public:
    CFileMappingFile();
    virtual ~CFileMappingFile();
    // `exclusive`: no other opener (the pool's "no sharing").
    // A writable file shorter than `defaultSize` (cut short since it was made) is grown to it.
    bool Open(const CString& path, long long defaultSize, bool writable, bool exclusive);
    bool Close();
    int Write(long long position, const void* source, int length);
    int Read(long long position, void* destination, int length);
    long long GetSize() const { return m_map.Size(); }
    const CString& GetPath() const { return m_path; }
    // The system's error code of the last failed Open (EWOULDBLOCK: another opener holds it).
    int LastError() const { return m_map.LastError(); }

private:
    unsigned char* GetPointer(long long position);
    int ClampLength(long long position, int length);

    CString m_path;
    CString m_key;
    os::FileMapping m_map;
    std::unique_ptr<CLockNameUse> m_lockName;
};
