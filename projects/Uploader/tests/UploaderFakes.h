/*
 * Test doubles for the uploader's support and authorisation interfaces, both answering from one
 * plain UploadWorld. A test fills the world with the answers it wants, runs the code under test,
 * then reads the recorded calls out of the same world. FakeUploader owns the world and both fakes
 * and points the global UploaderEnv at them for as long as it lives. The free functions build
 * input: tree nodes, the text of a "hash.ini" and wide strings.
 */
#pragma once

#include <map>
#include <set>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "UploaderEnv.h"
#include "os/Files.h"
#include "os/TextCodec.h"

// Stand-ins of the Adapter's two objects: plain state the tests set and a record of the calls.
struct UploadWorld {
    // Support.
    std::map<int, CString> deptNames{{10, L"工程部"}};
    // Ids that IsDeptKnown accepts. This is independent of deptNames, so a test can have a
    // department with a name that is still unknown here.
    std::set<int> uploadDepts{10};
    std::vector<SLModelKind> types{
        {false, L"ZJMX", L"造价模型"}, {true, L"SLYS", L"预算模型"}, {true, L"SLSG", L"施工模型"}};
    // The result flags and the data are independent: with updateOk false the record is still
    // copied out to the caller.
    bool updateOk = true;
    NORQ_WSNS::SLUpdateModelRecord update;
    bool unitOk = true;
    CString unitMessage;
    // One counter serves AddSLItemNode and AddProjProxyKey, so a unit followed by a proxy key gets
    // 500 and then 501. A refused unit uses up no number.
    int nextId = 500;
    std::vector<NORQ_WSNS::SLItemNodeParam> units;
    std::vector<ProxyKeyRequest> proxies;
    bool existOk = true, exists = false, refreshOk = true;
    std::vector<int> refreshed;
    // The road tests expect 1 to let the file go, 0 to mean it is already uploaded and -1 to mean
    // the check itself failed.
    int guidResult = 1;
    std::vector<CString> guidChecks;
    int spaceOk = 1;
    // With -1 the road tests expect the upload to go ahead, while a space one byte below the
    // file's length refuses it.
    int64_t space = -1;
    std::vector<int64_t> spaceAsked;
    int startResult = 1;
    std::vector<UploadRequest> started;
    std::vector<CString> logged;  // "dept:proxy:kind:name"
    TavrelQX_Tree::NodeTree tree;
    std::vector<bool> treeAsked;  // RefreshTree's argument
    std::vector<AttrNickNameRecord> natures;
    std::map<CString, NORQ_WSNS::ZJUpdateInfoRecord> zjUpdates;  // by nature key
    // Authorisation.
    bool allUsersOk = true;
    std::set<int> allUsers;
    bool deptUsersOk = true;
    std::vector<NORQ_WSNS::IdNameItem> deptUsers;
    std::map<int, std::vector<NORQ_WSNS::IdNameItem>> uploaders;    // proxy -> users
    std::map<int, std::vector<KVX_PROJAUTH::AuthUser>> authorised;  // proxy -> users
    bool setAuthOk = true;
    std::vector<std::pair<int, std::vector<KVX_PROJAUTH::AuthUser>>> setAuth;

    // The server has the project: the unit of department 10 it is filed under, with its construction
    // model (proxy 61).
    void ProjectOnTheServer(int unitId, const wchar_t* unitName)
    {
        // Fills only the record GetSLUpdateModel hands out. The cost dialog asks GetZJUpdateInfo,
        // which reads zjUpdates, so a test of that dialog has to fill the map as well.
        update.bIsUpdate = true;
        update.nDeptID = 10;
        update.nUnitID = unitId;
        update.strUnitName = unitName;
        update.vecProxyModels = {{61, L"SLSG"}};
    }
};

