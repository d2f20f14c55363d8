#include "KVXClient/MyFileDialog.h"

#include "os/Files.h"
#include "uikit/Prompter.h"

CMyFileDialog::CMyFileDialog(const CString& filter, const CString& defaultExt, const CString& fileName)
    : m_filter(filter), m_defaultExt(defaultExt), m_fileName(fileName)
{
}

bool CMyFileDialog::RefuseMissingFile(const CString& path)
{
    if (os::PathExists(path) && !os::IsDirectory(path)) return false;
    uikit::MessageBox(L"文件名存在特殊符号，无法上传!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    return true;
}

CString CMyFileDialog::DoModal()
{
    uikit::OpenFileRequest request;
    request.filter = m_filter;
    request.defaultExt = m_defaultExt;
    request.fileName = m_fileName;
    request.keepOpen = &CMyFileDialog::RefuseMissingFile;
    return uikit::ChooseOpenFile(request);
}
