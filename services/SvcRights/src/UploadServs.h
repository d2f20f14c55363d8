#pragma once

#include "RightsServBase.h"

// The department users, the two update checks of an upload and the enterprise's free space. Texts
// are UTF-8 both ways; the sizes are 64-bit.
namespace svcrights {

using namespace NORQ_WSNS;
namespace rs = RightsSoap;

class CIn_getDeptUsrInfo : public rs::ns1__getDeptUsrInfo, public IWSIn_getDeptUsrInfo, public IInput {
public:
    CString GetName() override { return kServGetDeptUsrInfo; }
    void SetDeptId(int n) override { deptId = n; }
};

class COut_getDeptUsrInfo : public rs::ns1__getDeptUsrInfoResponse, public IWSOut_getDeptUsrInfo, public IOutput {
public:
    CString GetName() override { return kServGetDeptUsrInfo; }
    int GetResult(std::vector<IdNameItem>& users) override
    {
        AppendUsers(return_, users);
        return 1;
    }
};

class CServ_getDeptUsrInfo : public CRightsServT<CIn_getDeptUsrInfo, COut_getDeptUsrInfo, rs::ns1__getDeptUsrInfo,
                                                 rs::ns1__getDeptUsrInfoResponse> {
public:
    CServ_getDeptUsrInfo()
        : CRightsServT(kServGetDeptUsrInfo, L"getDeptUsrInfo", SoapPacking::Plain, &RightsProxy::getDeptUsrInfo)
    {}
};

// The three texts of an update check: an element goes out only once its setter was called.
class CUpdateCheckTexts {
protected:
    static void Keep(const CString& value, std::string& kept, std::string*& member)
    {
        TKVX_TOOLBOX::KeepUtf8(value, kept, member);
    }
    std::string m_strFirst, m_strSecond, m_strThird;
};

class CWSInGetSLUpdateModel : public rs::ns1__getSLUpdateModelList,
                              public IInput,
                              public IWSInGetSLUpdateModel,
                              CUpdateCheckTexts {
public:
    CString GetName() override { return L""; }
    void SetProjGuid(const CString& s) override { Keep(s, m_strFirst, sProjGuid); }
    void SetProjName(const CString& s) override { Keep(s, m_strSecond, sProjName); }
    void SetProjType(const CString& s) override { Keep(s, m_strThird, projType); }
};

class CWSOutGetSLUpdateModel : public rs::ns1__getSLUpdateModelListResponse,
                               public IOutput,
                               public IWSOutGetSLUpdateModel {
public:
    CString GetName() override { return L""; }
    bool GetResult(SLUpdateModelRecord& record) override;
};

class CGetSLUpdateModelServ
    : public CRightsServT<CWSInGetSLUpdateModel, CWSOutGetSLUpdateModel, rs::ns1__getSLUpdateModelList,
                          rs::ns1__getSLUpdateModelListResponse> {
public:
    CGetSLUpdateModelServ()
        : CRightsServT(kServGetSLUpdateModel, L"getSLUpdateModelList", SoapPacking::Plain,
                       &RightsProxy::getSLUpdateModelList)
    {}
};

class CWSInGetZJUpdateInfo : public rs::ns1__getZJUpdateInfo,
                             public IInput,
                             public IWSInGetZJUpdateInfo,
                             CUpdateCheckTexts {
public:
    CString GetName() override { return L""; }
    void SetProjGuid(const CString& s) override { Keep(s, m_strFirst, projGuid); }
    void SetProjName(const CString& s) override { Keep(s, m_strSecond, projName); }
    void SetProjAttr(const CString& s) override { Keep(s, m_strThird, projattr); }
};

class CWSOutGetZJUpdateInfo : public rs::ns1__getZJUpdateInfoResponse, public IOutput, public IWSOutGetZJUpdateInfo {
public:
    CString GetName() override { return L""; }
    bool GetResult(ZJUpdateInfoRecord& record) override;
};

class CGetZJUpdateInfoServ : public CRightsServT<CWSInGetZJUpdateInfo, CWSOutGetZJUpdateInfo, rs::ns1__getZJUpdateInfo,
                                                 rs::ns1__getZJUpdateInfoResponse> {
public:
    CGetZJUpdateInfoServ()
        : CRightsServT(kServGetZJUpdateInfo, L"getZJUpdateInfo", SoapPacking::Plain, &RightsProxy::getZJUpdateInfo)
    {}
};

class CInGetUsableSpace : public rs::ns1__getEnterpriseLiveAvailableSpace, public IWSInGetUsableSpace, public IInput {
public:
    CString GetName() override { return kServGetUsableSpace; }
    void SetFileSize(int64_t n) override { fileSize = n; }
};

class COutGetUsableSpace : public rs::ns1__getEnterpriseLiveAvailableSpaceResponse,
                           public IWSOutGetUsableSpace,
                           public IOutput {
public:
    CString GetName() override { return kServGetUsableSpace; }
    int64_t GetSpace() override { return return_ ? return_->surplusSize : 0; }
    CString GetMessage() override { return return_ ? TKVX_TOOLBOX::FromReplyUtf8(return_->uuid) : CString(); }
};

class CGetUsableSpaceServ
    : public CRightsServT<CInGetUsableSpace, COutGetUsableSpace, rs::ns1__getEnterpriseLiveAvailableSpace,
                          rs::ns1__getEnterpriseLiveAvailableSpaceResponse> {
public:
    CGetUsableSpaceServ()
        : CRightsServT(kServGetUsableSpace, L"getEnterpriseLiveAvailableSpace", SoapPacking::Plain,
                       &RightsProxy::getEnterpriseLiveAvailableSpace)
    {}
};

}  // namespace svcrights
