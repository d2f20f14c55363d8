#include "CommonKit/SoapError.h"

#include <mutex>

namespace {

// Service calls fail on several threads at once; the text is guarded so a reader never sees a
// half-written copy.
std::mutex g_lastErrorMutex;
CString& LastError()
{
    static CString s_strLastError;
    return s_strLastError;
}

}  // namespace

void CSoapError::SetLastError(const CString& strError)
{
    std::lock_guard<std::mutex> lock(g_lastErrorMutex);
    LastError() = strError;
}

CString CSoapError::GetLastError()
{
    std::lock_guard<std::mutex> lock(g_lastErrorMutex);
    CString strError;
    strError.swap(LastError());
    return strError;
}
