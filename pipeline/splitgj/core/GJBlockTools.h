#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PrepGJ/GJ_V8.h"
#include "os/CString.h"

namespace GJBlock {

// The frame's services to the task and its objects. Slot order as listed.
class IGJInnerTool {
public:
    virtual ~IGJInnerTool() = default;
    // "钢筋分块:" + block key + the text, in the module log.
    virtual void WriteLog(const CString& text) = 0;
    virtual void ReportStatus(const CString& text) = 0;
    virtual void SetError(const CString& kind, const CString& message) = 0;
    virtual void SetResult(std::string text) = 0;
    virtual int GetProjectId() = 0;
    virtual CString GetProjectIdText() = 0;
    virtual CString GetServerInfo() = 0;
    virtual CString GetProjectMd5() = 0;
    virtual CString GetPubFilesDir() = 0;
};

class CGJKeys;

// What the block task tells its tables and serial files.
class IGJTaskInfo {
public:
    virtual ~IGJTaskInfo() = default;
    // The live block information of the block being processed.
    virtual GJ_V8::BlockInfo* GetBlockInfo() = 0;
    virtual CString GetCheckCode() = 0;
    virtual CString GetBlockIdKey() = 0;
    // The keys the tables and serial files share, each made once a run.
    virtual CGJKeys& Keys() = 0;
};

// Tuples of texts (and ordered records) by UTF-16 code units, field by field; a tuple of references
// finds a stored tuple of the same texts without copying them.
struct TextsLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return std::apply(
            [&](const auto&... x) {
                return std::apply(
                    [&](const auto&... y) { return TextArchive::FieldsLess(std::tie(x...), std::tie(y...)); }, b);
            },
            a);
    }
};

// The shared keys of the rebar tables: digests of "$"-joined texts.
CString AttributeKey(IGJTaskInfo& task, const CString& projectId, const CString& text);
CString RegionKey(const CString& projectId, const CString& region, const CString& category);
CString RegionKey(const CString& projectId, const GJ_V8::SteelBar_Rec& bar);

// x + 0.000001 written with "%.3f" and read back.
double RoundTo3Decimals(double x);
// The text trimmed at both ends and in lower case (the lenient test of a component's kind).
CString TrimmedLower(const CString& text);

// Texts of the rebar tables.
inline const wchar_t* const kRebarWord = L"钢筋";
inline const wchar_t* const kNoDate = L"2200-1-1";
inline const wchar_t* const kDrawing = L"piccom";

}  // namespace GJBlock
