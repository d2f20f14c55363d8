#pragma once

#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "ServiceCore/BuiltinServices.h"
#include "SvcAZ/AZServices.h"
#include "SysSoapPlatformServiceSoapBindingProxy.h"

// The web-service core's built-in service objects, their inputs and outputs. Inputs derive from the
// operation's request and outputs from its response, as in the add-ins.
namespace servicecoresys {

namespace ns = SysSoap;
using SysProxy = ns::PlatformServiceSoapBindingProxy;
using AddinKit::SoapPacking;

class CServiceCoreSysMng : public AddinKit::CAddinMngT<CServiceCoreSysMng> {
public:
    CServiceCoreSysMng();
};

template <class In, class Out, class Req, class Resp>
class CSysServT : public AddinKit::CServT<SysProxy, AddinKit::FreshEndPoint<CServiceCoreSysMng>, In, Out, Req, Resp> {
    using Base = AddinKit::CServT<SysProxy, AddinKit::FreshEndPoint<CServiceCoreSysMng>, In, Out, Req, Resp>;

public:
    CSysServT(const wchar_t* key, typename Base::Operation operation) : Base(key, key, SoapPacking::Plain, operation) {}
};

// The input and output classes of a key: their lookup name is the key.
#define SYS_NAME(key) \
    CString GetName() override { return key; }

// Keeps the ids a request sends.
void KeepIds(const std::vector<int>& ids, std::vector<int>& member);

// ---- CompareVersion ----
class CWSInCompareVersion : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSIn_compareVersion,
                            public ns::ns1__compareVersion {
public:
    SYS_NAME(NORQ_WSNS::kServCompareVersion)
    void SetVersion(const std::wstring& strVersion) override;

private:
    std::string m_strVersion;
};
class CWSOutCompareVersion : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOut_compareVersion,
                             public ns::ns1__compareVersionResponse {
public:
    SYS_NAME(NORQ_WSNS::kServCompareVersion)
    int GetResult(CString* pText) override;
};

// ---- DownLoad ----
class CWSInDownLoad : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInDownLoadNotify, public ns::ns1__downLoad {
public:
    SYS_NAME(NORQ_WSNS::kServDownLoad)
    void SetText1(const std::wstring& strText) override;
    void SetText2(const std::wstring& strText) override;
    void SetText3(const std::wstring& strText) override;
    void SetNumber(int nNumber) override { number = nNumber; }

private:
    std::string m_strText1, m_strText2, m_strText3;
};
class CWSOutDownLoad : public NORQ_WSNS::IOutput, public ns::ns1__downLoadResponse {
public:
    SYS_NAME(NORQ_WSNS::kServDownLoad)
};

// ---- getServUrl ----
class CWSInGetServUrl : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInGetServUrl, public ns::ns1__getServUrl {
public:
    SYS_NAME(NORQ_WSNS::kServGetServUrl)
    void SetServerNames(const std::vector<CString>& names) override;
};
class CWSOutGetServUrl : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOutGetServUrl,
                         public ns::ns1__getServUrlResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetServUrl)
    bool GetResult(std::map<CString, CString>& urls) override;
};

// ---- getErrInfo ----
class CWSInGetErrInfo : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInGetErrInfo, public ns::ns1__getErrInfo {
public:
    SYS_NAME(NORQ_WSNS::kServGetErrInfo)
};
class CWSOutGetErrInfo : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOutGetErrInfo,
                         public ns::ns1__getErrInfoResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetErrInfo)
    bool GetResult(std::map<CString, NORQ_WSNS::ErrInfoRecord>& table) override;
};

