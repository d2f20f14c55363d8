/*
 * Loads the signed-in user's projects from the server and answers later questions from memory. One
 * list owns the cached versions and a map by series points into it; AddProject, Drop and
 * ClearCache change both together, so neither should be changed alone. Nick names must be loaded
 * before projects are added, because AddProject copies them into cost projects. Histories are
 * separate records, fetched per series on demand, from which RemoveProjects picks a replacement
 * for a removed version. Updates and removals can also post a list of changes to the main window.
 */
#include "ProjInfoMng.h"

#include <algorithm>

#include "CommonKit/LogRecord.h"
#include "CommonKit/SoapFault.h"
#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "ProjNeighbours.h"
#include "Reservoir/ServCall.h"
#include "SvcProject/ProjectServices.h"
#include "SvcVedivov/VedivovServices.h"

namespace ns = NORQ_WSNS;

namespace {

// Project types are told apart by comparing this exact text with ProjType, so it has to match what
// the server sends.
constexpr const wchar_t* kCostProject = L"造价工程";
constexpr const wchar_t* kRevitProject = L"Revit";

// The reserved fields land in Spare1, Spare2 and AttrNickName. For cost projects AddProject later
// overwrites AttrNickName with the nick name of the project attribute.
std::unique_ptr<ProjectRecord> FromProjInfo(const StProjInfo& info)
{
    auto record = std::make_unique<ProjectRecord>();
    record->ProjId = info.projId;
    record->ProjName = info.projName;
    record->Guid = info.guid;
    record->Md5 = info.md5;
    record->ProjType = info.projType;
    record->DeptId = info.deptId;
    record->UploadDate = info.uploadDate;
    record->CreateDate = info.createDate;
    record->UploadUserName = info.uploadUser;
    record->ProjMemo = info.projMemo;
    record->Status = info.status;
    record->ProjSize = info.projSize;
    record->ZjCount = info.zjCount;
    record->ProxyId = info.proxyId;
    record->Spare1 = info.nReserved;
    record->ProcessStatus = info.processStatus;
    record->Spare2 = info.strReserved1;
    record->AttrNickName = info.strReserved2;
    record->ProjAttr = info.projAttr;
    return record;
}

// Looks at the text alone; FindProcessedUnitProj asks for the status flag as well.
bool IsProcessed(const ProjectRecord& record) { return record.ProcessStatus == kProcessedText; }

// Hands the list to the main window, which frees it; without a window to take it, it is freed here.
void PostProjectsChanged(std::unique_ptr<std::vector<ProjChangeItem>> items)
{
    if (items->empty()) return;
    std::vector<ProjChangeItem>* list = items.get();
    // Ownership is given up only once the message is accepted. By then the window may already have
    // freed the list, so it must not be touched after this call.
    if (TKVX_TOOLBOX::PostMainWindowMessage(WM_PROJECTS_CHANGED, reinterpret_cast<uintptr_t>(list), 0)) items.release();
}

// Copies the values, so the item stays valid after the record has left the cache.
ProjChangeItem ChangeOf(const ProjectRecord& record)
{
    ProjChangeItem item;
    item.Kind = 1;
    item.ProjId = record.ProjId;
    item.ProxyId = record.ProxyId;
    item.ProjType = record.ProjType;
    return item;
}

}  // namespace

// The steps build on each other: the 3-D records are asked for the ids that the project fetch
// returns. A failure in a later step returns false but leaves the projects already cached in
// place.
bool CProjInfoMng::LoadProjects()
{
    ClearCache();
    std::vector<int> ids;
    if (!FetchAllProjects(ids)) {
        TKVX_TOOLBOX::WriteLogRecord(L"获取工程信息失败！");
        return false;
    }
    // A user without projects skips this call and still loads successfully.
    if (!ids.empty() && !Fetch3DRecords(ids)) {
        TKVX_TOOLBOX::WriteLogRecord(L"获取算量三维信息失败！");
        return false;
    }
    if (!FetchOperations()) {
        TKVX_TOOLBOX::WriteLogRecord(L"获取当前处理工程失败！");
        return false;
    }
    return true;
}

