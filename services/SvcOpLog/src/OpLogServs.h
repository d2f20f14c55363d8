#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ServT.h"
#include "LogSoapLogWebServiceServiceSoapBindingProxy.h"
#include "SvcOpLog/OpLogServices.h"

namespace svcoplog {

using LogProxy = LogSoap::LogWebServiceServiceSoapBindingProxy;

// The add-in's manager: the service "GetOperLog" and the group "AddOperLog".
class CSvcOpLogMng : public AddinKit::CAddinMngT<CSvcOpLogMng> {
public:
    CSvcOpLogMng();
};

// Every call reads the base address afresh from the settings file.
template <class In, class Out, class Req, class Resp>
class COpLogServT : public AddinKit::CServT<LogProxy, AddinKit::FreshEndPoint<CSvcOpLogMng>, In, Out, Req, Resp> {
public:
    using AddinKit::CServT<LogProxy, AddinKit::FreshEndPoint<CSvcOpLogMng>, In, Out, Req, Resp>::CServT;
};

// The query's request; it owns the filters the request points at.
class CWSInGetOperLog : public LogSoap::ns1__getOperLogByPSID,
                        public NORQ_WSNS::IWSInGetOperLog,
                        public NORQ_WSNS::IInput {
public:
    CString GetName() override { return NORQ_WSNS::kServGetOperLog; }
    void SetCurPage(int nPage) override { nCurPage = nPage; }
    void SetCountPerPage(int nCount) override { nCountPerPage = nCount; }
    void SetVDimFilter(const std::vector<StOperLogFilter>& filters) override;

private:
    std::vector<std::unique_ptr<LogSoap::ns1__dimFilter>> m_filters;
    std::vector<std::unique_ptr<std::string>> m_names;
};

class CWSOutGetOperLog : public LogSoap::ns1__getOperLogByPSIDResponse,
                         public NORQ_WSNS::IWSOutGetOperLog,
                         public NORQ_WSNS::IOutput {
public:
    CString GetName() override { return NORQ_WSNS::kServGetOperLog; }
    void SetPageSize(int nSize) override { m_nPageSize = nSize; }
    int GetPageCount() override;
    bool GetLogs(std::vector<StOperLogItem>& items) override;

private:
    int m_nPageSize = 0;
};

class CGetOperLogServ : public COpLogServT<CWSInGetOperLog, CWSOutGetOperLog, LogSoap::ns1__getOperLogByPSID,
                                           LogSoap::ns1__getOperLogByPSIDResponse> {
public:
    CGetOperLogServ()
        : COpLogServT(NORQ_WSNS::kServGetOperLog, L"getOperLogByPSID", AddinKit::SoapPacking::Mtom,
                      &LogProxy::getOperLogByPSID)
    {}
};

// One entry's request; it owns the record and the texts the request points at.
class CWSInAddOperLog : public LogSoap::ns1__addOperLogInfo,
                        public NORQ_WSNS::IWSInAddOperLog,
                        public NORQ_WSNS::IInput {
public:
    CString GetName() override { return NORQ_WSNS::kServAddOperLog; }
    void SetLogInfo(const StOperLogInParam& entry) override;

private:
    std::unique_ptr<LogSoap::ns1__stLogInput> m_logInfo;
    std::vector<std::unique_ptr<LogSoap::ns1__stpsDept>> m_depts;
    std::string m_strOperDesc;
    std::string m_strFuncName;
};

class CWSOutAddOperLog : public LogSoap::ns1__addOperLogInfoResponse,
                         public NORQ_WSNS::IWSOutAddOperLog,
                         public NORQ_WSNS::IOutput {
public:
    CString GetName() override { return NORQ_WSNS::kServAddOperLog; }
    bool GetResult() override { return return_; }
};

class CAddOperLogServ : public COpLogServT<CWSInAddOperLog, CWSOutAddOperLog, LogSoap::ns1__addOperLogInfo,
                                           LogSoap::ns1__addOperLogInfoResponse> {
public:
    CAddOperLogServ()
        : COpLogServT(NORQ_WSNS::kServAddOperLog, L"addOperLogInfo", AddinKit::SoapPacking::Mtom,
                      &LogProxy::addOperLogInfo)
    {}
};

// One "AddOperLog" object per function name, made on first use and kept.
class CAddLogServGrp : public NORQ_WSNS::CWebServGrpT<CAddOperLogServ> {
public:
    CAddLogServGrp() : CWebServGrpT(NORQ_WSNS::kServGrpAddOperLog) {}
};

}  // namespace svcoplog
