#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepAZ/AZ_V8.h"

namespace AZBlock {

class ITaskInfo;

// The frame's services for the task and the tables. Slot order as listed.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    virtual void ReportStatus(const CString& text) = 0;
    virtual void WriteLog(const CString& line) = 0;
    virtual void SetError(const CString& kind, const CString& message) = 0;
    virtual void SetOutput(std::string text) = 0;
    virtual int GetProjectId() = 0;
    virtual CString GetProjectMd5() = 0;
    virtual CString GetPubFilesDir() = 0;
    virtual CString GetServerInfo() = 0;
    virtual ITaskInfo* GetTaskInfo() = 0;
};

// What the task tells the tables of its block.
class ITaskInfo {
public:
    virtual ~ITaskInfo() = default;
    virtual const AZ_V8::BlockInfo* GetBlockInfo() = 0;
    virtual const AZ_V8::FloorInfo* GetFloorInfo() = 0;
    virtual CString GetCheckCode() = 0;
    virtual bool HasPrivAttr(const CString& key) = 0;
    // "1" when the quantity text holds the block's main-quantity name, else "0".
    virtual CString GetMainQuantityFlag(const CString& quantity) = 0;
    // The block key, upper-cased, holds "QTXM".
    virtual bool IsQTXMBlock() = 0;
};

class CInnerToolHolder {
public:
    virtual ~CInnerToolHolder() = default;
    virtual void SetTool(IInnerTool* tool) { m_pTool = tool; }

protected:
    IInnerTool* m_pTool = nullptr;
};

// Fixed texts.
inline const CString kKeyAxisPos = L"$$axispos";
inline const CString kKeyFloorDim = L"$$floordim";
inline const CString kOtherKind = L"其它类型";
inline const CString kNoDate = L"2200-1-1";

// A key of several texts, ordered text by text by UTF-16 code units.
using TextKey = std::vector<CString>;
struct TextKeyLess {
    bool operator()(const TextKey& a, const TextKey& b) const;
};
using KeySet = std::set<TextKey, TextKeyLess>;
template <class Value>
using KeyMap = std::map<TextKey, Value, TextKeyLess>;

// The quantity at the start of a text: its leading decimal number (TKVX_TOOLBOX::LeadingDecimal).
double LeadingNumber(const CString& text);

}  // namespace AZBlock
