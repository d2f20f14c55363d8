/*
 * Turns a project's bill and norm template and its regions into dimension table rows, and skips
 * the bill and norm work when nothing has changed. CQDDETask::Run reads the template into m_info,
 * digests it into m_code, stores the code, and ends there if it equals the recorded one. Otherwise
 * it obtains m_version and runs the bill part, then the norm part; both go through OpenLibrary,
 * FetchLibrary and LinkPart, steered by a LibraryPart constant. These steps rely on m_info and
 * m_version being set first. Plan makes the same early checks for the reads ahead, and CRegionTask
 * hands its work to a shared routine with its own row builder.
 */
#include "DimsSteps.h"

#include "DimsCommon/LibrariesAhead.h"
#include "DimsCommon/LibraryFiles.h"
#include "DimsCommon/RegionStep.h"
#include "Utilities/Tools.h"

namespace CommonGJ {

using DimsCommon::AppendTable;
using DimsCommon::StoreCode;

// ---- rows ----

CString RegionRow(const GJ_V8::GJRegionItem& item)
{
    const CString id = BlockText::IntText(item.projectId);
    CString row;
    BlockText::AppendRow(row,
                         {DimsCommon::RowKey(BlockText::JoinKeyText({id, item.zone, item.category})), item.blockText,
                          id, item.zone, item.category},
                         true);
    return row;
}

// A null found means the library has no item under this code. The row is still made, with a link
// built from the item's own code, name and units, so an unknown item is not dropped. QuotaRow
// follows the same rule.
DimsCommon::BillDimRow BillRow(int projectId, const CString& libName, const GJ_V8::QD& item,
                               const ZJPUBLIB::StdItemInfo* found)
{
    return {projectId,   libName,
            libName,     item.Code,
            item.Name,   item.Units,
            item.QdXMTZ, found ? DimsCommon::LinkOf(*found) : DimsCommon::OtherLink(item.Code, item.Name, item.Units)};
}

DimsCommon::QuotaDimRow QuotaRow(int projectId, const CString& libName, const GJ_V8::DE& item,
                                 const ZJPUBLIB::StdItemInfo* found)
{
    return {projectId,
            libName,
            libName,
            item.Code,
            item.Name,
            item.Units,
            found ? DimsCommon::LinkOf(*found) : DimsCommon::OtherLink(item.Code, item.Name, item.Units)};
}

// ---- the template ----

bool LoadTemplate(IKVXPublicFile& templates, const CString& folder, const CString& projectGuid,
                  GJ_V8::QDDETempDimInfo& info)
{
    // Each template row is an array of texts addressed by position. In a bill row 3 to 6 describe
    // the item and 7 to 9 the library; a change in that layout must be followed here.
    std::vector<QDDETempItem> bills;
    if (!templates.GetTemplateQDList(folder, projectGuid, bills)) return false;
    // The library's identity is taken from the first row alone, while items are taken from all
    // rows. An empty list is no failure: the library fields stay as they were, and the part for
    // that list later ends at once.
    if (!bills.empty()) {
        const CString* t = bills.front().strText;
        info.QDLibName = t[7];
        info.LibCorp = t[8];
        info.QdLibGuid = t[9];
    }
    for (const QDDETempItem& e : bills) info.QDItems.insert({e.strText[3], e.strText[4], e.strText[5], e.strText[6]});
    std::vector<QDDETempItem> norms;
    if (!templates.GetTemplateDEList(folder, projectGuid, norms)) return false;
    // A norm row has three item texts instead of four, so its library texts start one position
    // earlier, at 6, and run to 9 because year and region are added.
    if (!norms.empty()) {
        const CString* t = norms.front().strText;
        info.DELibName = t[6];
        info.DeLibGuid = t[7];
        info.DeYear = t[8];
        info.DeLibRegion = t[9];
    }
    for (const QDDETempItem& e : norms) info.DEItems.insert({e.strText[3], e.strText[4], e.strText[5]});
    return true;
}

// ---- bill and norm ----

namespace {

// Plan and FetchLibrary both build their queries here and in QuotaQuery, so the read ahead and the
// step's own request differ only in the version passed.
ZJPUBLIB::BillLibraryQuery BillQuery(const GJ_V8::QDDETempDimInfo& info, int version)
{
    return ZJPUBLIB::BillLibraryQuery{version, info.QDLibName, info.QdLibGuid, info.LibCorp};
}

ZJPUBLIB::QuotaLibraryQuery QuotaQuery(const GJ_V8::QDDETempDimInfo& info, int version)
{
    // The template holds the year as text while the query takes a number, hence the conversion.
    return ZJPUBLIB::QuotaLibraryQuery{version, int(KVX_TOOLS::LeadingInteger(info.DeYear)), info.DeLibRegion,
                                       info.DELibName, info.DeLibGuid};
}

// The template's records and code; false when the template cannot be read or the code made.
bool TemplateCode(const CString& folder, const CString& projectGuid, GJ_V8::QDDETempDimInfo& info, CString& code)
{
    // A missing factory or a null reader counts as an unreadable template. LoadTemplate inserts
    // into info without clearing it, so info should arrive empty; leftover items would enter the
    // digest and change the code.
    IKVXPublicFile* templates = Tools().templates ? Tools().templates() : nullptr;
    if (!templates || !LoadTemplate(*templates, folder, projectGuid, info)) return false;
    code = BlockText::ArchiveTextModeDigest(info);
    return true;
}

}  // namespace

DimsCommon::LibraryPlan CQDDETask::Plan(const GJ_V8::QDDEDimInfo& input, int projectId, const CString& key,
                                        const CString& projectGuid)
{
    // Nothing is read while the plan is built. The closure below keeps its own copies of the
    // folder, recorded code and GUID, so it does not depend on input still existing when it runs.
    DimsCommon::LibraryPlan plan;
    plan.agentId = projectId;
    plan.projectKey = key;
    // The queries come from the template, read on the reads' thread (its lists are cached for the step).
    plan.needed = [folder = input.qddeDir, recorded = input.checkCode, projectGuid](DimsCommon::LibraryPlan& p) {
        GJ_V8::QDDETempDimInfo info;
        CString code;
        // These are the cases in which Run fails early or finds nothing to update, so no library
        // is read ahead for a step that would not use it.
        if (!TemplateCode(folder, projectGuid, info, code) || code.IsEmpty() || code == recorded) return false;
        // A query is set only for a list that has items, matching the early return of BillPart and
        // QuotaPart. With bills but no norms, p.bill is filled and p.quota is left alone.
        if (!info.QDItems.empty()) {
            // The version is 0 because the supported one is not determined here; Run obtains it
            // later and puts it into its own queries.
            p.bill = BillQuery(info, 0);
            p.billLocal = DimsCommon::LocalLookupAllowed(p.bill->libraryName, p.bill->folderName);
        }
        if (!info.DEItems.empty()) {
            p.quota = QuotaQuery(info, 0);
            p.quotaLocal = DimsCommon::LocalLookupAllowed(p.quota->libraryName, p.quota->folderName);
        }
        return true;
    };
    return plan;
}

// The fetcher is null when no factory is configured. That is no error yet: FetchLibrary tests it,
// so an unchanged template still succeeds without one. The manager is held as a plain pointer and
// must outlive the task.
CQDDETask::CQDDETask(const GJ_V8::QDDEDimInfo& input, ITaskMng* mng)
    : m_folder(input.qddeDir), m_recorded(input.checkCode), m_mng(mng),
      m_fetcher(Tools().dims.library.fetcher ? Tools().dims.library.fetcher() : nullptr)
{}

CQDDETask::~CQDDETask() = default;

bool CQDDETask::Run()
{
    m_error.Empty();
    m_mng->Notify(L"[开始]读取清单定额模板");
    if (!TemplateCode(m_folder, m_mng->GetProjectGuid(), m_info, m_code)) {
        m_error = L"读取清单定额模板失败！";
        return false;
    }
    m_mng->Notify(L"[结束]读取清单定额模板");
    if (m_code.IsEmpty()) {
        m_error = L"生成清单定额维度校验码失败！";
        return false;
    }
    // The code is stored before the comparison, so the output carries it even when the step ends
    // as unchanged and writes no table.
    StoreCode(*m_mng, DimsCommon::kBillQuotaCode, m_code);
    if (m_code == m_recorded) {
        m_mng->Notify(L"清单定额维度不需要更新！");
        return true;
    }
    // Must come before both parts, since FetchLibrary puts m_version into the library queries.
    if (!DimsCommon::SupportedVersion(m_mng->LibraryReads(), Tools().dims.library, m_version)) {
        m_error = L"获取造价库模块支持的大版本号失败！";
        return false;
    }
    m_mng->Notify(L"[开始]处理清单数据");
    if (!BillPart()) {
        // A part may return false with no message, as LinkPart does at a pause; the general text
        // fills in then, while a more specific message is kept.
        if (m_error.IsEmpty()) m_error = L"清单处理失败！";
        return false;
    }
    m_mng->Notify(L"[结束]处理清单数据");
    m_mng->Notify(L"[开始]处理定额数据");
    if (!QuotaPart()) {
        if (m_error.IsEmpty()) m_error = L"定额处理失败！";
        return false;
    }
    m_mng->Notify(L"[结束]处理定额数据");
    return true;
}

// What tells the bill part from the norm part besides its records.
struct LibraryPart {
    // Selects in FetchLibrary which GUID, name and query type are used; the other fields supply
    // only texts, the progress channel and the table name.
    bool bill;
    const wchar_t* name;        // "清单" or "定额", in every line of the part
    const wchar_t* progress;    // "%d" the item count, "%d" the count so far
    bool progressNotified;      // else logged
    const wchar_t* readerMade;  // notified once the reader is made, or null
    const wchar_t* loopStart;
    const wchar_t* loopEnd;  // or null
    const wchar_t* table;
};

namespace {

// Both constants are initialised by position, so a field added to or moved in LibraryPart has to
// be matched here and in kQuotaPart. A null text means that line is not sent.
const LibraryPart kBillPart{true,
                            L"清单",
                            L"一共有%d条清单，已经处理%d条",
                            true,
                            nullptr,
                            L"[开始]处理清单条目",
                            L"[结束]处理清单条目",
                            DimsCommon::kBillTable};
const LibraryPart kQuotaPart{false,
                             L"定额",
                             L"一共有%d条定额，已经处理%d条。",
                             false,
                             L"正在初始化定额库",
                             L"正在处理定额条目",
                             nullptr,
                             DimsCommon::kQuotaTable};

}  // namespace

bool CQDDETask::FetchLibrary(const LibraryPart& part, CString& path)
{
    const auto& library = Tools().dims.library;
    CString address;
    // The address is needed before any lookup, so without it the part fails even where a local
    // lookup would be allowed.
    if (!library.serviceAddress ||
        !library.serviceAddress(m_mng->GetProjectId(), m_mng->GetProjectMd5(), DimsCommon::kLibraryService, address)) {
        m_error = L"获取服务路径失败！";
        return false;
    }
    const CString& guid = part.bill ? m_info.QdLibGuid : m_info.DeLibGuid;
    const CString& name = part.bill ? m_info.QDLibName : m_info.DELibName;
    // The same description goes into the notice and the failure message, so a failed fetch names
    // the library that was asked for.
    const CString description = L"库Guid:" + guid + L", 库名称:" + name;
    m_mng->Notify(CString(L"正在获取") + part.name + L"库, " + description);
    bool found = false;
    DimsCommon::LibrariesAhead* reads = m_mng->LibraryReads();
    if (part.bill) {
        const ZJPUBLIB::BillLibraryQuery query = BillQuery(m_info, m_version);
        found = m_fetcher &&
                DimsCommon::BillLibraryFile(reads, *m_fetcher, query, address, path,
                                            DimsCommon::LocalLookupAllowed(query.libraryName, query.folderName));
    } else {
        const ZJPUBLIB::QuotaLibraryQuery query = QuotaQuery(m_info, m_version);
        found = m_fetcher &&
                DimsCommon::QuotaLibraryFile(reads, *m_fetcher, query, address, path,
                                             DimsCommon::LocalLookupAllowed(query.libraryName, query.folderName));
    }
    if (!found) m_error = CString(L"获取") + part.name + L"库失败, " + description;
    return found;
}

// "[开始]获取X库", the library fetched, "[结束]获取X库", "[开始]初始化X库" and the path.
bool CQDDETask::OpenLibrary(const LibraryPart& part, CString& path)
{
    m_mng->Notify(CString(L"[开始]获取") + part.name + L"库");
    const bool fetched = FetchLibrary(part, path);
    // A fetch that failed without a message, or gave no path.
    if (!fetched || path.IsEmpty()) {
        // Success with an empty path always gets the general message, as there is no failure text
        // to keep. A real failure keeps the text FetchLibrary set, with its GUID and name.
        if (fetched || m_error.IsEmpty()) m_error = CString(L"获取") + part.name + L"库失败！";
        return false;
    }
    m_mng->Notify(CString(L"[结束]获取") + part.name + L"库");
    // Only the start of initialising is announced here; LinkPart sends the matching end line once
    // it has a non-null reader.
    m_mng->Notify(CString(L"[开始]初始化") + part.name + L"库");
    m_mng->Notify(CString(part.name) + L"库:" + path);
    return true;
}

// `reader`: the part's library opened, or null (the failure). Every item linked (the pause read before
// each, a progress line every 20), the part's table appended. False at a pause without a message.
template <class Reader, class Items, class MakeRow, class AppendRow>
bool CQDDETask::LinkPart(const LibraryPart& part, boost::shared_ptr<Reader> reader, const Items& items, MakeRow makeRow,
                         AppendRow appendRow)
{
    if (part.readerMade) m_mng->Notify(part.readerMade);
    if (!reader) {
        m_error = CString(L"初始化") + part.name + L"库失败！";
        return false;
    }
    m_mng->Notify(CString(L"[结束]初始化") + part.name + L"库");
    m_mng->Notify(part.loopStart);
    const int total = int(items.size());
    int count = 0;
    CString rows;
    for (const auto& item : items) {
        // Leaving here drops the rows gathered so far, because the table is appended only after
        // the whole loop; a paused part never hands over a partial table.
        if (m_mng->IsPaused()) return false;
        // The count is raised before the test, so 45 items give lines at 20 and 40 and none at the
        // end, and fewer than 20 give none.
        if (++count % 20 == 0) {
            const CString line = CString::Formatted(part.progress, total, count);
            if (part.progressNotified) m_mng->Notify(line);
            else WriteLog(line);
        }
        // Declared inside the loop so that each item starts with a fresh record and nothing from
        // the previous lookup can reach its link.
        ZJPUBLIB::StdItemInfo info;
        appendRow(rows, makeRow(m_mng->GetProjectId(), item, reader->GetItem(item.Code, info) ? &info : nullptr));
    }
    if (part.loopEnd) m_mng->Notify(part.loopEnd);
    // The reader is no longer needed once the rows are text, so this reference to the library is
    // let go before the table is handed over.
    reader.reset();
    AppendTable(*m_mng, new ImportTableData{part.table, rows});
    return true;
}

bool CQDDETask::BillPart()
{
    // With no bill items the part succeeds without fetching a library, and no bill table is
    // appended.
    if (m_info.QDItems.empty()) return true;
    CString path;
    if (!OpenLibrary(kBillPart, path)) return false;
    const auto& library = Tools().dims.library;
    const CString& libName = m_info.QDLibName;
    // Adapts BillRow to the three arguments LinkPart passes by binding the library name, which is
    // the same for every row. The captured reference points into m_info, which outlives the call.
    const auto row = [&libName](int id, const GJ_V8::QD& q, const ZJPUBLIB::StdItemInfo* found) {
        return BillRow(id, libName, q, found);
    };
    return LinkPart(kBillPart, DimsCommon::OpenBillLibrary(m_mng->LibraryReads(), library, path), m_info.QDItems, row,
                    DimsCommon::AppendBillDimRow);
}

bool CQDDETask::QuotaPart()
{
    // Tested separately from the bills, so a template with bills alone still succeeds and never
    // asks for a norm library.
    if (m_info.DEItems.empty()) return true;
    CString path;
    if (!OpenLibrary(kQuotaPart, path)) return false;
    const auto& library = Tools().dims.library;
    const CString& libName = m_info.DELibName;
    const auto row = [&libName](int id, const GJ_V8::DE& d, const ZJPUBLIB::StdItemInfo* found) {
        return QuotaRow(id, libName, d, found);
    };
    return LinkPart(kQuotaPart, DimsCommon::OpenQuotaLibrary(m_mng->LibraryReads(), library, path), m_info.DEItems, row,
                    DimsCommon::AppendQuotaDimRow);
}

// ---- region ----

bool CRegionTask::Run()
{
    // Attaches the project id to a region record, which does not carry one itself; RegionRow then
    // needs it for both the key and the id column.
    const auto item = [](int id, const GJ_V8::RegionRec& r) {
        return GJ_V8::GJRegionItem{id, r.region, r.category, r.blockName};
    };
    return DimsCommon::RegionDimension(*m_mng, WriteLog, m_regions, item, m_items, m_recorded, m_code, RegionRow);
}

}  // namespace CommonGJ