bool CProjInfoMng::FetchAllProjects(std::vector<int>& ids)
{
    ids.clear();
    std::vector<std::unique_ptr<ProjectRecord>> fetched;
    // Starts at 1 so that the first page is always asked; each page then sets the real count. If
    // the server reports 3 pages, the loop asks for pages 1, 2 and 3.
    int nPageCount = 1;
    for (int nPage = 1; nPage <= nPageCount; ++nPage)
        if (!FetchPage(nPage, nPageCount, fetched)) return false;
    // The old cache is emptied only after every page has arrived, so a failed page leaves it
    // untouched. The clear also drops the nick names, which therefore have to be fetched again
    // before the first AddProject; if that fetch fails, the cache stays empty.
    ClearCache();
    std::vector<AttrNickNameRecord*> names;
    if (!GetAttrNickNames(names)) return false;
    for (auto& record : fetched) {
        // The id is noted before the move, and also for versions that AddProject then refuses.
        ids.push_back(record->ProjId);
        AddProject(std::move(record));
    }
    return true;
}

// Appends to the caller's list rather than to the cache, so nothing becomes visible until all
// pages are in. Without a user manager the user id 0 is sent.
bool CProjInfoMng::FetchPage(int nPage, int& nPageCount, std::vector<std::unique_ptr<ProjectRecord>>& fetched)
{
    const int nUserId = GetCurUserInfoMng() ? GetCurUserInfoMng()->GetUserId() : 0;
    return CallServ<ns::IWSInAppCProjInfo, ns::IWSOutAppCProjInfo>(
        ns::kServAppCProjInfo,
        [&](auto* in) {
            in->SetPage(nPage);
            in->SetPageSize(kPageSize);
            in->SetUserId(CString::Formatted(L"%d", nUserId));
        },
        [&](auto* out) {
            nPageCount = out->GetPageCount();
            const int nCount = out->GetProjCount();
            for (int i = 0; i < nCount; ++i) {
                StProjInfo info;
                out->GetProjInfo(info, static_cast<unsigned>(i));
                fetched.push_back(FromProjInfo(info));
            }
            return true;
        });
}

bool CProjInfoMng::Fetch3DRecords(const std::vector<int>& ids, bool bAdd)
{
    // A full fetch drops the old set before the call, so after a failure no version counts as
    // having a 3-D file. With bAdd the known ids stay, and the set ignores repeats.
    if (!bAdd) m_3dRecords.clear();
    return CallServ<ns::IWSIn_getProj3DFileRec_SL, ns::IWSOut_getProj3DFileRec_SL>(
        ns::kServGetProj3DFileRecSL, [&](auto* in) { in->SetNProjIDs(ids); },
        [&](auto* out) {
            std::vector<int> withRecord;
            if (!out->GetResult(withRecord)) return false;
            m_3dRecords.insert(withRecord.begin(), withRecord.end());
            return true;
        });
}

bool CProjInfoMng::FetchOperations()
{
    // The old ids go before the call, so projects from an earlier fetch do not linger when it
    // fails.
    m_operations.clear();
    return CallServ<ns::IInput, ns::IWSOut_getCurOperateInfo>(
        ns::kServGetCurOperateInfo, [](auto*) {},
        [&](auto* out) {
            std::vector<StCurOperateInfo> operations;
            const int nResult = out->GetResult(operations);
            for (const StCurOperateInfo& op : operations) m_operations.push_back(op.projId);
            return nResult != 0;
        });
}

// The nick-name map is derived from the list, so it goes with it.
void CProjInfoMng::ClearCache()
{
    // The series map holds plain pointers into the project list, so the two must be emptied
    // together. The operations and the 3-D records stay; their own fetches reset them.
    m_series.clear();
    m_projects.clear();
    m_nickNames.clear();
    m_nickNameOfAttr.clear();
    m_history.clear();
}

void CProjInfoMng::AddProject(std::unique_ptr<ProjectRecord> record)
{
    if (!record || record->ProjType == kRevitProject) return;
    // An attribute without a nick name gives an empty one, since the index operator adds an empty
    // entry for an unknown key.
    if (record->ProjType == kCostProject) record->AttrNickName = m_nickNameOfAttr[record->ProjAttr];
    // The plain pointer is taken before the move, which leaves "record" empty.
    m_series[record->ProxyId].push_back(record.get());
    m_projects.push_back(std::move(record));
}

