#include "ExitOrOnLineServ.h"

#include "CommonKit/SoapText.h"
#include "CommonKit/SoapCall.h"

namespace svcuser {

void CWSInExitOrOnLine::SetStatus(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strStatus, status); }

int CExitOrOnLineServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, true, [&](const char* endpoint) {
        return m_pProxy->exitOrOnline(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    // A failing keep-alive stays quiet; a failing sign-out is told.
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"exitOrOnline", m_pInput->IsSignOut(), m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
