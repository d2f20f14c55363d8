#pragma once

#include "os/CString.h"

// The client's open-file dialog (the kit's, through the prompter): a typed name that names no file on
// disk, such as one whose characters did not survive the path's conversion, is refused with
// "文件名存在特殊符号，无法上传!" and the dialog stays open.
class CMyFileDialog {
public:
    CMyFileDialog(const CString& filter, const CString& defaultExt = CString(), const CString& fileName = CString());
    // The chosen path; empty when cancelled.
    CString DoModal();
    // The name check: true keeps the dialog open (after the box).
    static bool RefuseMissingFile(const CString& path);

private:
    CString m_filter;
    CString m_defaultExt;
    CString m_fileName;
};
