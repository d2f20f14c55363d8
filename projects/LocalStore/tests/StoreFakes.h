/*
 * Answers the store's calls from plain public members and notes the arguments it was called with.
 * A test sets the answers first (`present`, `removeResult`, `units`), lets the store work, then
 * compares the recorded lists. The data layer fake reaches the store through the global
 * SetDataLayer, while the desk is handed over as a store's owner.
 */
#pragma once

// Stand-ins for the data layer and the project desk in the store's tests, and their expected files.

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LocalStore/LocalStore.h"
#include "StoreDataLayer.h"

namespace LOCAL_STORE {

// The bytes of a file of the tests' data folder.
inline std::string Golden(const std::string& name)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
    // so the comparison fails and not the read.
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The download user and enterprise differ from the plain ones, so a result shows which pair was
// used.
class FakeAccount : public IHandOffAccount {
public:
    CString DownloadUserName() override { return L"下载用户"; }
    CString DownloadEnterpriseId() override { return L"EP01"; }
    CString UserName() override { return L"张三"; }
    CString EnterpriseId() override { return L"EP02"; }
    CString Password() override { return L"0c9669ec677a29edba9daea8a68227df"; }
    CString ServiceEndpoint() override { return L"http://127.0.0.1:8080/qx"; }
    bool GetManagementUrl(CString& url) override
    {
        // The url is filled in even when the answer is false, so a caller has to go by the result
        // and not by an empty url.
        url = L"http://127.0.0.1:8080/manage";
        return urlKnown;
    }
    bool urlKnown = true;
};

// Records what the store hands to the data layer; installed while it lives.
class FakeDataLayer : public IStoreDataLayer, public TavrelKVX_DATA::ILocalStoreData {
public:
    FakeDataLayer() { SetDataLayer(this); }
    // Clears the global pointer without restoring an earlier one, so two of these must not live at
    // the same time.
    ~FakeDataLayer() override { SetDataLayer(nullptr); }

    // Setting `present` to false takes away just this part; unit lookups and the account still
    // answer.
    TavrelKVX_DATA::ILocalStoreData* LocalStoreData() override { return present ? this : nullptr; }
    ProjectRecord* FindProcessedUnitProj(int proxyId) override
    {
        // Noted before the search, so lookups that find nothing are recorded too. The pointer
        // returned points into the map and stays good while that entry exists.
        lookups.push_back(proxyId);
        auto it = units.find(proxyId);
        return it == units.end() ? nullptr : &it->second;
    }
    IHandOffAccount& Account() override { return account; }

    int RemoveLocalProjects(const std::vector<int>& projIds, bool cost) override
    {
        // Recorded even when `removeResult` reports a failure.
        removals.push_back({projIds, cost});
        return removeResult;
    }
    int UpdateProject(ProjectRecord* record) override
    {
        if (!record) return 0;
        // Takes ownership of the record, so the caller must not delete it afterwards.
        updated.emplace_back(record);
        return 1;
    }
    int VersionProcessed(int proxyId, const CString& md5) override
    {
        processed.emplace_back(proxyId, md5);
        return 1;
    }

    bool present = true;
    int removeResult = 1;
    std::map<int, ProjectRecord> units;
    std::vector<int> lookups;
    std::vector<std::pair<std::vector<int>, bool>> removals;
    std::vector<std::unique_ptr<ProjectRecord>> updated;
    std::vector<std::pair<int, CString>> processed;
    FakeAccount account;
};

class FakeDesk : public IProjectDesk {
public:
    void RefreshProjects(bool cost) override { refreshes.push_back(cost); }
    // Goes through RefreshProjects, so both forms end up in one list in the order of the calls.
    bool RefreshProjectsEx(bool cost) override
    {
        RefreshProjects(cost);
        return true;
    }
    std::vector<bool> refreshes;
};

}  // namespace LOCAL_STORE
