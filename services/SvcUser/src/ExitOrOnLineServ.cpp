#include "ExitOrOnLineServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

void CWSInExitOrOnLine::SetStatus(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strStatus, status); }

int CExitOrOnLineServ::Run()
{
    if (Call() == SOAP_OK) return 1;
    // A failing keep-alive stays quiet; a failing sign-out is told.
    Report(m_pInput->IsSignOut());
    return 0;
}

}  // namespace svcuser
