#pragma once

#include <map>
#include <set>
#include <vector>

#include "UploaderEnv.h"
#include "os/Files.h"

// Stand-ins of the Adapter's two objects: plain state the tests set and a record of the calls.
struct UploadWorld {
    // Support.
    std::map<int, CString> deptNames{{10, L"工程部"}};
    std::set<int> uploadDepts{10};
    std::vector<SLModelKind> types{{false, L"ZJMX", L"造价模型"}, {true, L"SLYS", L"预算模型"}, {true, L"SLSG", L"施工模型"}};
    bool updateOk = true;
    NORQ_WSNS::SLUpdateModelRecord update;
    bool unitOk = true;
    CString unitMessage;
    int nextId = 500;
    std::vector<NORQ_WSNS::SLItemNodeParam> units;
    std::vector<ProxyKeyRequest> proxies;
    bool existOk = true, exists = false, refreshOk = true;
    std::vector<int> refreshed;
    int guidResult = 1;
    std::vector<CString> guidChecks;
    int spaceOk = 1;
    int64_t space = -1;
    std::vector<int64_t> spaceAsked;
    int startResult = 1;
    std::vector<UploadRequest> started;
    std::vector<CString> logged;  // "dept:proxy:kind:name"
    // Authorisation.
    bool allUsersOk = true;
    std::set<int> allUsers;
    bool deptUsersOk = true;
    std::vector<NORQ_WSNS::IdNameItem> deptUsers;
    std::map<int, std::vector<NORQ_WSNS::IdNameItem>> uploaders;    // proxy -> users
    std::map<int, std::vector<KVX_PROJAUTH::AuthUser>> authorised;  // proxy -> users
    bool setAuthOk = true;
    std::vector<std::pair<int, std::vector<KVX_PROJAUTH::AuthUser>>> setAuth;
};

class FakeUploaderSupport : public IUploaderSupport {
public:
    explicit FakeUploaderSupport(UploadWorld& w) : w(w) {}
    TavrelQX_Tree::NodeTree RefreshTree(bool) override { return {}; }
    bool IsULProjectExist(int, const CString&, bool& exists) override
    {
        exists = w.exists;
        return w.existOk;
    }
    bool RefreshULProject(int proxy, const CString&) override
    {
        w.refreshed.push_back(proxy);
        return w.refreshOk;
    }
    CString& GetDeptName(CString& name, int id) override
    {
        name = w.deptNames.count(id) ? w.deptNames[id] : CString();
        return name;
    }
    int StartUpload(const UploadRequest* request) override
    {
        w.started.push_back(*request);
        return w.startResult;
    }
    int JudgeGuidExist(const CString& guid, const CString& time) override
    {
        w.guidChecks.push_back(guid + L"|" + time);
        return w.guidResult;
    }
    bool IsDeptKnown(int id) override { return w.uploadDepts.count(id) != 0; }
    bool GetModelKinds(std::vector<SLModelKind>& kinds) override
    {
        kinds = w.types;
        return true;
    }
    bool GetSLUpdateModel(const CString&, const CString&, const CString&, NORQ_WSNS::SLUpdateModelRecord& r) override
    {
        r = w.update;
        return w.updateOk;
    }
    bool GetZJUpdateInfo(const CString&, const CString&, const CString&, NORQ_WSNS::ZJUpdateInfoRecord&) override
    {
        return false;
    }
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& id, CString& message) override
    {
        w.units.push_back(item);
        message = w.unitMessage;
        if (w.unitOk) id = w.nextId++;
        return w.unitOk;
    }
    bool AddProjProxyKey(const ProxyKeyRequest& request, int& key, CString&) override
    {
        w.proxies.push_back(request);
        key = w.nextId++;
        return true;
    }
    int GetUserId() override { return 1; }
    void GetUserName(CString& name) override { name = L"manager"; }
    int GetUsableSpace(int64_t size, int64_t& space, CString& uuid) override
    {
        w.spaceAsked.push_back(size);
        space = w.space;
        uuid = L"UUID-1";
        return w.spaceOk;
    }
    bool LogUpload(const std::pair<int, int>& at, const CString& kind, const CString& name) override
    {
        w.logged.push_back(CString::Formatted(L"%d:%d:", at.first, at.second) + kind + L":" + name);
        return true;
    }

private:
    UploadWorld& w;
};

class FakeUploadAuth : public KVX_PROJAUTH::IProjAuthMng {
public:
    explicit FakeUploadAuth(UploadWorld& w) : w(w) {}
    bool GetProjAuthUsersById(int, std::vector<KVX_PROJAUTH::AuthUser>&) override { return false; }
    bool GetVProjAuthUsr(int proxy, std::vector<KVX_PROJAUTH::AuthUser>& users) override
    {
        users = w.authorised[proxy];
        return true;
    }
    bool SetVProjAuthUsr(int, const std::vector<KVX_PROJAUTH::AuthUser>&) override { return false; }
    bool SetVProjAuthUsrList(int proxy, const std::vector<KVX_PROJAUTH::AuthUser>& users) override
    {
        w.setAuth.push_back({proxy, users});
        return w.setAuthOk;
    }
    bool GetDeptUsrInfo(int, std::vector<NORQ_WSNS::IdNameItem>& users) override
    {
        users = w.deptUsers;
        return w.deptUsersOk;
    }
    bool GetVProjInfo(std::vector<int>&) override { return false; }
    bool GetVProjUploader(int proxy, std::vector<NORQ_WSNS::IdNameItem>& users) override
    {
        users = w.uploaders[proxy];
        return true;
    }
    bool GetLastestProjInfo(int, const CString&) override { return false; }
    bool GetAllProjUsrs(std::set<int>& ids) override
    {
        ids = w.allUsers;
        return w.allUsersOk;
    }

private:
    UploadWorld& w;
};

// Installs the stand-ins (and a program folder of the test's) for one test.
class FakeUploader {
public:
    explicit FakeUploader(const CString& programFolder) : support(world), auth(world)
    {
        saved = GetUploaderEnv();
        UploaderEnv& env = GetUploaderEnv();
        env.support = [this] { return &support; };
        env.auth = [this] { return &auth; };
        env.probeVersion = [this](int kind, const CString&, CString& version) {
            probed.push_back(kind);
            version = L"9.9";
            return true;
        };
        env.programFolder = programFolder;
    }
    ~FakeUploader() { GetUploaderEnv() = saved; }
    UploadWorld world;
    FakeUploaderSupport support;
    FakeUploadAuth auth;
    std::vector<int> probed;

private:
    UploaderEnv saved;
};
