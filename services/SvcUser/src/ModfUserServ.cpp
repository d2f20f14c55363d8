#include "ModfUserServ.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

bool CWSOutModfUser::GetResult(CString* pText)
{
    *pText = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return *pText == L"TRUE";
}

int CModfUserServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, true, [&](const char* endpoint) {
        return m_pProxy->editUser(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"editUser", true, m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
