/*
 * Links the project's bill and quota items to their standard libraries and turns them into import
 * tables, unless their check code equals the recorded one. ProcessLibraries drives the step: it
 * collects the items, makes the code, then for each kind fetches and opens the library, links the
 * items and fills the table. StartLibrariesAhead may run earlier; the later fetches and opens go
 * through the same ahead_ object. The methods share projQd_, billRows_, quotaRows_ and output_, so
 * their order matters. The longer loops poll Paused() and end the step with false.
 */
#include "DimsCommon/LibraryFiles.h"
#include "DimsLog.h"
#include "DimsTJTask.h"
#include "Utilities/Tools.h"

namespace DimsTJ {

namespace {
constexpr int kCountLineEvery = 10;
using DimsCommon::LinkOf;
}  // namespace

namespace {
// A project bill item of the step's records, the library named as the step names it.
TJ_V7_1::ProjQd BillItem(const TJ_V7_1::QDDEDimInfo& dim, const TJ_V7_1::QD& q, int agentId, const CString& libName)
{
    // CollectItems and the early check in StartLibrariesAhead both build their bills here; if they
    // filled different fields, the early code could disagree with the step's own.
    TJ_V7_1::ProjQd item;
    item.nProjId = agentId;
    item.strQDLibGuid = dim.strQDLibGuid;
    item.strQDLibName = libName;
    item.strCode = q.str2;
    item.strName = q.str3;
    item.strText3 = q.str4;
    item.strText4 = q.str5;
    return item;
}

// The bill and quota check code: both lists sorted in place, their archive's MD5.
bool BillQuotaCode(std::vector<TJ_V7_1::ProjQd>& bills, std::vector<TJ_V7_1::DE>& quotas, CString& code)
{
    // Sorting before archiving makes the code independent of the order in which the items arrive.
    SortProjQd(bills);
    SortDE(quotas);
    std::string text;
    if (!QdDeTransToText(bills, quotas, text)) return false;
    code = Md5Hex(text);
    return true;
}
}  // namespace

// Appends to projQd_ and quotaRows_ and answers false on a pause, leaving them partly filled. The
// quota rows have no link yet; LinkQuotas sets it later.
bool DimsTJTask::CollectItems()
{
    const auto& dim = data_.stQDDEDim;
    for (const TJ_V7_1::QD& q : dim.vecQD) {
        if (Paused()) return false;
        projQd_.push_back(BillItem(dim, q, agentId_, billLibName_));
    }
    for (const TJ_V7_1::DE& d : dim.vecDE) {
        if (Paused()) return false;
        ProjDeDimRow row;
        row.code = d.str2;
        row.name = d.str3;
        row.text3 = d.str4;
        row.nProjId = agentId_;
        row.libGuid = dim.strDELibGuid;
        row.libName = quotaLibName_;
        quotaRows_.push_back(row);
    }
    return true;
}

bool DimsTJTask::MakeCheckCode()
{
    // This sorts projQd_ itself, so the bill rows later follow the sorted order. The quota sort
    // touches only vecDE: quotaRows_ was copied before it and keeps the input order.
    if (!BillQuotaCode(projQd_, data_.stQDDEDim.vecDE, checkCode_)) {
        status_ = 2;
        return false;
    }
    // Stored before the comparison with the old code, so the output carries the item code even
    // when no table follows.
    output_.checkCodes[kBillQuotaCode] = checkCode_;
    return true;
}

void DimsTJTask::StartLibrariesAhead()
{
    const auto& dim = data_.stQDDEDim;
    DimsCommon::LibraryPlan plan;
    plan.agentId = agentId_;
    plan.projectKey = projectKey_;
    // A list without items leaves its query out of the plan, just as ProcessLibraries skips
    // linking for an empty list.
    if (!dim.vecQD.empty()) plan.bill = BillQuery();
    if (!dim.vecDE.empty()) plan.quota = QuotaQuery();
    // The step's check code over copies of its records: no fetch when it is the recorded one.
    plan.needed = [dim = dim, agentId = agentId_,
                   libName = LibraryName(dim.strQDLibName)](DimsCommon::LibraryPlan&) mutable {
        // The records are captured by value and the lambda is mutable because BillQuotaCode sorts
        // dim.vecDE in place; the task's own records are not touched from here.
        std::vector<TJ_V7_1::ProjQd> bills;
        bills.reserve(dim.vecQD.size());
        for (const TJ_V7_1::QD& q : dim.vecQD) bills.push_back(BillItem(dim, q, agentId, libName));
        CString code;
        // A code that cannot be made also answers false, the same as an unchanged one.
        return BillQuotaCode(bills, dim.vecDE, code) && code != dim.strCheckCode;
    };
    ahead_.Start(std::move(plan));
}

// Answers true both when the items are unchanged (status_ becomes 1 and no library is opened here)
// and when the linking is done. On false, error holds a text: the inner method's own, or the
// general one for that stage if it left none.
bool DimsTJTask::ProcessLibraries(CString& error)
{
    error.Empty();
    const auto& dim = data_.stQDDEDim;
    // CollectItems copies both names into its records, so they must be set before it runs.
    billLibName_ = LibraryName(dim.strQDLibName);
    quotaLibName_ = LibraryName(dim.strDELibName);
    if (!CollectItems()) {
        error = L"库信息转化失败！";
        return false;
    }
    ReportProgress(L"[开始]生成库校验码");
    WriteLog(L"正在生成校验码");
    if (!MakeCheckCode()) {
        error = L"生成库校验码失败！";
        return false;
    }
    ReportProgress(L"[结束]生成库校验码");
    WriteLog(L"旧校验码：" + dim.strCheckCode);
    WriteLog(L"新校验码：" + checkCode_);
    if (checkCode_ == dim.strCheckCode) {
        ReportProgress(L"标准库不需要更新！");
        status_ = 1;
        return true;
    }
    int version = 0;
    if (!ahead_.SupportedVersion(version)) {
        error = L"获取造价库模块支持的大版本号失败！";
        return false;
    }
    // Both fetch methods put this version into their queries, so it has to be known before either
    // kind is linked.
    supportedVersion_ = version;

    // An empty list needs no library and adds no table, while the other kind is still processed.
    if (projQd_.empty()) {
        ReportProgress(L"清单条目为空");
    } else {
        ReportProgress(L"[开始]关联标准清单库");
        if (!LinkBills(error)) {
            // LinkBills can stop without a text, for example on a pause between two items; the
            // general message then stands in.
            if (error.IsEmpty()) error = L"关联标准清单库失败！";
            return false;
        }
        ReportProgress(L"[结束]关联标准清单库");
        ReportProgress(L"[开始]生成清单导入文件");
        auto* table = new ImportTableData{kBillTable, {}};
        QdDimTableText(*table, billRows_);
        output_.tables.push_back(table);
        ReportProgress(L"[结束]生成清单导入文件");
    }
    if (quotaRows_.empty()) {
        ReportProgress(L"定额条目为空");
    } else {
        ReportProgress(L"[开始]关联标准定额库");
        if (!LinkQuotas(error)) {
            if (error.IsEmpty()) error = L"关联标准定额库失败！";
            return false;
        }
        ReportProgress(L"[结束]关联标准定额库");
        ReportProgress(L"[开始]生成定额导入文件");
        auto* table = new ImportTableData{kQuotaTable, {}};
        DeDimTableText(*table, quotaRows_);
        output_.tables.push_back(table);
        ReportProgress(L"[结束]生成定额导入文件");
    }
    return true;
}

bool DimsTJTask::ManagementAddress(CString& address, CString& error)
{
    // A service address function that is not set counts as a failure, like one that answers false.
    if (tools_.library.serviceAddress &&
        tools_.library.serviceAddress(agentId_, projectKey_, DimsCommon::kLibraryService, address))
        return true;
    error = L"获取服务路径失败！";
    return false;
}

ZJPUBLIB::BillLibraryQuery DimsTJTask::BillQuery() const
{
    const auto& dim = data_.stQDDEDim;
    // The query carries no version: FetchBillLibrary adds supportedVersion_ to its own copy, while
    // StartLibrariesAhead plans with the query as it is here.
    ZJPUBLIB::BillLibraryQuery query;
    query.libraryName = dim.strQDLibName;
    query.libraryGuid = dim.strQDLibGuid;
    query.folderName = dim.strQDLibExtra;
    return query;
}

ZJPUBLIB::QuotaLibraryQuery DimsTJTask::QuotaQuery() const
{
    const auto& dim = data_.stQDDEDim;
    ZJPUBLIB::QuotaLibraryQuery query;
    query.folderNumber = int(KVX_TOOLS::LeadingInteger(dim.strDELibNumber));
    query.folderName = dim.strDELibExtra;
    query.libraryName = dim.strDELibName;
    query.libraryGuid = dim.strDELibGuid;
    return query;
}

bool DimsTJTask::FetchBillLibrary(CString& path, CString& error)
{
    const auto& dim = data_.stQDDEDim;
    CString address;
    if (!ManagementAddress(address, error)) return false;
    const CString library = L"库Guid:" + dim.strQDLibGuid + L", 库名称:" + dim.strQDLibName;
    ReportProgress(L"正在获取清单库, " + library);
    ZJPUBLIB::BillLibraryQuery query = BillQuery();
    query.bigVersion = supportedVersion_;
    if (!ahead_.BillFile(*fetcher_, query, address, path)) {
        error = L"获取清单库失败, " + library;
        return false;
    }
    return true;
}

bool DimsTJTask::FetchQuotaLibrary(CString& path, CString& error)
{
    const auto& dim = data_.stQDDEDim;
    CString address;
    if (!ManagementAddress(address, error)) return false;
    const CString library = L"库Guid:" + dim.strDELibGuid + L", 库名称:" + dim.strDELibName;
    ReportProgress(L"正在获取定额库, " + library);
    ZJPUBLIB::QuotaLibraryQuery query = QuotaQuery();
    query.bigVersion = supportedVersion_;
    if (!ahead_.QuotaFile(*fetcher_, query, address, path)) {
        error = L"获取定额库失败, " + library;
        return false;
    }
    return true;
}

// Builds billRows_ from projQd_, one row per item in the same order. ProcessLibraries writes the
// table only after this has answered true, so rows left by a pause or failure do not reach the
// output.
bool DimsTJTask::LinkBills(CString& error)
{
    if (!fetcher_ || Paused()) return false;
    ReportProgress(L"[开始]获取清单库");
    CString path;
    // An empty path is treated as a failed fetch even when the fetch itself answered true.
    if (!FetchBillLibrary(path, error) || path.IsEmpty()) {
        if (Paused()) error = L"抽取暂停！";  // the pause cancelled the download
        if (error.IsEmpty()) error = L"获取清单库失败！";
        return false;
    }
    ReportProgress(L"[结束]获取清单库");
    ReportProgress(L"[开始]初始化清单库");
    ReportProgress(L"正在初始化清单库:" + path);
    auto library = ahead_.OpenBills(path);
    if (!library) {
        error = L"初始化清单库失败！";
        return false;
    }
    int count = 0;
    for (const TJ_V7_1::ProjQd& item : projQd_) {
        if (Paused()) return false;
        // The increment comes first, so lines appear at items 10, 20 and so on: 25 items give two
        // lines, fewer than 10 give none.
        if (++count % kCountLineEvery == 0)
            WriteLog(CString::Formatted(L"一共有%d条清单,已处理%d条", int(projQd_.size()), count));
        ZJPUBLIB::StdItemInfo info;
        const bool found = library->GetItem(item.strCode, info);
        // An item the library lacks is not dropped: it gets a link made from its own code, name
        // and third text.
        billRows_.push_back({item, found ? LinkOf(info) : OtherLink(item.strCode, item.strName, item.strText3)});
    }
    ReportProgress(L"[结束]初始化清单库");
    return true;
}

bool DimsTJTask::LinkQuotas(CString& error)
{
    if (!fetcher_) return false;
    if (Paused()) {
        error = L"抽取暂停！";
        return false;
    }
    ReportProgress(L"[开始]获取定额库");
    CString path;
    if (!FetchQuotaLibrary(path, error) || path.IsEmpty()) {
        if (Paused()) error = L"抽取暂停！";  // the pause cancelled the download
        if (error.IsEmpty()) error = L"获取定额库失败！";
        return false;
    }
    ReportProgress(L"[结束]获取定额库");
    ReportProgress(L"正在初始化定额库:" + path);
    ReportProgress(L"[开始]初始化定额库");
    auto library = ahead_.OpenQuotas(path);
    if (!library) {
        error = L"初始化定额库失败！";
        return false;
    }
    int count = 0;
    // Rows are taken by reference because the link is written into quotaRows_ itself, unlike the
    // bills, which get a separate list.
    for (ProjDeDimRow& row : quotaRows_) {
        if (Paused()) return false;
        if (++count % kCountLineEvery == 0)
            WriteLog(CString::Formatted(L"一共有%d条定额，已处理%d条", int(quotaRows_.size()), count));
        ZJPUBLIB::StdItemInfo info;
        row.link = library->GetItem(row.code, info) ? LinkOf(info) : OtherLink(row.code, row.name, row.text3);
    }
    ReportProgress(L"[结束]初始化定额库");
    return true;
}

}  // namespace DimsTJ
