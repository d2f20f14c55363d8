#include "BatchDelUserServ.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

// A reply without its outcome counts as not done.
bool CWSOutBatchDelUser::GetResult(CString* pIds)
{
    if (!return_) {
        pIds->Empty();
        return false;
    }
    *pIds = TKVX_TOOLBOX::FromReplyAnsi(return_->ids);
    return return_->operateStatus;
}

int CBatchDelUserServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, true, [&](const char* endpoint) {
        return m_pProxy->batDelUser(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"batDelUser", true, m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
