#pragma once

#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace RESULTFEEDTJ {

// One calculation result of a component, or one other item; the observer owns it from
// AddComponent or AddComponentEx on.
struct StResultRecord {
    CString m_strCompKind;      // text 0
    CString m_strFloor;         // text 1
    CString m_strQualityFloor;  // text 2
    CString m_strQuantity;      // text 3
    CString m_strFormula;       // text 4
    CString m_strAttrName;      // text 5
    int m_nItemType = 0;
    int m_nItemKind = 0;        // 1 bill and 3 quota item in bill mode, 2 item in quota mode, else 0
    CString m_strCompKey;       // text 6
    CString m_strCompGUID;      // text 7
    CString m_strAxisPosition;  // text 8
    CString m_strQdCode;        // text 9
    CString m_strQdNumber;      // text 10
    CString m_strQdName;        // text 11
    CString m_strQdUnit;        // text 12
    CString m_strQdFeatures;    // text 13
    CString m_strDeCode;        // text 14
    CString m_strDeName;        // text 15
    CString m_strDeUnit;        // text 16
    CString m_strRegion;        // text 17
    CString m_strCategory;      // text 18, the observer's
    CString m_strRelText3;      // text 19
    CString m_strRelText4;      // text 20
    CString m_strRelText1;      // text 21
    CString m_strHasSubType;    // text 22
};

struct StAttrPair {
    CString m_strName;
    CString m_strValue;
};

struct StSysVariable {
    CString m_strName;
    CString m_strExpression;
    CString m_strUnit;
    CString m_strFloor;
    CString m_strKind;  // "Other"
    double m_dValue = 0;
};

struct StDoorWinEntry {
    int m_nCompType = 0;
    CString m_strFloors;
    CString m_strAttrName;
    CString m_strSection;
    int m_nCount = 0;
};

// By floor list, in UTF-16 code-unit order as the design's wide texts compare.
using DoorWindowTable = std::map<CString, std::vector<StDoorWinEntry>, os::text::Utf16Less>;

// The caller's side. Records passed to AddCalResult and AddSysVariable stay the library's.
class IResultFeedTJOb {
public:
    virtual ~IResultFeedTJOb() = default;
    virtual void Log(const CString& line) = 0;
    // The folder of the result files, ending with a separator.
    virtual CString GetProjectPath() = 0;
    // 1 bill mode, 2 quota mode.
    virtual int GetCalcMode() = 0;
    virtual CString GetBillLibName() = 0;
    virtual CString GetQuotaLibName() = 0;
    virtual void SetBillLibName(const CString& name) = 0;
    virtual void SetQuotaLibName(const CString& name) = 0;
    virtual CString GetVersionText() = 0;
    virtual bool IsPaused() = 0;
    virtual void AddComponent(StResultRecord* record) = 0;
    virtual int AddComponentEx(StResultRecord* record) = 0;
    virtual void AddCalResult(StResultRecord* record, int attrId, std::vector<StAttrPair>* pairs) = 0;
    virtual void AddSysVariable(StSysVariable* variable) = 0;
};

class IResultFeedTJ {
public:
    virtual ~IResultFeedTJ() = default;
    virtual void SetObserver(IResultFeedTJOb* observer) = 0;
    // 0 done (also without a result database), 1 failed, 2 stopped at the observer's request.
    virtual int TransFloorResults(const CString& floor) = 0;
    // 1 done, 0 failed.
    virtual int TransOtherItems() = 0;
    virtual int TransSysVariables() = 0;
    virtual int TransDoorWindowTable(DoorWindowTable* table) = 0;
};

}  // namespace RESULTFEEDTJ

// The process-wide feed; never deleted by the caller.
extern "C" KVX_API RESULTFEEDTJ::IResultFeedTJ* GetResultFeedTJIF();
