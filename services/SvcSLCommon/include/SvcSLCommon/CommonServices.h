#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the common add-in: project areas, data types and analysis information, the
// inverse-computation status of imported data, the deletion of project attributes. Callers get the
// service object from the web-service core by key, cross-cast its input and output to these
// interfaces, set, Run, and read only after Run gave 1. An input keeps what its setters wrote until
// the same setter is called again.

// The area of one project.
struct StSLProjArea {
    int64_t nPpid = 0;
    double dArea = 0.0;
};

// One entry of a project's analysis information; the data type as its number (DataTypeFromCode).
struct StSLProjAnalysisInfo {
    int nReserved1 = 0;
    int nReserved2 = 0;
    CString strProjxyId;
    CString strProjAttr;
    CString strReserved;
    int nDataType = 0;
};

// The inverse-computation status recorded for an id (or a project), attribute and data type.
struct StProjInverseStatus {
    int nProjxyId = 0;
    CString strProjAttr;
    CString strUserName;
    CString strDataType;
    int nStatus = 0;
    CString strReserved;
};

namespace NORQ_WSNS {

constexpr const wchar_t* kServGetSLProjAnalysisInfo = L"GetSLProjAnalysisInfo";
constexpr const wchar_t* kServGetSLProjDataType = L"getSLProjDataType";
constexpr const wchar_t* kServGetSLProjInverseStatus = L"getSLProjInverseStatus";
constexpr const wchar_t* kServSetSLProjInverseStatus = L"setSLProjInverseStatus";
constexpr const wchar_t* kServGetSLProjAreaInfo = L"GetSLProjAreaInfo";
constexpr const wchar_t* kServGetProjInverseStatus = L"getProjInverseStatus";
constexpr const wchar_t* kServDelProjectAttr = L"delProjectAttr";

// The data-type codes, indexed by their number; 0 is the empty code.
constexpr std::array<std::wstring_view, 17> kDataTypeCodes = {
    L"",        L"ZJQD", L"ZJDE", L"ZJXHL", L"TJQD", L"TJDE",    L"TJQDSWL", L"TJDESWL", L"GJHZSWL",
    L"GJJTSWL", L"GJQD", L"GJDE", L"AZQD",  L"AZDE", L"AZHZSWL", L"AZPJSWL", L"AZCGSWL"};

// The number of a data-type code, compared exactly (case included); 0 for a text that is no code.
inline int DataTypeFromCode(std::wstring_view code)
{
    for (size_t i = 0; i < kDataTypeCodes.size(); ++i)
        if (kDataTypeCodes[i] == code) return static_cast<int>(i);
    return 0;
}

class KVX_API IWSInSLProjAreaInfo {
public:
    virtual ~IWSInSLProjAreaInfo() = default;
    // Replaces the filters: name and mode go as GBK, each value as UTF-8.
    virtual void SetVDimFilter(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOutSLProjAreaInfo {
public:
    virtual ~IWSOutSLProjAreaInfo() = default;
    // Appends one record per project of the answer; always 1.
    virtual int GetResult(std::vector<StSLProjArea>& areas) = 0;
};

class KVX_API IWSInSLProjDataType {
public:
    virtual ~IWSInSLProjDataType() = default;
    virtual void SetPpid(int nPpid) = 0;
    virtual void SetProjAttr(const CString& strProjAttr) = 0;  // GBK
};
class KVX_API IWSOutSLProjDataType {
public:
    virtual ~IWSOutSLProjDataType() = default;
    // Appends the answer's data-type codes.
    virtual void GetResult(std::vector<CString>& types) = 0;
};

class KVX_API IWSInGetSLProjInverseStatus {
public:
    virtual ~IWSInGetSLProjInverseStatus() = default;
    virtual void SetProjxyIdList(const std::vector<int>& ids) = 0;
};
class KVX_API IWSOutGetSLProjInverseStatus {
public:
    virtual ~IWSOutGetSLProjInverseStatus() = default;
    // Appends one record (id, attribute, status) per entry of the answer.
    virtual void GetResult(std::vector<StProjInverseStatus>& statuses) = 0;
};

class KVX_API IWSInSetSLProjInverseStatus {
public:
    virtual ~IWSInSetSLProjInverseStatus() = default;
    // Id, attribute, status, data type and user name; the texts as UTF-8.
    virtual void SetInverseStatus(const StProjInverseStatus& status) = 0;
};
class KVX_API IWSOutSetSLProjInverseStatus {
public:
    virtual ~IWSOutSetSLProjInverseStatus() = default;
    // The server's answer; false when the reply held none.
    virtual bool GetResult() = 0;
};

class KVX_API IWSInGetProjInverseStatus {
public:
    virtual ~IWSInGetProjInverseStatus() = default;
    virtual void SetPpid(int nPpid) = 0;
    virtual void SetAttr(const CString& strAttr) = 0;          // GBK
    virtual void SetDataType(const CString& strDataType) = 0;  // GBK
};
class KVX_API IWSOutGetProjInverseStatus {
public:
    virtual ~IWSOutGetProjInverseStatus() = default;
    // Appends the project's status when the answer holds one.
    virtual void GetResult(std::vector<StProjInverseStatus>& statuses) = 0;
};

class KVX_API IWSInDelProjectAttr {
public:
    virtual ~IWSInDelProjectAttr() = default;
    virtual void SetPpid(int nPpid) = 0;
    virtual void SetProjType(const CString& strProjType) = 0;           // UTF-8
    virtual void SetAttrArrays(const std::vector<CString>& attrs) = 0;  // UTF-8
};
class KVX_API IWSOutDelProjectAttr {
public:
    virtual ~IWSOutDelProjectAttr() = default;
    virtual bool GetSucceeded() = 0;
    // The server's message; empty when it sent none.
    virtual CString GetMessage() = 0;
};

}  // namespace NORQ_WSNS

namespace QX_8_0 {

class KVX_API IWSInGetSLProjAnalysisInfo {
public:
    virtual ~IWSInGetSLProjAnalysisInfo() = default;
    virtual void SetPpidList(const std::vector<int>& ids) = 0;
};
class KVX_API IWSOutGetSLProjAnalysisInfo {
public:
    virtual ~IWSOutGetSLProjAnalysisInfo() = default;
    // Replaces the caller's list with the records of the last successful Run; always true.
    virtual bool GetResult(std::vector<StSLProjAnalysisInfo>& infos) = 0;
};

}  // namespace QX_8_0
