#include "DispatchData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DispatchServiceCalls.h"
#include "Reservoir/IDAData.h"
#include "Reservoir/IProjMng.h"
#include "uikit/Prompter.h"

namespace KVXWorkOrders {

namespace {

constexpr const wchar_t* kAnalysisType = L"土建清单";
constexpr const wchar_t* kCostAttr = L"CB";
constexpr wchar_t kChapterSeparator = L'φ';

bool IsCost(const StTJQuantityDiff& d) { return d.projAttr.Compare(kCostAttr) == 0; }

// The first (task quantities) or the last (new bill items) "CB" difference of an analysed item.
double FirstCostDifference(const StTJQDDEInfo& info)
{
    auto it = std::find_if(info.attrQuantities.begin(), info.attrQuantities.end(), IsCost);
    return it == info.attrQuantities.end() ? 0 : it->difference;
}
double LastCostDifference(const StTJQDDEInfo& info)
{
    auto it = std::find_if(info.attrQuantities.rbegin(), info.attrQuantities.rend(), IsCost);
    return it == info.attrQuantities.rend() ? 0 : it->difference;
}

bool Analyse(TavrelKVX_DA::IDAData* da, const std::vector<StDimFilter>& filters, StTJQDDEResult& result)
{
    return da && da->StartTJQDDEAnalysis(filters, kAnalysisType, {CString(kCostAttr)}, result);
}

}  // namespace

double RoundTo2(double x)
{
    if (x > -0.005 && x < 0.005) return 0;
    // 64-bit, so values above the 32-bit range of hundredths round as well.
    const double scaled = x * 100 + (x > 0 ? 0.5 : -0.5);
    return static_cast<double>(static_cast<std::int64_t>(scaled)) / 100;
}

void SplitChapterName(const CString& text, CString& first, CString& second)
{
    const int at = text.Find(kChapterSeparator);
    if (at < 0) return;
    first = text.Left(at);
    const int next = text.Find(kChapterSeparator, at + 1);
    second = next < 0 ? text.Mid(at + 1) : text.Mid(at + 1, next - at - 1);
}

CDispatchData::CDispatchData(int projId) : CDispatchData(projId, GetDADataObj()) {}

CDispatchData::CDispatchData(int projId, TavrelKVX_DA::IDAData* da) : m_projId(projId), m_da(da) {}

CDispatchData::~CDispatchData()
{
    ClearTasks();
    ClearDispItems();
    ClearQDItems();
}

void CDispatchData::ClearQDItems()
{
    for (auto& [key, item] : m_qdItems) delete item;
    m_qdItems.clear();
}

void CDispatchData::ClearTasks()
{
    for (CTaskItem* t : m_tasks) delete t;
    m_tasks.clear();
    m_taskIndex.clear();
}

void CDispatchData::ClearDispItems()
{
    for (CDispatchItem* d : m_dispItems) delete d;
    m_dispItems.clear();
    m_dispIndex.clear();
}

void CDispatchData::AddTask(CTaskItem* task)
{
    m_tasks.push_back(task);
    m_taskIndex.emplace(task->key, task);
}

void CDispatchData::AddDispItem(CDispatchItem* item)
{
    m_dispItems.push_back(item);
    m_dispIndex.emplace(item->key, item);
}

CString CDispatchData::GetTJLibName() { return WsGetTJLib(m_projId); }

int CDispatchData::LoadQDItems()
{
    ClearQDItems();
    const CString lib = GetTJLibName();
    if (lib.IsEmpty()) return 0;
    std::vector<StTJQDDEItem*> items;
    const bool ok = WsGetQDDEItemList(lib, m_projId, items);
    for (StTJQDDEItem* item : items) {
        if (ok) AddQDItem(item);
        else delete item;
    }
    return ok ? 1 : 0;
}

void CDispatchData::AddQDItem(StTJQDDEItem* item)
{
    auto [it, added] = m_qdItems.emplace(CString(item->dimensionKey), item);
    if (!added) {
        delete it->second;
        it->second = item;
    }
}

int CDispatchData::LoadDispatchTree(std::vector<CDispb_Team*>& teams, std::vector<CDispb_Bill*>& bills,
                                    CDispb_Proj*& project)
{
    return WsGetDispatchTreeInfo(m_projId, project, teams, bills) ? 1 : 0;
}

int CDispatchData::LoadTasks()
{
    StDimFilter project;
    project.name = L"TJ_Proj";
    project.mode = L"==";
    project.values.push_back(CString::Formatted(L"%d", m_projId));
    StTJQDDEResult result;
    if (!Analyse(m_da, {project}, result)) return 0;
    ClearTasks();
    for (const StTJQDDEInfo& info : result.items) {
        auto qd = m_qdItems.find(info.dimKey);
        if (qd == m_qdItems.end()) continue;
        auto* task = new CTaskItem;
        task->key = info.dimKey;
        task->code = qd->second->projCode;
        task->name = qd->second->projName;
        task->unit = qd->second->projUnit;
        task->characteristic = qd->second->characterist;
        task->quantity = info.planQty + FirstCostDifference(info);
        AddTask(task);
    }
    if (m_tasks.empty()) {
        uikit::MessageBox(L"没有可派工的清单!", L"", uikit::MB_OK);
        return 0;
    }
    return 1;
}

int CDispatchData::LoadProjDispItems()
{
    ClearDispItems();
    std::vector<CDispatchItem*> items;
    const bool ok = WsGetProjDispItems(m_projId, items);
    for (CDispatchItem* item : items) AddDispItem(item);
    return ok ? 1 : 0;
}

int CDispatchData::CollectBillItems(const std::vector<StDimFilter>& filters, const std::vector<CString>& codes,
                                    std::vector<CDispatchItem*>& items)
{
    StTJQDDEResult result;
    if (!Analyse(m_da, filters, result)) return 0;
    for (const StTJQDDEInfo& info : result.items) {
        auto qd = m_qdItems.find(info.dimKey);
        if (qd == m_qdItems.end()) continue;
        const StTJQDDEItem& record = *qd->second;
        if (std::none_of(codes.begin(), codes.end(), [&](const CString& c) { return c.Compare(record.projCode) == 0; }))
            continue;
        if (record.dimensionKey.empty()) continue;
        auto* item = new CDispatchItem;
        item->key = record.dimensionKey;
        item->planQty = item->adjustQty = info.planQty + LastCostDifference(info);
        items.push_back(item);
    }
    return 1;
}

int CDispatchData::CollectCandidates(const StDimFilter& filter, std::vector<StDispQDCandidate*>& candidates)
{
    StTJQDDEResult result;
    if (!Analyse(m_da, {filter}, result)) return 0;
    for (const StTJQDDEInfo& info : result.items) {
        auto qd = m_qdItems.find(info.dimKey);
        if (qd == m_qdItems.end()) continue;
        const StTJQDDEItem& record = *qd->second;
        if (record.dimensionKey.empty()) continue;
        auto* c = new StDispQDCandidate;
        SplitChapterName(record.chapterName, c->chapter1, c->chapter2);
        c->code = record.projCode;
        c->name = record.projName;
        c->unit = record.projUnit;
        c->remainQty = GetRemainingByAdjusted(record.dimensionKey);
        candidates.push_back(c);
    }
    std::sort(candidates.begin(), candidates.end(), [](const StDispQDCandidate* a, const StDispQDCandidate* b) {
        return os::text::CompareUtf16(a->code, b->code) < 0;
    });
    return 1;
}

CString CDispatchData::FindTaskKey(const CString& code, const CString& name, const CString& characteristic,
                                   const CString& unit) const
{
    for (const CTaskItem* t : m_tasks)
        if (t->code == code && t->name == name && t->characteristic == characteristic && t->unit == unit) return t->key;
    return CString();
}

CTaskItem* CDispatchData::FindTask(const CString& key) const
{
    auto it = m_taskIndex.find(key);
    return it == m_taskIndex.end() ? nullptr : it->second;
}

const CDispatchItem* CDispatchData::FindDispItem(const CString& key) const
{
    auto it = m_dispIndex.find(key);
    return it == m_dispIndex.end() ? nullptr : it->second;
}

double CDispatchData::GetRemainingByPlan(const CString& key) const
{
    const CTaskItem* task = FindTask(key);
    const CDispatchItem* item = FindDispItem(key);
    return RoundTo2(task ? task->quantity : 0) - RoundTo2(item ? item->planQty : 0);
}

double CDispatchData::GetRemainingByAdjusted(const CString& key) const
{
    const CTaskItem* task = FindTask(key);
    const CDispatchItem* item = FindDispItem(key);
    return RoundTo2(task ? task->quantity : 0) - RoundTo2(item ? item->adjustQty : 0);
}

void CDispatchData::GetRemainders(const CTaskItem& first, double& byPlan, double& byAdjusted) const
{
    const double quantity = RoundTo2(first.quantity);
    const CDispatchItem* item = FindDispItem(first.key);
    byPlan = quantity - RoundTo2(item ? item->planQty : 0);
    byAdjusted = quantity - RoundTo2(item ? item->adjustQty : 0);
}

void CDispatchData::BuildAdjustList(const std::vector<StDispQDItem>& rows,
                                    std::vector<std::pair<CString, double>>& pairs) const
{
    for (const StDispQDItem& row : rows) {
        const CString key = FindTaskKey(row.code, row.name, row.characteristic, row.unit);
        if (!key.IsEmpty()) pairs.emplace_back(key, row.adjustQty);
    }
}

CString CDispatchData::GetProjName() const
{
    IProjMng* projects = GetProjMngObj();
    ProjectRecord* unit = projects ? projects->FindProcessedUnitProj(m_projId) : nullptr;
    return unit ? unit->ProjName : CString();
}

}  // namespace KVXWorkOrders
