#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ModelExtras/KVXPublicFile.h"

namespace ModelExtrasTestKit {

// The public-file service as the module tests need it, without a server: item names and quantity
// types from maps (an unknown item has no name, an unknown type is 0), calculation-item names by id,
// and the plan-region data of a public-files folder.
class FakePublicFile : public IKVXPublicFile {
public:
    std::map<int, std::pair<CString, int>> items;  // item code -> name, item id
    std::map<int, int> types;                      // item id -> quantity type
    std::set<int> failingItems;                    // codes whose name lookup fails
    bool typesAnswer = true;
    std::map<CString, CString> namesById;  // calculation-item id text -> name
    bool namesAnswer = true;
    std::function<void(const CString& id)> onName;   // called at each GetNameById, first
    std::shared_ptr<IPubBIMExMng> regions;           // null: every public-files folder is released
    bool templatesAnswer = false;                    // whether a template folder's lists can be read
    std::vector<QDDETempItem> billItems, normItems;  // its lists
    std::atomic<int> templateCalls{0};               // the common stages read the template on two threads

    void OpenProject(const CString&) override {}
    bool ReleaseProject(const CString&) override { return true; }
    bool GetCalcItemCode(int, const CString&, int calItemId, const CString&, int& qType) override
    {
        const auto it = types.find(calItemId);
        qType = it == types.end() ? 0 : it->second;
        return typesAnswer;
    }
    bool GetListItem(int, const CString&, int itemCode, CString& name, int& itemId) override
    {
        if (failingItems.count(itemCode)) return false;
        const auto it = items.find(itemCode);
        name = it == items.end() ? CString() : it->second.first;
        itemId = it == items.end() ? 0 : it->second.second;
        return true;
    }
    bool GetItemName(int, const CString&, const CString&, CString&) override { return false; }
    bool GetBIMExtend(const CString&, std::shared_ptr<IPubBIMExMng>& manager) override
    {
        manager = regions;
        return regions != nullptr;
    }
    bool GetStdCalItemPath(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool GetNameById(int, const CString&, const CString& id, CString& name) override
    {
        name.Empty();
        if (onName) onName(id);
        if (!namesAnswer) return false;
        const auto it = namesById.find(id);
        if (it != namesById.end()) name = it->second;
        return true;
    }
    bool GetTemplateQDList(const CString&, const CString&, std::vector<QDDETempItem>& out) override
    {
        ++templateCalls;
        if (templatesAnswer) out = billItems;
        return templatesAnswer;
    }
    bool GetTemplateDEList(const CString&, const CString&, std::vector<QDDETempItem>& out) override
    {
        ++templateCalls;
        if (templatesAnswer) out = normItems;
        return templatesAnswer;
    }
};

}  // namespace ModelExtrasTestKit
