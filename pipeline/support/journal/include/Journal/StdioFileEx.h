#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "os/CString.h"
#include "os/Export.h"

// A buffered text file that reads and writes lines either as GBK text (the design's ANSI code
// page; in text mode LF is CR LF on disk) or as UTF-16LE with a byte-order mark.
class KVX_API CFileException : public std::runtime_error {
public:
    enum Cause { generic = 1, diskFull = 2 };
    CFileException(Cause cause, int osError, const CString& fileName);
    Cause m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class KVX_API CStdioFileEx {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        // Holds an exclusive lock on the file while it is open; a second opener waits for it.
        shareExclusive = 0x10,
        modeCreate = 0x100,
        modeNoTruncate = 0x200,
        typeText = 0x400,
        typeBinary = 0x800,
        modeWriteUnicode = 0x100000,
    };

    CStdioFileEx() = default;
    virtual ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    virtual bool Open(const CString& path, unsigned flags);
    // Throws CFileException (diskFull) when the write fails; a null text is invalid.
    virtual void WriteString(const wchar_t* text);
    // The next line without its line end; false for an empty line and at the end of the file.
    // Throws CFileException on a read error.
    virtual bool ReadString(CString& text);

    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint64_t SeekToEnd();
    uint64_t GetPosition() const;
    const CString& GetFilePath() const { return m_path; }
    bool IsUnicode() const { return m_unicode; }

private:
    std::FILE* m_file = nullptr;
    CString m_path;
    bool m_text = true;
    bool m_unicode = false;
};
