#pragma once

#include "CommonKit/SoapText.h"
#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

// The three batch services over an id list ("12#34#"): delete, move to the recycle bin, restore.
namespace svcproject {

// ids of the outcome (ANSI) and its operateStatus; "" and 0 when the reply carried none.
template <class Outcome>
int BatchOutcome(const Outcome* outcome, CString& strIds)
{
    strIds = outcome ? TKVX_TOOLBOX::FromReplyAnsi(outcome->ids) : CString();
    return outcome && outcome->operateStatus ? 1 : 0;
}

class CWSInBatchDelProj : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInBatchDelProj,
                          public ProjectSoap::ns1__batDelPro {
public:
    CWSInBatchDelProj();
    CString GetName() override { return NORQ_WSNS::kServDelProj; }
    void SetIds(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strIds, ids); }
    void SetVerMark(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strVerMark, verMark); }

private:
    std::string m_strIds;
    std::string m_strVerMark;
};

class CWSOutBatchDelProj : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutBatchDelProj,
                           public ProjectSoap::ns1__batDelProResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServDelProj; }
    int GetResult(CString& strIds) override { return BatchOutcome(return_, strIds); }
};

class CBatchDelProjServ : public CProjServT<CWSInBatchDelProj, CWSOutBatchDelProj, ProjectSoap::ns1__batDelPro,
                                            ProjectSoap::ns1__batDelProResponse> {
public:
    CBatchDelProjServ() : CProjServT(NORQ_WSNS::kServDelProj, L"batDelPro", SoapPacking::Mtom, &ProjectProxy::batDelPro)
    {}
};

class CWSInBatchRemoveProj : public NORQ_WSNS::IInput,
                             public NORQ_WSNS::IWSInBatchRemoveProj,
                             public ProjectSoap::ns1__batMovePro {
public:
    CWSInBatchRemoveProj();
    CString GetName() override { return NORQ_WSNS::kServRemoveProj; }
    void SetIds(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strIds, ids); }
    void SetVerMark(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strVerMark, verMark); }
    void SetProType(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strProType, proType); }

private:
    std::string m_strIds;
    std::string m_strVerMark;
    std::string m_strProType;
};

class CWSOutBatchRemoveProj : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWSOutBatchRemoveProj,
                              public ProjectSoap::ns1__batMoveProResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServRemoveProj; }
    int GetResult(CString& strIds) override { return BatchOutcome(return_, strIds); }
};

class CBatchRemoveProjServ : public CProjServT<CWSInBatchRemoveProj, CWSOutBatchRemoveProj,
                                               ProjectSoap::ns1__batMovePro, ProjectSoap::ns1__batMoveProResponse> {
public:
    CBatchRemoveProjServ()
        : CProjServT(NORQ_WSNS::kServRemoveProj, L"batMovePro", SoapPacking::Mtom, &ProjectProxy::batMovePro)
    {}
};

class CWSInRestoreProjMsg : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInBatchRestoreProj,
                            public ProjectSoap::ns1__batReturnPro {
public:
    CWSInRestoreProjMsg() { ids = &m_strIds; }
    CString GetName() override { return NORQ_WSNS::kServRestoreProj; }
    void SetIds(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strIds, ids); }

private:
    std::string m_strIds;
};

class CWSOutRestoreProjMsg : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutBatchRestoreProj,
                             public ProjectSoap::ns1__batReturnProResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServRestoreProj; }
    int GetResult(CString& strIds) override { return BatchOutcome(return_, strIds); }
};

class BatchRestoreProjServ : public CProjServT<CWSInRestoreProjMsg, CWSOutRestoreProjMsg,
                                               ProjectSoap::ns1__batReturnPro, ProjectSoap::ns1__batReturnProResponse> {
public:
    BatchRestoreProjServ()
        : CProjServT(NORQ_WSNS::kServRestoreProj, L"batReturnPro", SoapPacking::Mtom, &ProjectProxy::batReturnPro)
    {}
};

}  // namespace svcproject
