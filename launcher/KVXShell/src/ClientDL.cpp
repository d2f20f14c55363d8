#include "KVXShell/ClientDL.h"

namespace kvxshell {

CString SizeText(std::int64_t bytes)
{
    const double k = static_cast<double>(bytes) / 1024;
    return k > 1024 ? CString::Formatted(L"%.1f%s", k / 1024, L"M") : CString::Formatted(L"%.1f%s", k, L"KB");
}

bool ErrorText(int state, CString& text)
{
    switch (state) {
    case 3: text = L"校验MD5码失败，请重新下载..."; return true;
    case 4: text = L"拷贝文件到最终目录失败，请重新下载..."; return true;
    case 5: text = L"重命名下载文件出错，请重新下载..."; return true;
    case 6: text = L"任务初始化失败，请重新下载..."; return true;
    default: return false;
    }
}

bool IsPlainVersionName(const CString& version)
{
    if (version.IsEmpty() || version.Find(L"..") >= 0) return false;
    for (wchar_t c : version) {
        const bool plain = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'.' ||
                           c == L'-' || c == L'_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace kvxshell
