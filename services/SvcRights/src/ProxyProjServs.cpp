#include "ProxyProjServs.h"

namespace svcrights {

int CGetAllProjUsrsServ::Run()
{
    rs::ns1__getAllProjUsrs request;
    rs::ns1__getAllProjUsrsResponse reply;
    std::unique_ptr<RightsProxy> proxy = AddinKit::NewSoapProxy<RightsProxy>(SoapPacking::Plain);
    const os::ProfileSnapshot urlSettings = TKVX_TOOLBOX::ReadUrlSettings();
    TKVX_TOOLBOX::PrepareSoapCall(proxy->soap, true, urlSettings);
    const std::string endPoint = RightsEndPoint::Make(urlSettings);
    const int result = endPoint.size() > AddinKit::kMaxEndPointBytes
                           ? TKVX_TOOLBOX::RefuseSoapCall(proxy->soap, "endpoint address too long")
                           : proxy->getAllProjUsrs(endPoint.c_str(), "", &request, reply);
    if (result != SOAP_OK) {
        TKVX_TOOLBOX::ReportSoapFault(proxy->soap, L"getAllProjUsrs", true, endPoint.c_str());
        return 0;
    }
    m_ids = std::set<int>(reply.return_.begin(), reply.return_.end());
    return 1;
}

void CWSInAddProjProxyKey::SetParams(const ProjProxyKeyParam& param)
{
    nParId = param.nParId;
    nParType = param.nParType;
    TKVX_TOOLBOX::KeepUtf8(param.strProjGuid, m_strGuid, sProjGuid);
    TKVX_TOOLBOX::KeepUtf8(param.strProjName, m_strName, sProjName);
    TKVX_TOOLBOX::KeepUtf8(param.strModelCode, m_strModelCode, sModelCode);
    TKVX_TOOLBOX::KeepUtf8(param.strProjAttr, m_strAttr, projattr);
}

int CAddProjProxyKeyServ::Run()
{
    if (Call() == SOAP_OK) return 1;
    // The caller reads why the key was refused; the message stays until the next failure.
    CString strCode;
    TKVX_TOOLBOX::ReadSoapFault(m_pProxy->soap, strCode, m_pOutput->m_strMessage);
    Report(true);
    return 0;
}

}  // namespace svcrights