std::unique_ptr<ProjectRecord> CProjInfoMng::Drop(int nProjId)
{
    auto it = std::find_if(m_projects.begin(), m_projects.end(),
                           [&](const auto& record) { return record->ProjId == nProjId; });
    if (it == m_projects.end()) return nullptr;
    // The record is moved out first and so stays alive while the series below is searched through
    // pointers that include it. If the caller ignores the returned record, it is freed and every
    // pointer to it becomes invalid.
    std::unique_ptr<ProjectRecord> record = std::move(*it);
    m_projects.erase(it);
    auto series = m_series.find(record->ProxyId);
    if (series != m_series.end()) {
        // The series entry remains even when its last version goes, so lookups must cope with an
        // empty list.
        auto& versions = series->second;
        versions.erase(std::remove_if(versions.begin(), versions.end(),
                                      [&](const ProjectRecord* p) { return p->ProjId == nProjId; }),
                       versions.end());
    }
    return record;
}

// Compares against the first cached version of the same series. The same version is updated in
// place; a different one is replaced by the new record. A series not yet cached is simply added.
int CProjInfoMng::UpdateProject(std::unique_ptr<ProjectRecord> record)
{
    if (!record) return 0;
    auto it = std::find_if(m_projects.begin(), m_projects.end(),
                           [&](const auto& cached) { return cached->ProxyId == record->ProxyId; });
    if (it != m_projects.end()) {
        ProjectRecord& cached = **it;
        if (cached.ProjId == record->ProjId) {
            // Only these two fields are taken over, and the passed record is freed on return.
            // Pointers to the cached record stay valid.
            cached.Status = record->Status;
            cached.UploadDate = record->UploadDate;
            return 1;
        }
        // The window hears about a replaced version only if that version had been processed.
        if (IsProcessed(cached)) {
            if (record->ProjType != kCostProject) ProjNeighbours::ForgetUnitProjectTrees(cached.ProxyId);
            auto items = std::make_unique<std::vector<ProjChangeItem>>();
            items->push_back(ChangeOf(cached));
            PostProjectsChanged(std::move(items));
        }
        // "cached" refers to the record freed here, so everything that needs it, including the
        // change item, has to come before this line.
        Drop(cached.ProjId);
    }
    AddProject(std::move(record));
    return 1;
}

int CProjInfoMng::MarkProcessed(int nProxyId, const CString& strMd5)
{
    auto series = m_series.find(nProxyId);
    if (series == m_series.end()) return 0;
    for (ProjectRecord* record : series->second) {
        if (record->Md5 != strMd5) continue;
        // An uploaded version is cached with the upload's status and no processing text; the server's
        // record of it reads so once processed.
        record->ProcessStatus = kProcessedText;
        // A negative status is raised to 0 first, because setting a bit in a negative number
        // leaves it negative: -1 already has every bit set and would stay -1.
        record->Status = (record->Status < 0 ? 0 : record->Status) | ProjectRecord::kStatusProcessed;
        // The result is not checked: the version counts as processed even if its 3-D record could
        // not be asked.
        Fetch3DRecords({record->ProjId}, true);
        return 1;
    }
    return 0;
}

