#include "KVXClient/MyFileDialog.h"

#include "uikit/Prompter.h"

CMyFileDialog::CMyFileDialog(const CString& filter, const CString& defaultExt, const CString& fileName)
    : m_filter(filter), m_defaultExt(defaultExt), m_fileName(fileName)
{}

bool CMyFileDialog::RefuseMissingFile(const CString& path) { return uikit::RefuseMissingFile(path, L"提示"); }

CString CMyFileDialog::DoModal()
{
    uikit::OpenFileRequest request;
    request.filter = m_filter;
    request.defaultExt = m_defaultExt;
    request.fileName = m_fileName;
    return uikit::ChooseExistingFile(request, L"提示");
}
