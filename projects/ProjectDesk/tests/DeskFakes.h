/*
 * Gives a desk test a complete environment of in-memory objects. One DeskWorld holds the state and
 * each fake keeps a reference to it: the test sets fields, the fakes answer from them and append
 * what the desk sent out. FakeDesk owns both the world and the fakes and installs them through
 * SetDeskEnv for its own lifetime, so it has to be created before the desk code under test runs
 * and has to outlive it. OrgNode and FindItem help to build a tree and to find an item in the
 * control that shows it.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DeptTree.h"
#include "DeskEnv.h"
#include "DisplayBridge/VedivovShow.h"
#include "KvxTestPaths.h"
#include "Reservoir/ProjectRecords.h"
#include "Reservoir/TreeNodes.h"
#include "os/TextCodec.h"

// Stand-ins of the desk's outside objects: plain state the tests set and read, and a record of the
// calls that leave the desk.
struct DeskWorld {
    // Each record is held by its own pointer, so the raw pointers and references handed out stay
    // valid when the vector grows.
    std::vector<std::unique_ptr<ProjectRecord>> projects;  // cost and others together
    std::map<int, std::vector<int>> unitModels;            // node id -> proxy ids
    std::map<int, CString> deptNames;
    std::map<int, CString> natures;
    std::map<int, CString> localPaths;  // ProjId -> path
    std::set<int> local3D;              // ProxyId
    // An id is locked when it has an entry here, whatever the value, 0 included.
    std::map<int, int> locks;           // ProjId -> value
    std::vector<StProjStateInfo> states;
    bool statusOk = true;
    int deleteResult = 1;
    std::vector<std::pair<std::vector<int>, bool>> deletions;  // ProjIds, local only
    std::vector<int> downloads;                                // ProjIds
    std::vector<int> deleted3D;
    std::vector<CString> operations;    // "text:ProjId"
    std::vector<CString> functionUses;  // "function:dept:proxy" or "function"
    std::vector<CString> opened;        // "file|kind"
    int openResult = 1;
    std::vector<int> authorisable;
    std::set<CString> rights;  // function names the user holds
    bool cockpitOpen = false;
    int cockpitClosed = 0;
    bool withCockpit = false;
    // The version pointers are not owned; the test keeps the records alive, for instance by making
    // them with Add.
    std::map<int, std::vector<ProjectRecord*>> history;  // proxy -> versions
    bool historyOk = true;
    TavrelQX_Tree::NodeTree costTree, quantityTree;
    int treeMode = 0;
    // Authorisation.
    std::vector<NORQ_WSNS::IdNameItem> deptUsers, uploaders;
    std::vector<KVX_PROJAUTH::AuthUser> authUsers;
    std::set<int> allProjectUsers;
    bool allProjectUsersOk = true;
    bool saveOk = true;
    std::vector<std::vector<KVX_PROJAUTH::AuthUser>> saved;
    CString downloadDir = L"/tmp";
    uint64_t freeBytes = 1000000;
    bool freeSpaceOk = true;
    CString tempDir;

    // Appends a record and returns a reference to it that later Adds do not disturb. Ids are not
    // checked for duplicates. The default size of 100 lies far below freeBytes, so an untouched
    // world has room for a download.
    ProjectRecord& Add(int projId, int proxyId, const CString& type, int dept, const CString& name = L"工程")
    {
        auto p = std::make_unique<ProjectRecord>();
        p->ProjId = projId;
        p->ProxyId = proxyId;
        p->ProjType = type;
        p->DeptId = dept;
        p->ProjName = name;
        p->UploadDate = L"2015-03-06 09:05:07";
        p->CreateDate = L"2015-03-06 09:05:07";
        p->ProjSize = 100;
        projects.push_back(std::move(p));
        return *projects.back();
    }
};

class FakeFileData : public IProjFileData {
public:
    explicit FakeFileData(DeskWorld& w) : m_w(w) {}
    bool GetCostProjects(std::vector<ProjectRecord*>& out) override { return Pick(out, true); }
    bool GetNonCostProjects(std::vector<ProjectRecord*>& out) override { return Pick(out, false); }
    void GetModelKindName(CString& name, int proxy) override
    {
        // Looks before reading, because operator[] alone would add an empty entry for an unknown
        // proxy. Such a proxy gives an empty name, which also clears what the caller passed in.
        name = m_w.natures.count(proxy) ? m_w.natures[proxy] : CString();
    }
    bool GetHistoryProject(int proxy, std::vector<ProjectRecord*>& out, uint8_t) override
    {
        // The list is handed over even when historyOk is false, so a failing call can still carry
        // versions. An unknown proxy gives an empty list and the same result flag.
        out = m_w.history[proxy];
        return m_w.historyOk;
    }
    void GetDeptNameText(std::wstring& name, int dept) override
    {
        name = m_w.deptNames.count(dept) ? m_w.deptNames[dept] : CString();
    }
    bool IsInOperation(int) override { return false; }
    void CollectUnitModelIds(int, int item, std::vector<int>& ids) override
    {
        // Appends to the caller's ids without clearing them, so calls for several items add up in
        // one list. An item without models adds nothing.
        for (int id : m_w.unitModels[item]) ids.push_back(id);
    }
    bool GetExtractStatus(const std::vector<ExtractStatusItem>&, std::vector<ExtractStatusItem>&) override
    {
        return false;
    }

private:
    // Splits the one project list by type: the exact text "造价工程" is cost, and every other type,
    // such as "土建预算" or "Revit", is non-cost. A record is therefore in exactly one of the two
    // lists. The pointers still belong to the world.
    bool Pick(std::vector<ProjectRecord*>& out, bool cost)
    {
        out.clear();
        for (auto& p : m_w.projects)
            if ((p->ProjType == L"造价工程") == cost) out.push_back(p.get());
        return true;
    }
    DeskWorld& m_w;
};

// One object plays both interfaces: FakeDesk hands it out as localStore and as files3D. That is
// why a desk without a local store can still have its 3D files.
class FakeLocalStore : public ILocalStore, public I3DFileMng {
public:
    explicit FakeLocalStore(DeskWorld& w) : m_w(w) {}
    int GetLocalPath(int projId, CString& path) override
    {
        // Without an entry the answer is 0 and the caller's path stays as it was.
        if (!m_w.localPaths.count(projId)) return 0;
        path = m_w.localPaths[projId];
        return 1;
    }
    int DownloadProject(ProjectRecord* p, CString&) override
    {
        // Only notes the id. No local path is entered, so GetLocalPath goes on answering 0 for
        // this project until the test adds one to localPaths.
        m_w.downloads.push_back(p->ProjId);
        return 1;
    }
    int GetProjEdition(ProjectRecord*, CString&) override { return 2; }
    int DeleteLocalProjects(std::vector<ProjectRecord*>& records, bool localOnly) override
    {
        // Copies the ids out instead of keeping the pointers, so the note can be checked whatever
        // happens to the records later. It is written before deleteResult is returned, so a failed
        // deletion is noted too, and the world's projects are left in place.
        std::vector<int> ids;
        for (auto* r : records) ids.push_back(r->ProjId);
        m_w.deletions.push_back({ids, localOnly});
        return m_w.deleteResult;
    }
    void SetOwner(IProjectDesk* owner) override { this->owner = owner; }
    int Refresh() override { return 1; }
    // The lookup goes by proxy id while Delete3DFile notes a project id. Deleting takes nothing
    // out of local3D, so the file still counts as present afterwards.
    int GetLocal3DFile(int proxyId, CString&, CString&) override { return m_w.local3D.count(proxyId) ? 1 : 0; }
    int Download3DFile(int) override { return 0; }
    int Delete3DFile(int projId) override
    {
        m_w.deleted3D.push_back(projId);
        return 1;
    }
    IProjectDesk* owner = nullptr;

private:
    DeskWorld& m_w;
};

// Only AddOperLogByNode leaves a trace in the world. The other Add calls report success and drop
// their data, so a test cannot tell from operations that they were made.
class FakeActionLog : public IActionLog {
public:
    explicit FakeActionLog(DeskWorld& w) : m_w(w) {}
    bool AddOperLogByProjList(const CString&, const std::vector<int>&) override { return true; }
    bool AddOperLogByProjIds(const CString&, const std::vector<std::pair<int, int>>&) override { return true; }
    bool AddOperLogByUnitProj(int, const CString&) override { return true; }
    bool AddOperLogByModel(int, bool) override { return true; }
    bool AddOperLogByProject(const CString&, int, int) override { return true; }
    bool AddOperLogByNode(const CString& text, const StProjInfo& r) override
    {
        // Text "X" for project 7 is kept as "X:7".
        m_w.operations.push_back(text + L":" + CString(std::to_wstring(r.projId)));
        return true;
    }
    bool GetOperLog(const std::vector<StOperLogFilter>&, int, StOperLogPage&) override { return false; }
    int GetPageSize() override { return 0; }
    bool AddOperLogWithDetail(const CString&, const std::vector<std::pair<int, int>>&, const CString&,
                              const CString&) override
    {
        return true;
    }
    bool AddOperLogByProjectDetail(int, const CString&, const CString&) override { return true; }
    bool AddOperLogByNodeDetail(const CString&, const StProjInfo&, const CString&) override { return true; }

private:
    DeskWorld& m_w;
};

class FakeFunctionLog : public IQXFunctionLogMgr {
public:
    explicit FakeFunctionLog(DeskWorld& w) : m_w(w) {}
    void AddFunctionLog(const FunctionUseRecord& r) override
    {
        // Builds "group/function", followed by ":department:ppid" when the record names
        // departments. Only the first entry of each list is used: departments {3, 4} with ppids
        // {9, 10} end in ":3:9". Only operDeptIds is tested for being empty, so a record with
        // departments must bring a ppid as well.
        CString line = r.functionGroup + L"/" + r.function;
        if (!r.operDeptIds.empty())
            line += L":" + CString(std::to_wstring(r.operDeptIds[0])) + L":" + CString(std::to_wstring(r.ppids[0]));
        m_w.functionUses.push_back(line);
    }

private:
    DeskWorld& m_w;
};

class FakeProjMng : public IProjMng {
public:
    explicit FakeProjMng(DeskWorld& w) : m_w(w) {}
    ProjectRecord* FindProjById(int) override { return nullptr; }
    ProjectRecord* FindProjBySerial(int) override { return nullptr; }
    ProjectRecord* FindProcessedUnitProj(int) override { return nullptr; }
    bool LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>&) override { return false; }
    bool GetProjStatus(const std::vector<int>&, std::vector<StProjStateInfo>& states) override
    {
        // The ids asked for are ignored and the whole list is returned. It is filled in even when
        // statusOk makes the call fail.
        states = m_w.states;
        return m_w.statusOk;
    }
    bool FindSLUnitModel(int, UnitModelRefRecord&) override { return false; }
    bool FindZjUnitRecord(const CString&, ZjModelRefRecord&) override { return false; }

private:
    DeskWorld& m_w;
};

// Keeps one value per id and knows no holder: a second SetLock overwrites the first and still
// succeeds. Unlock is true only if there was a lock to remove.
class FakeLocks : public TavrelKVX_DATA::IProjectFileLock {
public:
    explicit FakeLocks(DeskWorld& w) : m_w(w) {}
    bool SetLock(int id, int value) override
    {
        m_w.locks[id] = value;
        return true;
    }
    bool Unlock(int id) override { return m_w.locks.erase(id) != 0; }
    bool GetLock(int id, int& value) override
    {
        // The check has to come before the read: operator[] on an unlocked id would enter the
        // value 0, and the id would count as locked from then on. When the answer is false, value
        // is untouched.
        if (!m_w.locks.count(id)) return false;
        value = m_w.locks[id];
        return true;
    }

private:
    DeskWorld& m_w;
};

// Answers without regard to the project or department id passed in, so one set of users serves
// every project in a test.
class FakeAuth : public KVX_PROJAUTH::IProjAuthMng {
public:
    explicit FakeAuth(DeskWorld& w) : m_w(w) {}
    bool GetProjAuthUsersById(int, std::vector<KVX_PROJAUTH::AuthUser>& users) override
    {
        users = m_w.authUsers;
        return true;
    }
    bool GetVProjAuthUsr(int, std::vector<KVX_PROJAUTH::AuthUser>&) override { return false; }
    bool SetVProjAuthUsr(int, const std::vector<KVX_PROJAUTH::AuthUser>& users) override
    {
        // Stored before saveOk is returned, so a test of a refused save can still see which users
        // were sent and in what order. Each call adds one list.
        m_w.saved.push_back(users);
        return m_w.saveOk;
    }
    bool SetVProjAuthUsrList(int, const std::vector<KVX_PROJAUTH::AuthUser>&) override { return false; }
    bool GetDeptUsrInfo(int, std::vector<NORQ_WSNS::IdNameItem>& users) override
    {
        users = m_w.deptUsers;
        return true;
    }
    bool GetVProjInfo(std::vector<int>& ids) override
    {
        ids = m_w.authorisable;
        return true;
    }
    bool GetVProjUploader(int, std::vector<NORQ_WSNS::IdNameItem>& users) override
    {
        users = m_w.uploaders;
        return true;
    }
    bool GetLastestProjInfo(int, const CString&) override { return false; }
    bool GetAllProjUsrs(std::set<int>& ids) override
    {
        // The ids are filled in even when allProjectUsersOk is false.
        ids = m_w.allProjectUsers;
        return m_w.allProjectUsersOk;
    }

private:
    DeskWorld& m_w;
};

class FakeRights : public KVX_PERMISSION::IPermissionInfo {
public:
    explicit FakeRights(DeskWorld& w) : m_w(w) {}
    bool HasModuleRight(int) override { return false; }
    bool HasFunctionCode(const CString&) override { return false; }
    // Rights are granted by exact function name only; the questions by module or by function code
    // are answered no, whatever the test put in rights.
    bool HasFunctionName(const CString& name) override { return m_w.rights.count(name) != 0; }

private:
    DeskWorld& m_w;
};

class FakeCockpit : public IVedivovShow {
public:
    explicit FakeCockpit(DeskWorld& w) : m_w(w) {}
    bool ShowVedivov(const StVedivovItem&) override { return false; }
    void CloseVedivov() override
    {
        // Counts every call, even with the cockpit already closed, so a test can tell one close
        // from two.
        ++m_w.cockpitClosed;
        m_w.cockpitOpen = false;
    }
    bool IsVedivovOpen() override { return m_w.cockpitOpen; }
    // Does nothing because the object is a member of FakeDesk and dies with it; the caller owns no
    // part of it.
    void Release() override {}

private:
    DeskWorld& m_w;
};

class FakeDeskTrees : public TavrelQX_Tree::IProjTreeData {
public:
    explicit FakeDeskTrees(DeskWorld& w) : m_w(w) {}
    // Mode 1 gives the cost tree and any other value the quantity tree. The second argument is
    // ignored.
    TavrelQX_Tree::NodeTree GetOrgTree(int mode, int) override { return mode == 1 ? m_w.costTree : m_w.quantityTree; }
    TavrelQX_Tree::NodeTree GetOrgTreeById(int, int) override { return {}; }
    TavrelQX_Tree::NodeTree GetStructTree(int, int) override { return {}; }
    void ClearTrees() override {}
    int GetTreeFilter() override { return 0; }
    bool GetUnitProjModelTreeGJ(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeTJ(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeAZFloor(const CString&, std::vector<CString>&) override { return false; }
    bool GetUnitProjModelTreeAZProf(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeAZSys(const CString&, std::vector<ModelSysItem>&) override { return false; }
    int GetTreeMode() override { return m_w.treeMode; }
    void SetTreeMode(int mode) override { m_w.treeMode = mode; }
    void GetUnitProjsByOrg(int, std::vector<ProjectRecord*>&) override {}
    TavrelQX_Tree::NodeTree GetDeptProxyProjects(int) override { return {}; }

private:
    DeskWorld& m_w;
};

// The world's stand-ins installed as the desk's environment for one test; the opener records.
class FakeDesk {
public:
    explicit FakeDesk(bool withStore = true)
        : fileData(world), store(world), actionLog(world), functionLog(world), projMng(world), locks(world),
          auth(world), rights(world), cockpit(world), trees(world)
    {
        Install(withStore);
    }
    // Puts an empty environment in place before the members are destroyed, so the desk is not left
    // with pointers into this object. With two FakeDesks alive, the end of either one clears the
    // environment for both.
    ~FakeDesk() { SetDeskEnv(DeskEnv{}); }
    // May be called again during a test to add or drop the local store; the world keeps its state.
    // The environment holds addresses of members and lambdas that capture this, so the object must
    // stay where it was built.
    void Install(bool withStore)
    {
        DeskEnv env;
        env.fileData = &fileData;
        env.projMng = &projMng;
        env.treeData = &trees;
        env.localStore = withStore ? &store : nullptr;
        env.files3D = &store;
        env.actionLog = &actionLog;
        env.functionLog = &functionLog;
        env.auth = &auth;
        env.locks = &locks;
        env.permission = &rights;
        // withCockpit is read at each call, not at installation, so a test can switch the cockpit
        // on or off later.
        env.cockpit = [this]() -> IVedivovShow* { return world.withCockpit ? &cockpit : nullptr; };
        env.openProject = [this](const CString& file, int kind) {
            // File "a.wkp" with kind 2 is noted as "a.wkp|2". The report opener below adds a third
            // part, "a.wkp|2|5" for report 5, and shares both the list and openResult.
            world.opened.push_back(file + L"|" + CString(std::to_wstring(kind)));
            return world.openResult;
        };
        env.openReport = [this](const CString& file, int kind, int report) {
            world.opened.push_back(file + L"|" + CString(std::to_wstring(kind)) + L"|" +
                                   CString(std::to_wstring(report)));
            return world.openResult;
        };
        env.freeSpace = [this](const CString&, uint64_t& bytes) {
            // The byte count is set even when freeSpaceOk is false, so code that overlooks the
            // result would still see a plausible number.
            bytes = world.freeBytes;
            return world.freeSpaceOk;
        };
        env.downloadDir = [this] { return world.downloadDir; };
        env.tempName = [this] { return world.tempDir; };
        // KVX_BIN_DIR is a narrow string, so it is converted from UTF-8 before the wide folder
        // name is appended.
        env.configDir = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/config/";
        SetDeskEnv(env);
    }

    // Must stay the first member: the fakes below bind references to it when they are constructed,
    // and reverse destruction lets it outlive them.
    DeskWorld world;
    FakeFileData fileData;
    FakeLocalStore store;
    FakeActionLog actionLog;
    FakeFunctionLog functionLog;
    FakeProjMng projMng;
    FakeLocks locks;
    FakeAuth auth;
    FakeRights rights;
    FakeCockpit cockpit;
    FakeDeskTrees trees;
};

// An organisation node below a parent component (the nodes live in the world's keep).
inline std::shared_ptr<TavrelQX_Tree::INodeComponent> OrgNode(
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>>& keep, int type, const CString& id, const CString& name,
    const std::shared_ptr<TavrelQX_Tree::INodeComponent>& parent = nullptr)
{
    // The component gets only a raw pointer to the node, so keep has to outlive every tree built
    // from it. Growth of keep moves the owning pointers, not the nodes themselves.
    keep.push_back(std::make_unique<TavrelQX_Tree::NodeInfo>());
    TavrelQX_Tree::NodeInfo* node = keep.back().get();
    node->nType = type;
    node->strId = id;
    node->strName = name;
    auto component = std::make_shared<TavrelQX_Tree::CNodeComponent>(node);
    // Without a parent the component stays unattached and can serve as a root.
    if (parent) parent->AddChild(component);
    return component;
}

// The first item with the text at or after `from`, depth first; null when none.
inline uikit::HTREEITEM FindItem(const CDeptTree& tree, uikit::HTREEITEM from, const CString& text)
{
    // Checks an item, then everything below it, then its next sibling. With A holding B, and C
    // beside A, a search from A visits A, B, C. Siblings before `from` are not visited, and
    // neither is anything beside its parent.
    for (uikit::HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) return item;
        // An item without children passes null here; the inner loop then does not run and the
        // search moves on to the next sibling.
        if (uikit::HTREEITEM found = FindItem(tree, tree.GetChildItem(item), text)) return found;
    }
    return nullptr;
}