int CProjInfoMng::RemoveProjects(const std::vector<int>& ids, bool bKeepTrees)
{
    CString strIds;
    // Each id is followed by the separator, the last one too: 12 and 7 give "12#7#".
    for (int nId : ids) strIds.AppendFormat(L"%d#", nId);
    CString strMessage;
    const bool ok = CallServ<ns::IWSInBatchRemoveProj, ns::IWSOutBatchRemoveProj>(
        ns::kServRemoveProj,
        [&](auto* in) {
            in->SetIds(strIds);
            in->SetVerMark(L"1");
            in->SetProType(L"1");
        },
        [&](auto* out) { return out->GetResult(strMessage) != 0; });
    // A refused removal leaves the cache as it was; the server's own message is shown if it sent
    // one.
    if (!ok) {
        TKVX_TOOLBOX::ShowWarning(strMessage.IsEmpty() ? CString(L"工程删除失败!") : strMessage);
        return 0;
    }

    // Per series, the newest version that was not removed: a history cached before the removal
    // still lists the removed versions.
    auto removed = [&](int nProjId) { return std::find(ids.begin(), ids.end(), nProjId) != ids.end(); };
    std::map<int, std::unique_ptr<ProjectRecord>> replacements;
    auto items = std::make_unique<std::vector<ProjChangeItem>>();
    for (int nId : ids) {
        const ProjectRecord* known = FindById(nId);
        // An id that is not cached is neither reported to the window nor used to look for a
        // replacement.
        if (!known) continue;
        items->push_back(ChangeOf(*known));
        const int nProxyId = known->ProxyId;
        // One search per series is enough, because it already skips every id being removed.
        // Further removed versions of the series are still reported.
        if (replacements.count(nProxyId)) continue;
        std::vector<ProjectRecord*> history;
        // Without a history the series gets no replacement and only loses its removed versions.
        if (!GetHistory(nProxyId, history, false)) continue;
        // Newest first; versions with equal dates keep the server's order. With versions 5, 6 and
        // 7 uploaded in that order, removing 7 brings back 6, and removing 6 and 7 brings back 5.
        std::stable_sort(history.begin(), history.end(),
                         [](const ProjectRecord* a, const ProjectRecord* b) { return a->UploadDate > b->UploadDate; });
        for (const ProjectRecord* version : history)
            if (!removed(version->ProjId)) {
                // A copy, because the history keeps owning its record while the project list needs
                // one of its own.
                replacements[nProxyId] = std::make_unique<ProjectRecord>(*version);
                break;
            }
    }
    PostProjectsChanged(std::move(items));

    for (int nId : ids) {
        // Drop hands the record back because its series id is still needed to forget the trees;
        // for an id that is not cached it gives null.
        std::unique_ptr<ProjectRecord> record = Drop(nId);
        if (record && !bKeepTrees) ProjNeighbours::ForgetUnitProjectTrees(record->ProxyId);
    }
    // A series whose versions were all removed has no entry here and so gets nothing back.
    for (auto& entry : replacements) AddProject(std::move(entry.second));
    return 1;
}

// Searches the project list only; a version known just from a history is not found.
ProjectRecord* CProjInfoMng::FindById(int nProjId) const
{
    for (const auto& record : m_projects)
        if (record->ProjId == nProjId) return record.get();
    return nullptr;
}

// Gives the first match in list order, which need not be the newest version of the series.
ProjectRecord* CProjInfoMng::FindBySerial(int nProxyId) const
{
    for (const auto& record : m_projects)
        if (record->ProxyId == nProxyId) return record.get();
    return nullptr;
}

// Both the text and the status flag must be set, as MarkProcessed sets them together.
ProjectRecord* CProjInfoMng::FindProcessedUnitProj(int nProxyId) const
{
    auto series = m_series.find(nProxyId);
    if (series == m_series.end()) return nullptr;
    for (ProjectRecord* record : series->second)
        if (IsProcessed(*record) && (record->Status & ProjectRecord::kStatusProcessed)) return record;
    return nullptr;
}

// A failed fetch caches nothing, so the next call asks the server again.
bool CProjInfoMng::GetHistory(int nProxyId, std::vector<ProjectRecord*>& out, bool bRefresh)
{
    auto cached = m_history.find(nProxyId);
    if (cached != m_history.end()) {
        if (!bRefresh) {
            // Appends without clearing, so a caller that reuses its list keeps the earlier
            // entries.
            for (const auto& record : cached->second) out.push_back(record.get());
            return true;
        }
        // A refresh frees the old records before asking the server, so pointers handed out earlier
        // for this series become invalid even if the call then fails.
        m_history.erase(cached);
    }
    std::vector<StProjInfo*> infos;
    const bool ok = CallServ<ns::IWSInGetHistoryProjList, ns::IWSOutGetHistoryProjList>(
        ns::kServGetHistoryProject, [&](auto* in) { in->SetProxyId(nProxyId); },
        [&](auto* out) { return out->GetResult(infos); });
    std::vector<std::unique_ptr<ProjectRecord>> versions;
    // The answer's records are owned here, so they are converted and deleted before the result is
    // tested; otherwise a failed call would leak them.
    for (StProjInfo* info : infos) {
        versions.push_back(FromProjInfo(*info));
        delete info;
    }
    if (!ok) return false;
    for (const auto& record : versions) out.push_back(record.get());
    // Moving the list does not move the records themselves, so the pointers just handed out stay
    // valid. An empty history is kept as well and is not asked again without a refresh.
    m_history[nProxyId] = std::move(versions);
    return true;
}

