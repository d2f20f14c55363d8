/*
 * Implements the log operator over a CStdioFileEx member, so the path, the open state and the last
 * error last from call to call.
 */
#pragma once

#include "Journal/LogManager.h"
#include "Journal/StdioFileEx.h"

class CLogFileOperate : public TKVX_SERV_LOG::ILogOperate {
public:
    void SetFilePath(const wchar_t* path) override;
    bool Open() override;
    void Close() override;
    bool WriteLine(const wchar_t* text) override;
    bool WriteItem(const wchar_t* label, const wchar_t* value) override;
    CString GetErrInfo() override { return m_errInfo; }

private:
    bool Write(const CString& text);

    CString m_path;
    /* Set by a successful Open; Write refuses to work without it. */
    bool m_open = false;
    CStdioFileEx m_file;
    CString m_errInfo;
};