// ---- StartPlanTaskTimeSynServ ----
class CWSInStartPlanTaskTimeSyn : public NORQ_WSNS::IInput,
                                  public NORQ_WSNS::IWSInStartPlanTaskTimeSyn,
                                  public ns::ns1__startPlanTaskTimeSyn {
public:
    SYS_NAME(NORQ_WSNS::kServStartPlanTaskTimeSyn)
    // Only the plan id goes out: the session names the caller, so the password digest stays here.
    void SetTimeSynInfo(const NORQ_WSNS::PlanTimeSynRecord& record) override { planId = record.nPlanId; }
    void SetExtractUrl(const std::wstring& strUrl) override;

private:
    std::string m_strUrl;
};
class CWSOutStartPlanTaskTimeSyn : public NORQ_WSNS::IOutput,
                                   public NORQ_WSNS::IWSOutStartPlanTaskTimeSyn,
                                   public ns::ns1__startPlanTaskTimeSynResponse {
public:
    SYS_NAME(NORQ_WSNS::kServStartPlanTaskTimeSyn)
    bool GetResult() override { return return_; }
};

// ---- consumption and accessory items ----

// The installation add-in's consumption input (ids, type; the attributes select nothing here) over
// a request with `ppids` and `type`.
template <class Req>
class CWSInConsumT : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInConsum, public Req {
public:
    void SetPpids(const std::vector<int>& ppids) override { KeepIds(ppids, this->ppids); }
    void SetType(int nType) override
    {
        m_nType = nType;
        this->type = &m_nType;
    }
    void SetProjAttrs(const std::vector<CString>&) override {}

private:
    int m_nType = 0;
};
template <class Req>
class CWSInAttachT : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInAttach, public Req {
public:
    void SetPpids(const std::vector<int>& ppids) override { KeepIds(ppids, this->ppids); }
    void SetProjAttrs(const std::vector<CString>&) override {}
};

class CWSInConsumCount : public CWSInConsumT<ns::ns1__getConsumItemCount> {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumItemCount)
};
class CWSOutConsumCount : public NORQ_WSNS::IOutput,
                          public NORQ_WSNS::IWSOutConsumCount,
                          public ns::ns1__getConsumItemCountResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumItemCount)
    int GetResult() override { return return_; }
};
class CWSInAttachCount : public CWSInAttachT<ns::ns1__getAttachItemCount> {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachItemCount)
};
class CWSOutAttachCount : public NORQ_WSNS::IOutput,
                          public NORQ_WSNS::IWSOutAttachCount,
                          public ns::ns1__getAttachItemCountResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachItemCount)
    int GetResult() override { return return_; }
};

class CWSInConsumProf : public CWSInConsumT<ns::ns1__getConsumProfList> {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumProfList)
};
class CWSOutConsumProf : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOutConsumProf,
                         public ns::ns1__getConsumProfListResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumProfList)
    bool GetResult(std::vector<CString>& profs) override;
};
class CWSInAttachProf : public CWSInAttachT<ns::ns1__getAttachProfList> {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachProfList)
};
class CWSOutAttachProf : public NORQ_WSNS::IOutput,
                         public NORQ_WSNS::IWSOutAttachProf,
                         public ns::ns1__getAttachProfListResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachProfList)
    bool GetResult(std::vector<CString>& profs) override;
};

class CWSInConsumSub : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInConsumSub, public ns::ns1__getConsumSubItem {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumSubItem)
    void SetUserId(int nUserId) override { userId = nUserId; }
    void SetItem(const CString& strItem) override;
    void SetType(int nType) override { type = nType; }

private:
    std::string m_strItem;
};
class CWSOutConsumSub : public NORQ_WSNS::IOutput,
                        public NORQ_WSNS::IWSOutConsumSub,
                        public ns::ns1__getConsumSubItemResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetConsumSubItem)
    bool GetResult(std::vector<ConsumItemRecord*>& items) override;
};
class CWSInAttachSub : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInAttachSub, public ns::ns1__getAttachSubItem {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachSubItem)
    void SetUserId(int nUserId) override { userId = nUserId; }
    void SetItem(const CString& strItem) override;
    void SetThird(int nValue) override { third = nValue; }

private:
    std::string m_strItem;
};
class CWSOutAttachSub : public NORQ_WSNS::IOutput,
                        public NORQ_WSNS::IWSOutAttachSub,
                        public ns::ns1__getAttachSubItemResponse {
public:
    SYS_NAME(NORQ_WSNS::kServGetAttachSubItem)
    bool GetResult(std::vector<AttachItemRecord*>& items) override;
};

}  // namespace servicecoresys