bool CProjInfoMng::GetAttrNickNames(std::vector<AttrNickNameRecord*>& out)
{
    // A server list that is really empty looks the same as one not yet fetched, so it is asked
    // again on each call.
    if (m_nickNames.empty() && !FetchNickNames()) return false;
    for (const auto& record : m_nickNames) out.push_back(record.get());
    return true;
}

bool CProjInfoMng::FetchNickNames()
{
    std::vector<StProjAttrNickName*> names;
    const bool ok = CallServ<ns::IInput, ns::IWS_OutGetProjAttrNickNames>(
        ns::kServGetProjAttrNickNames, [](auto*) {}, [&](auto* out) { return out->GetResult(names); });
    for (StProjAttrNickName* name : names) {
        // Names are stored only when the call succeeded, but every received object is deleted
        // either way.
        if (ok) {
            auto record = std::make_unique<AttrNickNameRecord>();
            record->Id = name->id;
            record->AttrConfig = name->attrConfig;
            record->ProjAttr = name->projAttr;
            record->ProjAttrName = name->projAttrName;
            record->NickName = name->nickName;
            // If an attribute appears twice, the later nick name wins here, while both records
            // stay in the list.
            m_nickNameOfAttr[record->ProjAttr] = record->NickName;
            m_nickNames.push_back(std::move(record));
        }
        delete name;
    }
    return ok;
}

// Replaces the contents of "out", unlike GetHistory and GetAttrNickNames, which append.
void CProjInfoMng::GetCostProjects(std::vector<ProjectRecord*>& out) const
{
    out.clear();
    for (const auto& record : m_projects)
        if (record->ProjType == kCostProject) out.push_back(record.get());
}

void CProjInfoMng::GetNonCostProjects(std::vector<ProjectRecord*>& out) const
{
    out.clear();
    for (const auto& record : m_projects)
        if (record->ProjType != kCostProject) out.push_back(record.get());
}

void CProjInfoMng::GetProcessedProjectsOfDept(int nDeptId, std::vector<ProjectRecord*>& out) const
{
    out.clear();
    for (const auto& record : m_projects)
        if (record->ProjType != kCostProject && IsProcessed(*record) && record->DeptId == nDeptId)
            out.push_back(record.get());
}

// Answers from the last FetchOperations, not from the server's current state.
bool CProjInfoMng::IsInOperation(int nProjId) const
{
    return std::find(m_operations.begin(), m_operations.end(), nProjId) != m_operations.end();
}

bool CProjInfoMng::HasSL3DFileRecord(int nProjId) const { return m_3dRecords.count(nProjId) != 0; }

// Asks the server each time and changes no cached record; the caller has to apply the states
// itself.
bool CProjInfoMng::QueryProjStatus(const std::vector<int>& projIds, std::vector<StProjStateInfo>& states)
{
    states.clear();
    return CallServ<ns::IWSInGetProjStatus, ns::IWSOutGetProjStatus>(
        ns::kServGetProjStatus, [&](auto* in) { in->SetProjIdList(projIds); },
        [&](auto* out) { return out->GetResult(states) != 0; });
}

bool CProjInfoMng::QuerySLProjAnalysisInfo(const std::vector<int>& unitProjIds,
                                           std::vector<StSLProjAnalysisInfo>& infos)
{
    return CallServ<QX_8_0::IWSInGetSLProjAnalysisInfo, QX_8_0::IWSOutGetSLProjAnalysisInfo>(
        ns::kServGetSLProjAnalysisInfo, [&](auto* in) { in->SetPpidList(unitProjIds); },
        [&](auto* out) { return out->GetResult(infos); });
}

std::wstring CProjInfoMng::GetDeptNameText(int nDeptId) const { return ProjNeighbours::DeptName(nDeptId); }
