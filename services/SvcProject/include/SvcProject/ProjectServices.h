#pragma once

#include <string>
#include <vector>

#include "SvcProject/ProjectRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the project add-in. Callers get the service object from the web-service core by
// key, cross-cast its input and output to these interfaces, set, Run, and read only after Run
// gave 1. Text setters convert to the code page each service's wire field travels in.
namespace NORQ_WSNS {

constexpr const wchar_t* kServUpdateProjStatus = L"UpdateProjStatus";
constexpr const wchar_t* kServJudgeGuidExist = L"JudgeGuidExist";
constexpr const wchar_t* kServEditProj = L"EditProj";
constexpr const wchar_t* kServJudgeSLProjExist = L"JudgeSLProjExist";
constexpr const wchar_t* kServDelProj = L"DelProj";
constexpr const wchar_t* kServRemoveProj = L"RemoveProj";
constexpr const wchar_t* kServJudgeZjProjExist = L"JudgeZjProjExist";
constexpr const wchar_t* kServRestoreProj = L"RestoreProj";
constexpr const wchar_t* kServAppCProjInfo = L"AppCProjInfo";
constexpr const wchar_t* kServGet3DFileName = L"Get3DFileName";
constexpr const wchar_t* kServGetHistoryProject = L"GetHistoryProject";
constexpr const wchar_t* kServUpdateProjSerial = L"UpdateProjSerial";
constexpr const wchar_t* kServCopyProjInfo = L"CopyProjInfo";
constexpr const wchar_t* kServGetLastestProjInfo = L"getLastestProjInfo";
constexpr const wchar_t* kServGetZjInfo = L"GetZjInfo";
constexpr const wchar_t* kServGetProjAttrNickNames = L"getProjAttrNickNames";
constexpr const wchar_t* kServGetZJProjAreaInfo = L"GetZJProjAreaInfo";
constexpr const wchar_t* kServUpdateProjQDPrice = L"UpdateProjQDPrice";
constexpr const wchar_t* kServUpdateProjDEPrice = L"UpdateProjDEPrice";
constexpr const wchar_t* kServGetCurOperateInfo = L"getCurOperateInfo";
constexpr const wchar_t* kServGetProjStatus = L"GetProjStatus";
constexpr const wchar_t* kServIsULProjectExist = L"isULProjectExist";
constexpr const wchar_t* kServRefreshULProject = L"refreshULProject";
constexpr const wchar_t* kServGetExtractStatus = L"GetExtractStatus";

// GetResult of JudgeSLProjExist when the reply carried no answer.
constexpr const wchar_t* kNoAnswerWords = L"NETERR";

class KVX_API IWSInUpdateProjStatus {
public:
    virtual ~IWSInUpdateProjStatus() = default;
    virtual void SetProjAttr(const std::wstring& strProjAttr) = 0;  // UTF-8
    virtual void SetProjSerialId(int nSerialId) = 0;                // -1 until set
    virtual void SetMd5(const std::wstring& strMd5) = 0;            // ANSI
};
class KVX_API IWSOutUpdateProjStatus {
public:
    virtual ~IWSOutUpdateProjStatus() = default;
    // 1 with the first project of the answer; 0 when the server answered no project or false.
    virtual int GetResult(StProjInfo& info) = 0;
};

class KVX_API IWSInJudgeGuidExist {
public:
    virtual ~IWSInJudgeGuidExist() = default;
    virtual void SetGuid(const std::wstring& strGuid) = 0;              // ANSI
    virtual void SetCreatedate(const std::wstring& strCreateDate) = 0;  // ANSI
};
class KVX_API IWSOutJudgeGuidExist {
public:
    virtual ~IWSOutJudgeGuidExist() = default;
    // 1 only for the answer "true", exactly.
    virtual int GetResult() = 0;
};

class KVX_API IWSInEditProj {
public:
    virtual ~IWSInEditProj() = default;
    virtual void SetProjId(int nProjId) = 0;
    virtual void SetDeptId(int nDeptId) = 0;
    virtual void SetStatus(int nStatus) = 0;
};
class KVX_API IWSOutEditProj {
public:
    virtual ~IWSOutEditProj() = default;
    virtual int GetResult() = 0;
};

// The data layer calls these two without a destructor slot; their objects are deleted through
// IInput and IOutput, never through them.
class KVX_API IWSInJudgeSLProjExist {
public:
    virtual void SetDeptId(int nDeptId) = 0;
    virtual void SetMd5(const std::wstring& strMd5) = 0;            // ANSI
    virtual void SetProjAttr(const std::wstring& strProjAttr) = 0;  // ANSI
    virtual void SetProjSerialId(int nSerialId) = 0;

protected:
    ~IWSInJudgeSLProjExist() = default;
};
class KVX_API IWSOutJudgeSLProjExist {
public:
    // 1 when the project may be uploaded; else 0 with the words to show (kNoAnswerWords when the
    // reply carried no answer).
    virtual int GetResult(CString& strWords) = 0;

protected:
    ~IWSOutJudgeSLProjExist() = default;
};

class KVX_API IWSInBatchDelProj {
public:
    virtual ~IWSInBatchDelProj() = default;
    virtual void SetIds(const std::wstring& strIds) = 0;          // "12#34#", ANSI
    virtual void SetVerMark(const std::wstring& strVerMark) = 0;  // ANSI
};
class KVX_API IWSOutBatchDelProj {
public:
    virtual ~IWSOutBatchDelProj() = default;
    // The server's operateStatus; strIds gets the ids it names.
    virtual int GetResult(CString& strIds) = 0;
};

class KVX_API IWSInBatchRemoveProj {
public:
    virtual ~IWSInBatchRemoveProj() = default;
    virtual void SetIds(const std::wstring& strIds) = 0;
    virtual void SetVerMark(const std::wstring& strVerMark) = 0;
    virtual void SetProType(const std::wstring& strProType) = 0;  // ANSI
};
class KVX_API IWSOutBatchRemoveProj {
public:
    virtual ~IWSOutBatchRemoveProj() = default;
    virtual int GetResult(CString& strIds) = 0;
};

class KVX_API IWSInJudgeZjProjExist {
public:
    virtual ~IWSInJudgeZjProjExist() = default;
    virtual void SetDeptid(const std::wstring& strDeptId) = 0;      // ANSI
    virtual void SetProjtype(const std::wstring& strProjType) = 0;  // UTF-8
    virtual void SetGuid(const std::wstring& strGuid) = 0;          // ANSI
    virtual void SetMd5(const std::wstring& strMd5) = 0;            // ANSI
};
class KVX_API IWSOutJudgeZjProjExist {
public:
    virtual ~IWSOutJudgeZjProjExist() = default;
    // The answer's leading decimal number; 0 without one.
    virtual int GetResult() = 0;
};

class KVX_API IWSInBatchRestoreProj {
public:
    virtual ~IWSInBatchRestoreProj() = default;
    virtual void SetIds(const std::wstring& strIds) = 0;
};
class KVX_API IWSOutBatchRestoreProj {
public:
    virtual ~IWSOutBatchRestoreProj() = default;
    virtual int GetResult(CString& strIds) = 0;
};

class KVX_API IWSInAppCProjInfo {
public:
    virtual ~IWSInAppCProjInfo() = default;
    virtual void SetPage(int nPage) = 0;
    virtual void SetPageSize(int nPageSize) = 0;
    virtual void SetUserId(const std::wstring& strUserId) = 0;  // ANSI
};
class KVX_API IWSOutAppCProjInfo {
public:
    virtual ~IWSOutAppCProjInfo() = default;
    virtual int GetPageCount() = 0;
    virtual int GetProjCount() = 0;
    // Throws std::out_of_range for an index at or past GetProjCount.
    virtual void GetProjInfo(StProjInfo& info, unsigned int nIndex) = 0;
};

class KVX_API IWSInGetHoopsInfo {
public:
    virtual ~IWSInGetHoopsInfo() = default;
    virtual void SetUnitprojkey(const std::wstring& strKey) = 0;  // ANSI
};
class KVX_API IWSOutGetHoopsInfo {
public:
    virtual ~IWSOutGetHoopsInfo() = default;
    // 1 with the 3-D file's name; 0 (name unchanged) when the server named none.
    virtual int GetResult(std::wstring& strFileName) = 0;
};

class KVX_API IWSInGetHistoryProjList {
public:
    virtual ~IWSInGetHistoryProjList() = default;
    virtual void SetProxyId(int nProxyId) = 0;
};
class KVX_API IWSOutGetHistoryProjList {
public:
    virtual ~IWSOutGetHistoryProjList() = default;
    // Appends a new record per version of the series; the caller deletes them.
    virtual bool GetResult(std::vector<StProjInfo*>& projects) = 0;
};

class KVX_API IWSInIsULProjectExist {
public:
    virtual ~IWSInIsULProjectExist() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    virtual void SetMd5(const CString& strMd5) = 0;  // UTF-8
};
class KVX_API IWSOutIsULProjectExist {
public:
    virtual ~IWSOutIsULProjectExist() = default;
    virtual bool GetResult() = 0;
};

class KVX_API IWSInCopyProjInfo {
public:
    virtual ~IWSInCopyProjInfo() = default;
    virtual void SetMd5(const std::wstring& strMd5) = 0;  // all UTF-8
    virtual void SetFileName(const std::wstring& strFileName) = 0;
    virtual void SetProjAttr(const std::wstring& strProjAttr) = 0;
    virtual void SetProjMemo(const std::wstring& strProjMemo) = 0;
};
class KVX_API IWSOutCopyProjInfo {
public:
    virtual ~IWSOutCopyProjInfo() = default;
    virtual bool GetResult(StProjInfo& info) = 0;
};

class KVX_API IWSInRefreshULProject {
public:
    virtual ~IWSInRefreshULProject() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    virtual void SetMd5(const CString& strMd5) = 0;  // UTF-8
};

class KVX_API IWSInUpdateProjSerial {
public:
    virtual ~IWSInUpdateProjSerial() = default;
    virtual void SetProjSerialId(const int& nSerialId) = 0;
    virtual void SetName(const std::wstring& strName) = 0;  // UTF-8
};
class KVX_API IWSOutUpdateProjSerial {
public:
    virtual ~IWSOutUpdateProjSerial() = default;
    // False also when the reply carried no answer.
    virtual bool GetResult() = 0;
};

class KVX_API IWSInGetLastestProjInfo {
public:
    virtual ~IWSInGetLastestProjInfo() = default;
    // Replaces the serials asked about; attributes go in the ANSI code page.
    virtual void SetSerialProjInfos(const std::vector<StSerialProjInfo>& serials) = 0;
};
class KVX_API IWSOutGetLastestProjInfo {
public:
    virtual ~IWSOutGetLastestProjInfo() = default;
    // Appends a new record per project of the answer; the caller deletes them. Always true.
    virtual bool GetResult(std::vector<StProjInfo*>& projects) = 0;
};

class KVX_API IWSInGetZjInfo {
public:
    virtual ~IWSInGetZjInfo() = default;
    virtual void SetPage(int nPage) = 0;
    virtual void SetPageSize(int nPageSize) = 0;
    virtual void SetUserId(const std::wstring& strUserId) = 0;  // ANSI
};
class KVX_API IWSOutGetZjInfo {
public:
    virtual ~IWSOutGetZjInfo() = default;
    // Deletes what the list held, then fills it with the page; false (list empty, nPageCount
    // unchanged) when the reply carried no page.
    virtual bool GetResult(std::vector<StZjInfo*>& files, int& nPageCount) = 0;
};

class KVX_API IWS_OutGetProjAttrNickNames {
public:
    virtual ~IWS_OutGetProjAttrNickNames() = default;
    // Appends the model attribute ("SLMD") and then every attribute of the answer. Always true.
    virtual bool GetResult(std::vector<StProjAttrNickName*>& names) = 0;
};

class KVX_API IWSInZJProjAreaInfo {
public:
    virtual ~IWSInZJProjAreaInfo() = default;
    // Names go in the ANSI code page, the mode as the decimal number it starts with, values as UTF-8.
    virtual void SetVDimFilter(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOutZJProjAreaInfo {
public:
    virtual ~IWSOutZJProjAreaInfo() = default;
    // Appends the areas of the answer. Always 1.
    virtual int GetResult(std::vector<StZJProjArea>& areas) = 0;
};

class KVX_API IWS_InUpdateProjItemPrice {
public:
    virtual ~IWS_InUpdateProjItemPrice() = default;
    // Replaces the items to send; every text goes as UTF-8.
    virtual void SetProjPriceItems(const std::vector<StProjPriceItem>& items) = 0;
};
class KVX_API IWS_OutGetUpdateProjItemPrice {
public:
    virtual ~IWS_OutGetUpdateProjItemPrice() = default;
    virtual bool GetResult() = 0;
};

class KVX_API IWSIn_getCurOperateInfo {
public:
    virtual ~IWSIn_getCurOperateInfo() = default;
};
class KVX_API IWSOut_getCurOperateInfo {
public:
    virtual ~IWSOut_getCurOperateInfo() = default;
    // Appends the operations of the answer. Always 1.
    virtual int GetResult(std::vector<StCurOperateInfo>& operations) = 0;
};

class KVX_API IWSInGetProjStatus {
public:
    virtual ~IWSInGetProjStatus() = default;
    virtual void SetProjIdList(std::vector<int> projIds) = 0;
};
class KVX_API IWSOutGetProjStatus {
public:
    virtual ~IWSOutGetProjStatus() = default;
    // Appends (projId, fqStatus, qxStatus) per project. Always 1.
    virtual int GetResult(std::vector<StProjStateInfo>& states) = 0;
};

class KVX_API IWSInGetExtractStatus {
public:
    virtual ~IWSInGetExtractStatus() = default;
    // Replaces the projects asked about; digests go in the ANSI code page.
    virtual void SetProjList(const std::vector<StProjExtractKey>& projects) = 0;
};
class KVX_API IWSOutGetExtractStatus {
public:
    virtual ~IWSOutGetExtractStatus() = default;
    // Appends (proxyProjId, projMd5, projRes) per project.
    virtual void GetResult(std::vector<StProjStateInfo>& states) = 0;
};

}  // namespace NORQ_WSNS
