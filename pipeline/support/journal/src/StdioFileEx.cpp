/*
 * Reads and writes text files as wide strings, storing them as GBK or as UTF-16LE with a leading
 * mark. Open decides the encoding and the line-end handling, and WriteString and ReadString follow
 * that choice until the next Open. Access goes through a C stream laid over a descriptor, because
 * creation, truncation and locking are settled with the system calls first. Failure to open is a
 * false result, whereas reading or writing without an open file throws.
 */
#include "Journal/StdioFileEx.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace {
constexpr unsigned char kBom[2] = {0xFF, 0xFE};
constexpr unsigned kAccessMask = 0x3;
}  // namespace

CFileException::CFileException(Cause cause, int osError, const CString& fileName)
    : std::runtime_error("file error: " + os::text::ToUtf8(fileName)), m_cause(cause), m_lOsError(osError),
      m_strFileName(fileName)
{}

CStdioFileEx::~CStdioFileEx() { Close(); }

bool CStdioFileEx::Open(const CString& path, unsigned flags)
{
    Close();
    m_unicode = false;
    std::string native = os::NativePath(path);
    // Asking for Unicode decides the matter without looking at the file. Otherwise its first two
    // bytes are probed, except for binary, write-only or creating opens, which stay GBK even if
    // the existing file starts with the mark.
    if (flags & modeWriteUnicode) {
        m_unicode = true;
    } else if (!(flags & typeBinary) && !(flags & modeCreate) && (flags & kAccessMask) != modeWrite) {
        if (std::FILE* probe = std::fopen(native.c_str(), "rb")) {
            unsigned char head[2] = {};
            m_unicode = std::fread(head, 1, 2, probe) == 2 && head[0] == kBom[0] && head[1] == kBom[1];
            std::fclose(probe);
        }
    }
    m_text = !m_unicode && !(flags & typeBinary);

    int oflags = O_CLOEXEC;
    // fdopen does not truncate, not even with "wb"; whether old contents survive depends on
    // O_TRUNC alone.
    const char* mode = "rb";
    switch (flags & kAccessMask) {
    case modeWrite:
        oflags |= O_WRONLY;
        mode = "wb";
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        mode = "r+b";
        break;
    default:
        oflags |= O_RDONLY;
        mode = "rb";
        break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    }
    int fd = ::open(native.c_str(), oflags, 0644);
    if (fd < 0) return false;
    // Blocks until the current holder closes the file. The lock belongs to this one open, so a
    // second open in the same process waits too.
    if ((flags & shareExclusive) && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return false;
    }
    m_file = ::fdopen(fd, mode);
    if (!m_file) {
        ::close(fd);
        return false;
    }
    m_path = path;
    return true;
}

void CStdioFileEx::Close()
{
    if (m_file) std::fclose(m_file);  // closing the descriptor releases the lock
    m_file = nullptr;
}

uint64_t CStdioFileEx::SeekToEnd()
{
    if (!m_file) return 0;
    std::fseek(m_file, 0, SEEK_END);
    return GetPosition();
}

uint64_t CStdioFileEx::GetPosition() const
{
    if (!m_file) return 0;
    long pos = std::ftell(m_file);
    return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

void CStdioFileEx::WriteString(const wchar_t* text)
{
    if (!text) throw std::invalid_argument("CStdioFileEx::WriteString: null text");
    if (!m_file) throw CFileException(CFileException::generic, EBADF, m_path);
    std::string bytes;
    if (m_unicode) {
        // Just the first string written at the start of the file gets the mark; later ones follow
        // at a position above 0.
        if (GetPosition() == 0) bytes.assign(reinterpret_cast<const char*>(kBom), 2);
        bytes += os::text::ToUtf16Le(text);
    } else {
        // Text mode: every line end is CR LF on disk; a CR LF already in the text stays one.
        std::string gbk = os::text::ToGbk(text);
        // "a\n\nb\r\n" becomes a CR LF CR LF b CR LF. Working on GBK bytes is sound because the
        // second byte of a GBK pair is 0x40 or higher and cannot look like CR or LF.
        char previous = 0;
        for (char c : gbk) {
            if (m_text && c == '\n' && previous != '\r') bytes.push_back('\r');
            bytes.push_back(c);
            previous = c;
        }
    }
    // Reads and writes share one position; C streams need a seek between them.
    std::fseek(m_file, 0, SEEK_CUR);
    // Flushing here makes a full disk show up in this call; Close ignores the result of fclose.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() || std::fflush(m_file) != 0)
        throw CFileException(CFileException::diskFull, errno, m_path);
}

bool CStdioFileEx::ReadString(CString& text)
{
    text.Empty();
    if (!m_file) throw CFileException(CFileException::generic, EBADF, m_path);
    std::fseek(m_file, 0, SEEK_CUR);
    if (m_unicode) {
        // The mark is skipped at the start of the file; if it is absent, those bytes are text and
        // the position goes back.
        if (GetPosition() == 0) {
            unsigned char head[2];
            if (std::fread(head, 1, 2, m_file) != 2 || head[0] != kBom[0] || head[1] != kBom[1])
                std::fseek(m_file, 0, SEEK_SET);
        }
        std::string units;
        unsigned char pair[2];
        while (std::fread(pair, 1, 2, m_file) == 2) {
            units.append(reinterpret_cast<char*>(pair), 2);
            // Both bytes must match: U+4E0A is stored as 0A 4E and would otherwise end the line
            // early.
            if (pair[0] == '\n' && pair[1] == 0) break;
        }
        if (std::ferror(m_file)) throw CFileException(CFileException::generic, errno, m_path);
        std::wstring line = os::text::FromUtf16Le(units);
        // Here a bare LF stays in the text, while the GBK branch drops it in text mode.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, L"\r\n") == 0) line.resize(line.size() - 2);
        text = line;
    } else {
        std::string bytes;
        // An int, so that the byte 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(m_file)) != EOF) {
            bytes.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        if (std::ferror(m_file)) throw CFileException(CFileException::generic, errno, m_path);
        if (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) bytes.resize(bytes.size() - 2);
        else if (m_text && !bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        text = os::text::FromGbk(bytes);
    }
    // False for an empty line as well as at the end of the file, so a loop that stops on false
    // ends at the first empty line.
    return !text.IsEmpty();
}
