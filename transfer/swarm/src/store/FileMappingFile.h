#pragma once

#include "os/CString.h"
#include "os/FileMapping.h"

// One engine file mapped whole; every read and write holds the file's named lock, so threads and
// other processes of the user never copy into or out of it at the same moment.
class CFileMappingFile {
public:
    virtual ~CFileMappingFile();
    // `exclusive`: no other opener (the pool's "no sharing").
    bool Open(const CString& path, int defaultSize, bool writable, bool exclusive);
    bool Close();
    int Write(int position, const void* source, int length);
    int Read(int position, void* destination, int length);
    int GetSize() const { return static_cast<int>(m_map.Size()); }
    const CString& GetPath() const { return m_path; }

private:
    unsigned char* GetPointer(int position);
    int ClampLength(int position, int length);

    CString m_path;
    CString m_key;
    os::FileMapping m_map;
};
