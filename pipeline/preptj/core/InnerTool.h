#pragma once

#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepCommon/WorkFolders.h"
#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace PrepTJ {

// The current project of the frame; the data classes derive every output folder from it.
using TJWorkInfo = PrepCommon::WorkInfo;

// What the frame offers the data classes. Slot order: destructor, GetWorkInfo, WriteLog, SetError.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    virtual TJWorkInfo* GetWorkInfo() = 0;
    // One line for the module log and the scheduler's progress report.
    virtual void WriteLog(const CString& text) = 0;
    // The kind ("数据错误", "版本错误") and message a failed run reports.
    virtual void SetError(const CString& kind, const CString& message) = 0;
};

class CInnerToolHolder {
public:
    virtual ~CInnerToolHolder() = default;
    virtual void SetTool(IInnerTool* tool) { m_pTool = tool; }

protected:
    IInnerTool* m_pTool = nullptr;
};

// The project's check codes, filled by the frame before every run and read by the block data and
// the public data. One per loaded library.
struct TJCheckCodeInfo {
    SvcExtract_Serv::BlockCheckCodes mapBlockCodes;  // (floor key, kind key) -> third text the code
    std::vector<SvcExtract_Serv::StDimCheckCode> vecDimCodes;
};
// Created empty on first use.
TJCheckCodeInfo& CheckCodeInfo();
void DestroyCheckCodeInfo();

// Output folders (made one level deep, ending with "/") and the key check.
using PrepCommon::BlockFolder;
using PrepCommon::IsPlainFolderName;
using PrepCommon::ProcessingFolder;
using PrepCommon::ProjectWorkFolder;
using PrepCommon::PublicFolder;
using PrepCommon::UploadFolder;

// Fixed texts.
extern const CString kTransferV1;
extern const CString kTransferV2;
extern const CString kDimQDDE;
extern const CString kDimRegion;
extern const CString kKindOther;
extern const CString kKindAxisPos;
extern const CString kKindDoorWin;
extern const CString kErrCodeDefault;

}  // namespace PrepTJ
