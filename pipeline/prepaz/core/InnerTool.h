#pragma once

#include <vector>

#include "PrepCommon/WorkFolders.h"
#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace PrepAZ {

using PrepCommon::WorkInfo;

// What the frame offers the run and the collector. Slot order as listed.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    virtual WorkInfo* GetWorkInfo() = 0;
    // A progress or status text for the scheduler.
    virtual void ReportStatus(const CString& text) = 0;
    // One line of the module log; dropped when there is no log file.
    virtual void WriteLog(const CString& line) = 0;
    // The kind and message a failed run reports.
    virtual void SetError(const CString& kind, const CString& message) = 0;
    virtual void SetResultKinds(const CString& code) = 0;
    virtual void SetCalcMode(const CString& mode) = 0;
};

class CInnerToolHolder {
public:
    virtual ~CInnerToolHolder() = default;
    virtual void SetTool(IInnerTool* tool) { m_pTool = tool; }

protected:
    IInnerTool* m_pTool = nullptr;
};

// The check codes of the project's last processing, fetched by the frame before every run and read by
// the collector. One per process.
class CCheckCodeStore {
public:
    SvcExtract_Serv::BlockCheckCodes blockCodes;  // (floor, component index) -> the code
    std::vector<SvcExtract_Serv::StDimCheckCode> dimCodes;

    // The stored code of a block, "" when there is none.
    CString GetBlockCode(const CString& floor, const CString& comIndex) const;
    // The first code of the dimension type, the type found ignoring case; "" when there is none.
    CString GetDimCode(const CString& dimType) const;

    // Created empty on first use.
    static CCheckCodeStore& Get();
    static void Destroy();
};

// Fixed texts.
extern const CString kErrData;        // "数据错误"
extern const CString kErrCodeDefault;  // "03050004"
extern const CString kKeyAxisPos;      // "$$axispos"
extern const CString kKeyFloorDim;     // "$$floordim"
extern const CString kDimQDDE;
extern const CString kDimSys;
extern const CString kDimRegion;

}  // namespace PrepAZ
