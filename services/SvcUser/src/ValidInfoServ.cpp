#include "ValidInfoServ.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

void CWSInValidInfo::SetUserName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strUserName, userName); }
void CWSInValidInfo::SetPassword(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strPassword, password); }

int CWSOutValidInfo::GetValidResult(int* pStatus, std::vector<NORQ_WSNS::EnterprisePair>* pEnterprises)
{
    if (!return_) return NORQ_WSNS::kNoResult;
    if (return_->status) *pStatus = TKVX_TOOLBOX::ReplyInt(return_->status);
    if (*pStatus != 0) return 0;
    AddinKit::ForEachEntry(return_->companyList, [&](const UserSoap::ns1__companyInfo& company) {
        pEnterprises->emplace_back(TKVX_TOOLBOX::FromReplyUtf8(company.enterpriseId),
                                   TKVX_TOOLBOX::FromReplyUtf8(company.enterpriseName));
    });
    return 1;
}

int CValidInfoServ::Run()
{
    // Before sign-in: no session cookie yet.
    if (Call(false) == SOAP_OK) return 1;
    return Report(true);
}

}  // namespace svcuser
