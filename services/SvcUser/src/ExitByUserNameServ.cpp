#include "ExitByUserNameServ.h"

#include "CommonKit/SoapText.h"
#include "CommonKit/SoapCall.h"

namespace svcuser {

void CWSInExitByUserName::SetUserName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strUserName, arg0); }

int CExitByUserNameServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, false, [&](const char* endpoint) {
        return m_pProxy->exitByUserName(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"exitByUserName", true, m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
