/*
 * Appends text to one log file: a path is set, Open takes the file, the write calls add lines, and
 * Close gives it back. The exclusive lock is held from Open to Close, so a caller should close
 * soon after its record. A failed call returns false and leaves its reason in m_errInfo, which a
 * later success does not clear.
 */
#include "LogFileOperate.h"

namespace {
const wchar_t* const kPathEmpty = L"日志文件的路径为空!";
const wchar_t* const kOpenFailed = L"日志文件打开失败：%s";
const wchar_t* const kNotOpen = L"日志文件未打开,请先调用Open()函数打开文件!";
const wchar_t* const kWriteFailed = L"日志文件写入失败：%s";
}  // namespace

void CLogFileOperate::SetFilePath(const wchar_t* path)
{
    m_path = path ? path : L"";
    // Setting a path, even the same one, ends the current session: Write fails until Open is
    // called again.
    Close();
}

bool CLogFileOperate::Open()
{
    if (m_path.IsEmpty()) {
        m_errInfo = kPathEmpty;
        return false;
    }
    if (m_open && m_file.GetFilePath() == m_path) return true;
    Close();
    // Exclusive while one record is written: a second writer (thread or process) waits its turn
    // instead of losing its record.
    if (!m_file.Open(m_path, CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate | CStdioFileEx::modeReadWrite |
                                 CStdioFileEx::typeText | CStdioFileEx::shareExclusive)) {
        m_errInfo.Format(kOpenFailed, m_path);
        m_open = false;
        return false;
    }
    m_open = true;
    return true;
}

void CLogFileOperate::Close()
{
    if (m_open) m_file.Close();
    m_open = false;
}

bool CLogFileOperate::Write(const CString& text)
{
    if (!m_open) {
        m_errInfo = kNotOpen;
        return false;
    }
    try {
        // Open keeps the old contents and leaves the position at their start, so without this seek
        // a record would overwrite the oldest bytes.
        m_file.SeekToEnd();
        m_file.WriteString(text);
    } catch (const CFileException&) {
        m_errInfo.Format(kWriteFailed, m_path);
        return false;
    }
    return true;
}

bool CLogFileOperate::WriteLine(const wchar_t* text) { return Write(CString(text ? text : L"") + L"\n"); }

bool CLogFileOperate::WriteItem(const wchar_t* label, const wchar_t* value)
{
    return Write(CString::Formatted(L"%s : %s", label ? label : L"", value ? value : L"") + L"\n");
}
