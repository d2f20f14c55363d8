/*
 * Gives bounds-checked, locked access to one file on disk through os::FileMapping. Open derives a
 * lock name from the path's MD5, so whoever opens the same path contends for the same lock. Write
 * and Read take that lock, check the position, clamp the length and then go through the file. Both
 * return the bytes moved, with 0 standing for a bad position or a system error.
 */
#include "store/FileMappingFile.h"

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"

CFileMappingFile::CFileMappingFile() = default;

CFileMappingFile::~CFileMappingFile() { Close(); }

bool CFileMappingFile::Open(const CString& path, long long defaultSize, bool writable, bool exclusive)
{
    m_path = path;
    m_key = MD5OfText(path);
    if (!m_map.Open(path, defaultSize,
                    writable ? os::FileMapping::Access::ReadWrite : os::FileMapping::Access::ReadOnly, exclusive)) {
        P2SPLog(L"[ERROR]: Create file('%s') failed!Error code:%d.", path, m_map.LastError());
        return false;
    }
    // A file that cannot be grown is closed again, so a failed Open leaves no mapping behind.
    if (writable && defaultSize > m_map.Size() && !m_map.Resize(defaultSize)) {
        P2SPLog(L"[ERROR]: Grow file('%s') failed!Error code:%d.", path, m_map.LastError());
        m_map.Close();
        return false;
    }
    m_lockName = std::make_unique<CLockNameUse>(L"AccessFile" + m_key);
    return true;
}

bool CFileMappingFile::Close()
{
    m_lockName.reset();
    if (!m_map.Close()) {
        P2SPLog(L"[ERROR]: Unmap view of file failed!Error code:%d.", m_map.LastError());
        return false;
    }
    return true;
}

unsigned char* CFileMappingFile::GetPointer(long long position)
{
    // A position equal to the size passes: it points just past the last byte, and ClampLength then
    // leaves 0 bytes to move.
    if (!m_map.IsOpen() || position < 0 || position > m_map.Size()) {
        P2SPLog(L"[ERROR]: Specified file position is invalid!%lld:%lld.", position, GetSize());
        return nullptr;
    }
    return m_map.Data() + position;
}

// Expects a position GetPointer has accepted. In a file of 100 bytes, position 90 with length 20
// would end at 110, so 10 is returned; a negative length counts as 0.
int CFileMappingFile::ClampLength(long long position, int length)
{
    if (length < 0) length = 0;
    if (position + length > m_map.Size()) {
        P2SPLog(L"[ERROR]: Specified file access length exceeds file total size,set as left size.");
        return static_cast<int>(GetSize() - position);
    }
    return length;
}

int CFileMappingFile::Write(long long position, const void* source, int length)
{
    CAutoLock lock(L"AccessFile" + m_key);
    if (!GetPointer(position)) return 0;
    const int n = ClampLength(position, length);
    // Through the file, so that fresh pages are not first read in; the view shares the pages.
    const long long written = m_map.Write(position, source, n);
    if (written < 0) {
        P2SPLog(L"[ERROR]: Write file('%s') failed!Error code:%d.", m_path, m_map.LastError());
        return 0;
    }
    return static_cast<int>(written);
}

int CFileMappingFile::Read(long long position, void* destination, int length)
{
    CAutoLock lock(L"AccessFile" + m_key);
    if (!GetPointer(position)) return 0;
    const int n = ClampLength(position, length);
    // Through the file, not the view: pages touched in the view stay in the process's resident
    // memory until it is unmapped, and a data file may be larger than the memory.
    const long long read = m_map.Read(position, destination, n);
    if (read < 0) {
        P2SPLog(L"[ERROR]: Read file('%s') failed!Error code:%d.", m_path, m_map.LastError());
        return 0;
    }
    return static_cast<int>(read);
}
