#pragma once

// The three dimension steps of a run: system (first), bill and norm, region. Each makes the check
// code of its part of the public data in memory (`BlockText::ArchiveTextModeDigest`, the bytes a file
// written in text mode would hold), stores it in the output's code map and writes its tables only when
// the code differs from the one the public data carries.

#include <memory>
#include <vector>

#include "DimsCommon/DimRows.h"
#include "DimsCommon/LibrariesAhead.h"
#include "DimsCommon/RegionStep.h"
#include "PrepAZ/AZ_V8.h"
#include "TaskMng.h"

namespace CommonAZ {

// The "sysdim_az" row of one system path (levels joined by "&"); empty when the path has no level.
CString SystemRow(const CString& path, int projectId);
// The "regiondim" row of one region item.
CString RegionRow(const AZ_V8::RegionItem& item);

class CSysProcessTask : public ITask {
public:
    CSysProcessTask(const AZ_V8::SysDimInfo* input, ITaskMng* mng) : m_input(input), m_mng(mng) {}
    bool Run() override;
    // The last code a failure recorded ("03050003"); empty before any.
    CString GetErrorCode() override { return m_errors.empty() ? CString() : m_errors.back(); }

private:
    const AZ_V8::SysDimInfo* m_input;
    std::vector<CString> m_errors;
    CString m_code;
    ITaskMng* m_mng;
};

struct PartTexts;

class CQDDEProcessTask : public ITask {
public:
    CQDDEProcessTask(const AZ_V8::QDDEDimInfo* input, ITaskMng* mng);
    ~CQDDEProcessTask() override;
    // What the step will read, for the frame's reads ahead (the check code over a copy of `input`).
    static DimsCommon::LibraryPlan Plan(const AZ_V8::QDDEDimInfo& input, int projectId, const CString& key);
    bool Run() override;
    CString GetErrorCode() override { return m_error; }

private:
    bool BillPart();
    bool QuotaPart();
    // `open`: the part's library reader opened on a path, or null.
    template <class Open, class Items, class MakeRow, class AppendRow>
    bool LinkPart(const PartTexts& texts, int kind, Open open, const Items& items, const wchar_t* tableName,
                  MakeRow makeRow, AppendRow appendRow);
    bool FetchLibrary(CString& path, int kind);

    const AZ_V8::QDDEDimInfo* m_input;
    CString m_error;
    ITaskMng* m_mng;
    CString m_code;
    int m_version = 0;
    std::unique_ptr<ZJPUBLIB::IPubLibMng> m_fetcher;
};

class CRegionProcessTask : public ITask {
public:
    CRegionProcessTask(const AZ_V8::RegionDimInfo* input, ITaskMng* mng)
        : m_recorded(input->CheckCode), m_regions(input->Regions), m_mng(mng)
    {}
    // False only when no code could be made (the run then fails; the table would be lost).
    bool Run() override;
    CString GetErrorCode() override { return PIPELINE_ERR::k03050003; }

private:
    CString m_recorded;
    std::set<AZ_V8::RegionRec> m_regions;
    CString m_code;
    std::vector<AZ_V8::RegionItem> m_items;
    ITaskMng* m_mng;
};

}  // namespace CommonAZ
