#pragma once

#include "DimsCommon/LibrariesAhead.h"

// The bill and norm and the region dimension steps. Each makes the check code of its record in memory
// (`BlockText::ArchiveTextModeDigest`: the bytes a file written in text mode would hold), stores it
// in the output's code map and writes its tables only when the code differs from the one the public
// data carries.

#include <memory>
#include <vector>

#include "DimsCommon/DimRows.h"
#include "PrepGJ/GJ_V8.h"
#include "TaskMng.h"

namespace CommonGJ {

// The "regiondim" row of one region item: key id$zone$class; block text, id, zone, class.
CString RegionRow(const GJ_V8::GJRegionItem& item);
// The "projqddim" and "projdedim" rows: the key opens with the library's name.
DimsCommon::BillDimRow BillRow(int projectId, const CString& libName, const GJ_V8::QD& item,
                               const ZJPUBLIB::StdItemInfo* found);
DimsCommon::QuotaDimRow QuotaRow(int projectId, const CString& libName, const GJ_V8::DE& item,
                                 const ZJPUBLIB::StdItemInfo* found);

// The template's libraries and valid items, read through ModelExtras' lists; false when either list
// cannot be read (what the first filled stays).
bool LoadTemplate(IKVXPublicFile& templates, const CString& folder, const CString& projectGuid,
                  GJ_V8::QDDETempDimInfo& info);

struct LibraryPart;

class CQDDETask : public ITask {
public:
    CQDDETask(const GJ_V8::QDDEDimInfo& input, ITaskMng* mng);
    ~CQDDETask() override;
    // What the step will read, for the frame's reads ahead (the template read there, its code made).
    static DimsCommon::LibraryPlan Plan(const GJ_V8::QDDEDimInfo& input, int projectId, const CString& key,
                                        const CString& projectGuid);
    bool Run() override;
    CString GetErrorCode() override { return m_error; }

private:
    bool BillPart();
    bool QuotaPart();
    bool OpenLibrary(const LibraryPart& part, CString& path);
    bool FetchLibrary(const LibraryPart& part, CString& path);
    template <class Reader, class Items, class MakeRow, class AppendRow>
    bool LinkPart(const LibraryPart& part, boost::shared_ptr<Reader> reader, const Items& items, MakeRow makeRow,
                  AppendRow appendRow);

    CString m_folder, m_recorded;
    GJ_V8::QDDETempDimInfo m_info;
    ITaskMng* m_mng;
    CString m_code;
    std::unique_ptr<ZJPUBLIB::IPubLibMng> m_fetcher;
    int m_version = 0;
    CString m_error;
};

class CRegionTask : public ITask {
public:
    CRegionTask(const GJ_V8::RegionDimInfo& input, ITaskMng* mng)
        : m_regions(input.regions), m_recorded(input.checkCode), m_mng(mng)
    {}
    // False only when no code could be made (the run then fails; the table would be lost).
    bool Run() override;
    CString GetErrorCode() override { return PIPELINE_ERR::k03050003; }

private:
    std::set<GJ_V8::RegionRec> m_regions;
    CString m_recorded;
    CString m_code;
    std::vector<GJ_V8::GJRegionItem> m_items;
    ITaskMng* m_mng;
};

}  // namespace CommonGJ