// Keeps a reference to the world, which must outlive it. The calls that are recorded are stored
// before the answer is given, so a refused call is on record too.
class FakeUploaderSupport : public IUploaderSupport {
public:
    explicit FakeUploaderSupport(UploadWorld& w) : w(w) {}
    TavrelQX_Tree::NodeTree RefreshTree(bool skipCost) override
    {
        w.treeAsked.push_back(skipCost);
        return w.tree;
    }
    bool GetAttrNickNames(std::vector<AttrNickNameRecord>& natures) override
    {
        // Appends, so anything the caller already has in the list stays in front; GetModelKinds
        // replaces its list instead.
        natures.insert(natures.end(), w.natures.begin(), w.natures.end());
        return true;
    }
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
        // The count comes first because operator[] would add an empty name to the world for an
        // unknown id. Such an id gives an empty name.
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
        // Guid and time are joined by a bar, as in "{G-1}|2016-01-02 10:20:30", so one comparison
        // checks both arguments.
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
    bool GetZJUpdateInfo(const CString&, const CString&, const CString& nature,
                         NORQ_WSNS::ZJUpdateInfoRecord& r) override
    {
        // A nature without an entry leaves the record as the caller passed it, and the call still
        // succeeds.
        if (w.zjUpdates.count(nature)) r = w.zjUpdates[nature];
        return true;
    }
    bool AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& id, CString& message) override
    {
        w.units.push_back(item);
        message = w.unitMessage;
        // The id is written only on success, whereas the message is written either way.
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
        // For department 10, proxy 61, kind "SLSG" and name "Tower" the entry reads
        // "10:61:SLSG:Tower".
        w.logged.push_back(CString::Formatted(L"%d:%d:", at.first, at.second) + kind + L":" + name);
        return true;
    }

private:
    UploadWorld& w;
};

class FakeUploadAuth : public KVX_PROJAUTH::IProjAuthMng {
public:
    explicit FakeUploadAuth(UploadWorld& w) : w(w) {}
    // Refuses and leaves the list untouched, as do SetVProjAuthUsr, GetVProjInfo and
    // GetLastestProjInfo.
    bool GetProjAuthUsersById(int, std::vector<KVX_PROJAUTH::AuthUser>&) override { return false; }
    bool GetVProjAuthUsr(int proxy, std::vector<KVX_PROJAUTH::AuthUser>& users) override
    {
        // A proxy without an entry gets an empty one from operator[], so the caller's list is
        // emptied and not kept. GetVProjUploader works the same way.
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
    // The fakes take references to the world, so world must stay declared before them. The
    // installed functions capture this, so the object has to stay where it is until its destructor
    // has run.
    explicit FakeUploader(const CString& programFolder) : support(world), auth(world)
    {
        saved = GetUploaderEnv();
        UploaderEnv& env = GetUploaderEnv();
        env.support = [this] { return &support; };
        env.auth = [this] { return &auth; };
        // Answers a version that no "hash.ini" here contains, so a test can tell a probed version
        // from one read out of the package.
        env.probeVersion = [this](int kind, const CString&, CString& version) {
            probed.push_back(kind);
            version = L"9.9";
            return true;
        };
        env.programFolder = programFolder;
    }
    // Puts back the whole environment, which also drops the functions that point into this object.
    ~FakeUploader() { GetUploaderEnv() = saved; }
    UploadWorld world;
    FakeUploaderSupport support;
    FakeUploadAuth auth;
    std::vector<int> probed;

private:
    UploaderEnv saved;
};

// A node of the organisation tree, kept by the caller's list.
inline TavrelQX_Tree::NodeTree SiteNode(std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>>& keep, int type, int id,
                                        const CString& name, const TavrelQX_Tree::NodeTree& parent = nullptr)
{
    // The component gets a plain pointer to the node. Each node has its own heap allocation, so
    // the pointer stays good when the list grows, but the list must live as long as the tree is
    // used.
    keep.push_back(std::make_unique<TavrelQX_Tree::NodeInfo>());
    TavrelQX_Tree::NodeInfo* node = keep.back().get();
    node->nType = type;
    node->strId = CString::Formatted(L"%d", id);
    node->strName = name;
    auto component = std::make_shared<TavrelQX_Tree::CNodeComponent>(node);
    if (parent) parent->AddChild(component);
    return component;
}

// A package's "hash.ini" (GBK) with two output cost file paths, the first empty.
inline std::string HashIni(const std::wstring& product, bool withMd5 = true)
{
    // An empty product or withMd5 false leaves the whole line out, so the reader meets a missing
    // key and not an empty value.
    std::wstring text = L"[Eigenvalue]\r\nCreate Project's Time=2016-01-02 10:20:30\r\nGUID={P-1}\r\nVersion=3.2\r\n";
    if (withMd5) text += L"MD5Value=md5-1\r\n";
    if (!product.empty()) text += L"PRODUCT=" + product + L"\r\n";
    text += L"[ToZjFilePathCount]\r\nCOUNT=2\r\npath1=\r\npath2=a.tozj\r\n";
    return os::text::ToGbk(text);
}

inline CString Wide(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }
