/*
 * Turns the run's system, bill and norm, and region data into import table rows, behind a digest
 * test that lets unchanged data pass without a table. The system step writes its rows straight
 * from the paths. The bill and norm step first settles the library version, then sends its two
 * parts through one shared template, which fetches a library file, opens it and looks up every
 * item in it; the first failure leaves its text in m_error and ends the step. The region step
 * supplies only the shapes of its items and rows to a common routine.
 */
#include "DimsSteps.h"

#include "CommonKit/StringUtils.h"
#include "DimsCommon/LibrariesAhead.h"
#include "DimsCommon/LibraryFiles.h"
#include "Utilities/Tools.h"

namespace CommonAZ {

namespace {

using DimsCommon::AppendTable;
using DimsCommon::StoreCode;

// The step's code over its record without the recorded code.
CString BillQuotaCode(AZ_V8::QDDEDimInfo record)
{
    // The recorded code is part of the record, so leaving it in would make the digest depend on
    // the earlier digest and the comparison in Run meaningless. The record is taken by value, so
    // the caller's stays whole.
    record.CheckCode.Empty();
    return BlockText::ArchiveTextModeDigest(record);
}

// Braces fill the query by position, so the order must follow the struct's fields. Plan passes
// version 0, FetchLibrary the version Run has obtained.
ZJPUBLIB::BillLibraryQuery BillQuery(const AZ_V8::LibraryTexts& libs, int version)
{
    return ZJPUBLIB::BillLibraryQuery{version, libs.QDLibName, libs.QDLibGuid, libs.QDLibPath};
}

// Unlike the bill query this one also carries the library's number, which arrives as text and is
// cut to its leading integer.
ZJPUBLIB::QuotaLibraryQuery QuotaQuery(const AZ_V8::LibraryTexts& libs, int version)
{
    return ZJPUBLIB::QuotaLibraryQuery{version, int(KVX_TOOLS::LeadingInteger(libs.DELibNumber)), libs.DELibPath,
                                       libs.DELibName, libs.DELibGuid};
}

}  // namespace

// ---- rows ----

CString SystemRow(const CString& path, int projectId)
{
    std::vector<CString> levels;
    TKVX_TOOLBOX::SplitCString(path, L"&", levels);
    if (levels.empty()) return CString();
    // The key is made from the whole path, not from the levels shown, so a path of five levels
    // still has all of them in its key though only the first becomes a column.
    CString row = DimsCommon::RowKey(path) + BlockText::kColumnSeparator + BlockText::IntText(projectId) +
                  BlockText::kColumnSeparator;
    BlockText::AppendEscaped(row, levels[0]);
    const auto column = [&row](const CString& level, bool repeated) {
        row += BlockText::kColumnSeparator;
        if (repeated) row += L"*";  // outside the escaping
        BlockText::AppendEscaped(row, level);
    };
    // With A, B, C, D as levels, "A&B" gives the columns A, B, *B; "A&B&C" gives A, B, C, *C;
    // "A&B&C&D" gives A, B, C, D without a starred one.
    switch (levels.size()) {
    case 2:
        column(levels[1], false);
        column(levels[1], true);
        break;
    case 3:
        column(levels[1], false);
        column(levels[2], false);
        column(levels[2], true);
        break;
    case 4:
        column(levels[1], false);
        column(levels[2], false);
        column(levels[3], false);
        break;
    default: break;  // one level, or five and more: the first alone
    }
    return row + BlockText::kRowEnd;
}

CString RegionRow(const AZ_V8::RegionItem& item)
{
    // The id, region and type make up both the key and the columns after it; the floor text takes
    // no part, so items that differ in nothing else give the same row.
    const CString id = BlockText::IntText(item.ProjectId);
    CString row;
    BlockText::AppendRow(
        row, {DimsCommon::RowKey(BlockText::JoinKeyText({id, item.Region, item.Type})), id, item.Region, item.Type},
        true);
    return row;
}

// ---- system ----

bool CSysProcessTask::Run()
{
    m_mng->Notify(L"开始处理系统维度");
    WriteLog(L"正在生成系统维度校验码。");
    m_code = BlockText::ArchiveTextModeDigest(m_input->SystemKeys);
    // An empty digest means failure, not empty input; the code pushed here is what GetErrorCode
    // then returns.
    if (m_code.IsEmpty()) {
        WriteLog(L"生成系统维度校验码失败。");
        m_errors.push_back(PIPELINE_ERR::k03050003);
        return false;
    }
    // Stored before the comparison, so the code map has the code even when the step ends early as
    // unchanged.
    StoreCode(*m_mng, kSystemCode, m_code);
    if (m_code == m_input->CheckCode) {
        WriteLog(L"系统维度不需要更新。");
        return true;
    }
    WriteLog(L"正在生成系统维度导入文件。");
    auto* table = new ImportTableData{kSystemTable, {}};
    // The table is handed over while still empty and filled through the same pointer afterwards,
    // so it has to stay alive in the manager. LinkPart does it the other way round.
    AppendTable(*m_mng, table);
    for (const CString& path : m_input->SystemKeys) table->rows += SystemRow(path, m_mng->GetProjectId());
    return true;
}

// ---- bill and norm ----

CQDDEProcessTask::CQDDEProcessTask(const AZ_V8::QDDEDimInfo* input, ITaskMng* mng)
    : m_input(input), m_mng(mng), m_fetcher(Tools().library.fetcher ? Tools().library.fetcher() : nullptr)
{}

CQDDEProcessTask::~CQDDEProcessTask() = default;

bool CQDDEProcessTask::Run()
{
    m_error.Empty();
    WriteLog(L"正在生成清单定额维度校验码。");
    m_code = BillQuotaCode(*m_input);
    if (m_code.IsEmpty()) {
        m_error = L"生成清单定额维度校验码失败！";
        return false;
    }
    StoreCode(*m_mng, DimsCommon::kBillQuotaCode, m_code);
    if (m_code == m_input->CheckCode) {
        WriteLog(L"清单定额维度不需要更新！");
        return true;
    }
    // FetchLibrary puts m_version into its queries, so this must come before both parts. It is
    // asked only once the code is known to differ.
    if (!DimsCommon::SupportedVersion(m_mng->LibraryReads(), Tools().library, m_version)) {
        m_error = L"获取造价库模块支持的大版本号失败！";
        return false;
    }
    // A failed bill part keeps the norm part from running, so its error text is not overwritten.
    // When the norm part fails, the bill table has already been appended.
    return BillPart() && QuotaPart();
}

DimsCommon::LibraryPlan CQDDEProcessTask::Plan(const AZ_V8::QDDEDimInfo& input, int projectId, const CString& key)
{
    DimsCommon::LibraryPlan plan;
    plan.agentId = projectId;
    plan.projectKey = key;
    // A part without records gets no query, in step with LinkPart, which fetches nothing for an
    // empty list.
    if (!input.QDs.empty()) {
        plan.bill = BillQuery(input.Libs, 0);
        plan.billLocal = DimsCommon::LocalLookupAllowed(plan.bill->libraryName, plan.bill->folderName);
    }
    if (!input.DEs.empty()) {
        plan.quota = QuotaQuery(input.Libs, 0);
        plan.quotaLocal = DimsCommon::LocalLookupAllowed(plan.quota->libraryName, plan.quota->folderName);
    }
    // Repeats the test of Run, so libraries are wanted ahead only if Run will get as far as
    // reading them. The input is captured by value, so the test does not depend on the caller's
    // object when it is called later.
    plan.needed = [input](DimsCommon::LibraryPlan&) {
        const CString code = BillQuotaCode(input);
        return !code.IsEmpty() && code != input.CheckCode;
    };
    return plan;
}

// Kind 0 is the bill library, any other value the norm library. On false m_error is set, and
// callers just pass the failure on.
bool CQDDEProcessTask::FetchLibrary(CString& path, int kind)
{
    const auto& library = Tools().library;
    CString address;
    // A missing address function counts as a failed look-up and ends with the same message.
    if (!library.serviceAddress ||
        !library.serviceAddress(m_mng->GetProjectId(), m_mng->GetProjectMd5(), DimsCommon::kLibraryService, address)) {
        m_error = L"获取服务路径失败 ！";
        return false;
    }
    const AZ_V8::LibraryTexts& libs = m_input->Libs;
    if (kind == 0) {
        const CString description = L"库Guid:" + libs.QDLibGuid + L", 库名称:" + libs.QDLibName;
        WriteLog(L"正在获取清单库, " + description);
        const ZJPUBLIB::BillLibraryQuery query = BillQuery(libs, m_version);
        const bool local = DimsCommon::LocalLookupAllowed(query.libraryName, query.folderName);
        // The fetcher is null when the tools supply no factory for it; that ends in the failure
        // text below, not in a crash.
        if (m_fetcher && DimsCommon::BillLibraryFile(m_mng->LibraryReads(), *m_fetcher, query, address, path, local))
            return true;
        m_error = L"获取清单库失败, " + description;
        return false;
    }
    const CString description = L"库Guid:" + libs.DELibGuid + L", 库名称:" + libs.DELibName;
    WriteLog(L"正在获取定额库, " + description);
    const ZJPUBLIB::QuotaLibraryQuery query = QuotaQuery(libs, m_version);
    const bool local = DimsCommon::LocalLookupAllowed(query.libraryName, query.folderName);
    if (m_fetcher && DimsCommon::QuotaLibraryFile(m_mng->LibraryReads(), *m_fetcher, query, address, path, local))
        return true;
    m_error = L"获取定额库失败, " + description;
    return false;
}

// What tells the bill part from the norm part besides its records.
struct PartTexts {
    // Logged when the part has no records, which counts as success.
    const wchar_t* noItems;
    const wchar_t* fetching;
    const wchar_t* initialising;  // notified; logged with ":" and the path
    bool logFirst;                // the logged initialising line before the notified one
    // Both logged and kept as the step's error.
    const wchar_t* initFailed;
    const wchar_t* processing;
    // Used as a divisor, so it must not be 0.
    int progressEvery;
    const wchar_t* progress;  // "%d" the item count, "%d" the count so far
};

namespace {

const PartTexts kBillTexts{L"清单维度没有清单条目",
                           L"正在获取清单库",
                           L"正在初始化清单库",
                           true,
                           L"初始化清单库失败！",
                           L"正在处理清单条目",
                           100,
                           L"一共有%d条清单，已经处理%d条"};
const PartTexts kQuotaTexts{L"定额维度没有定额条目。",
                            L"正在获取定额库",
                            L"正在初始化定额库",
                            false,
                            L"初始化定额库失败！",
                            L"正在处理定额条目",
                            20,
                            L"一共有%d条定额，已经处理%d条。"};

}  // namespace

// Links every item of a part to its standard library item and appends the part's table.
template <class Open, class Items, class MakeRow, class AppendRow>
bool CQDDEProcessTask::LinkPart(const PartTexts& texts, int kind, Open open, const Items& items,
                                const wchar_t* tableName, MakeRow makeRow, AppendRow appendRow)
{
    // Leaves before a table exists, so an empty part appends none at all.
    if (items.empty()) {
        WriteLog(texts.noItems);
        return true;
    }
    m_mng->Notify(texts.fetching);
    CString path;
    if (!FetchLibrary(path, kind)) return false;
    if (texts.logFirst) WriteLog(CString(texts.initialising) + L":" + path);
    m_mng->Notify(texts.initialising);
    if (!texts.logFirst) WriteLog(CString(texts.initialising) + L":" + path);
    const auto reader = open(path);
    if (!reader) {
        WriteLog(texts.initFailed);
        m_error = texts.initFailed;
        return false;
    }
    m_mng->Notify(texts.processing);
    const int total = int(items.size());
    int count = 0;
    // Created only after the last failure exit, so no return leaves it without an owner.
    auto* table = new ImportTableData{tableName, {}};
    for (const auto& item : items) {
        // Counts before testing: 250 bills at a step of 100 log at 100 and 200, and the final 250
        // is not logged.
        if (++count % texts.progressEvery == 0) WriteLog(CString::Formatted(texts.progress, total, count));
        // Declared inside the loop so that nothing found for one item carries over to the next.
        ZJPUBLIB::StdItemInfo info;
        // An item the library lacks still gets a row: the null pointer makes the row builder link
        // it by its own code, name and unit.
        appendRow(table->rows, makeRow(item, reader->GetItem(item.Code, info) ? &info : nullptr));
    }
    AppendTable(*m_mng, table);
    return true;
}

bool CQDDEProcessTask::BillPart()
{
    const AZ_V8::LibraryTexts& libs = m_input->Libs;
    const int id = m_mng->GetProjectId();
    // Captures by reference, which holds because LinkPart uses it only before BillPart returns.
    auto row = [&](const AZ_V8::QD& q, const ZJPUBLIB::StdItemInfo* found) {
        return DimsCommon::BillDimRow{
            id,
            libs.QDLibGuid,
            libs.QDLibName,
            q.Code,
            q.Name,
            q.Unit,
            q.Features,
            found ? DimsCommon::LinkOf(*found) : DimsCommon::OtherLink(q.Code, q.Name, q.Unit)};
    };
    const auto open = [this](const CString& path) {
        return DimsCommon::OpenBillLibrary(m_mng->LibraryReads(), Tools().library, path);
    };
    return LinkPart(kBillTexts, 0, open, m_input->QDs, DimsCommon::kBillTable, row, DimsCommon::AppendBillDimRow);
}

bool CQDDEProcessTask::QuotaPart()
{
    const AZ_V8::LibraryTexts& libs = m_input->Libs;
    const int id = m_mng->GetProjectId();
    // Same shape as the bill row but without features, which norm records do not pass on here.
    auto row = [&](const AZ_V8::DE& d, const ZJPUBLIB::StdItemInfo* found) {
        return DimsCommon::QuotaDimRow{
            id,
            libs.DELibGuid,
            libs.DELibName,
            d.Code,
            d.Name,
            d.Unit,
            found ? DimsCommon::LinkOf(*found) : DimsCommon::OtherLink(d.Code, d.Name, d.Unit)};
    };
    const auto open = [this](const CString& path) {
        return DimsCommon::OpenQuotaLibrary(m_mng->LibraryReads(), Tools().library, path);
    };
    return LinkPart(kQuotaTexts, 1, open, m_input->DEs, DimsCommon::kQuotaTable, row, DimsCommon::AppendQuotaDimRow);
}

// ---- region ----

bool CRegionProcessTask::Run()
{
    // Puts the project id in front of the record's texts, since the regions themselves come
    // without it.
    const auto item = [](int id, const AZ_V8::RegionRec& r) {
        return AZ_V8::RegionItem{id, r.FloorText, r.Region, r.Type};
    };
    return DimsCommon::RegionDimension(*m_mng, WriteLog, m_regions, item, m_items, m_recorded, m_code, RegionRow);
}

}  // namespace CommonAZ
