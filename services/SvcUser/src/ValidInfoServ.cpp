#include "ValidInfoServ.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

void CWSInValidInfo::SetUserName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strUserName, userName); }
void CWSInValidInfo::SetPassword(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strPassword, password); }

int CWSOutValidInfo::GetValidResult(int* pStatus, std::vector<NORQ_WSNS::EnterprisePair>* pEnterprises)
{
    if (!return_) return NORQ_WSNS::kNoResult;
    if (return_->status) *pStatus = TKVX_TOOLBOX::ReplyInt(return_->status);
    if (*pStatus != 0) return 0;
    for (const UserSoap::ns1__companyInfo* company : return_->companyList) {
        if (!company) continue;
        pEnterprises->emplace_back(TKVX_TOOLBOX::FromReplyUtf8(company->enterpriseId),
                                   TKVX_TOOLBOX::FromReplyUtf8(company->enterpriseName));
    }
    return 1;
}

int CValidInfoServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, false, [&](const char* endpoint) {
        return m_pProxy->ValidInfo(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    return TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"ValidInfo", true, m_strEndPoint.c_str());
}

}  // namespace svcuser
