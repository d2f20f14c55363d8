#pragma once

#include <map>
#include <set>
#include <utility>

#include "ModelExtras/KVXPublicFile.h"

namespace SplitTJ {

// The public-file service as the table tests need it: item names and quantity types from maps,
// without a server. An unknown item has no name; an unknown type is 0.
class FakePublicFile : public IKVXPublicFile {
public:
    std::map<int, std::pair<CString, int>> items;  // item code -> name, item id
    std::map<int, int> types;                      // item id -> quantity type
    std::set<int> failingItems;                    // codes whose name lookup fails
    bool typesAnswer = true;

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
    bool GetBIMExtend(const CString&, std::shared_ptr<IPubBIMExMng>&) override { return false; }
    bool GetStdCalItemPath(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool GetNameById(int, const CString&, const CString&, CString&) override { return false; }
    bool GetTemplateQDList(const CString&, const CString&, std::vector<QDDETempItem>&) override { return false; }
    bool GetTemplateDEList(const CString&, const CString&, std::vector<QDDETempItem>&) override { return false; }
};

}  // namespace SplitTJ
