/*
 * Serves analysis data from plain public lists that a test fills in before handing Sources() to a
 * cache or dialog. The fetches backed by a list pass through Count, which records the call and
 * applies the failure switch; Give then copies the records out. Arguments worth checking are kept
 * in the last... fields before that switch is looked at, so they are recorded for failed calls
 * too. The methods that return 0 or false outright, and SetTreeFilter, are not counted.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ItemCache.h"

// The data layer's analysis data as a test gives it: lists handed out as new records (the caller
// owns them, as the data layer's are), every call counted, a switch that fails every call.
class FakeLensData : public ILensData {
public:
    // Read at each counted call, so a test can turn it off midway and watch the next request
    // succeed.
    bool fail = false;
    // Keyed by the method's name, plus "logUse" for the callback made in Sources.
    std::map<std::string, int> calls;
    // -1 until SetTreeFilter is called.
    int treeFilter = -1;

    std::vector<ZJLibEntry> zjLibs;
    std::vector<StTJLibInfo> tjLibs;
    // Looked up with operator[], so a library the test did not fill gives a successful call with
    // no items, not a failure.
    std::map<CString, std::vector<StTJQDDEItem>> tjItems;  // by library
    std::vector<StTJGCLItem> physical;
    std::vector<XKBSpecItem> specs;
    std::vector<XKBTieItem> ties;
    std::vector<CString> gjLibs, azLibs;
    std::map<CString, std::vector<QDDEItemRecord>> gjItems, azItems;
    std::vector<ConsumItemRecord> consum;
    std::vector<AttachItemRecord> attach;
    std::map<CString, std::vector<UnitProjStdEntry>> stdItems;
    // The texts of one consumption row, from which GetXHLItemList builds a full XHLEntry.
    struct Consumption {
        std::wstring number, code, name, spec, type, unit, kind;
    };
    std::vector<Consumption> consumption;

    bool GetZjLib(const std::vector<std::wstring>&, std::vector<ZJLibEntry*>& libs) override
    {
        return Give("GetZjLib", zjLibs, libs);
    }
    bool GetTJLib(const std::vector<int>&, int nFlag, std::vector<StTJLibInfo*>& libs) override
    {
        lastFlag = nFlag;
        return Give("GetTJLib", tjLibs, libs);
    }
    bool GetQDDEItemList(const QDDEItemQuery& query, std::vector<StTJQDDEItem*>& items) override
    {
        lastQuery = query;
        return Give("GetQDDEItemList", tjItems[query.strLibName], items);
    }
    bool GetXHLItemList(const XHLItemQuery&, std::vector<XHLEntry*>& items) override
    {
        // Give cannot be used here because the source and the record handed out are different
        // types.
        if (!Count("GetXHLItemList")) return false;
        for (const Consumption& c : consumption) {
            auto* e = new XHLEntry;
            // The row's number travels in reservedText, and below its kind goes to projResAttr and
            // its type to resType.
            e->reservedText = c.number;
            e->code = c.code;
            e->name = c.name;
            e->spec = c.spec;
            e->resType = c.type;
            e->unit = c.unit;
            e->projResAttr = c.kind;
            items.push_back(e);
        }
        return true;
    }
    bool GetGCLItemList(const GCLItemQuery& query, std::vector<StTJGCLItem*>& items) override
    {
        lastPhysicalType = query.strTypeName;
        return Give("GetGCLItemList", physical, items);
    }
    bool GetXKBLibList(const std::vector<int>&, const CString&, std::vector<CString>& libs) override
    {
        if (!Count("GetXKBLibList")) return false;
        // Assignment replaces whatever the caller's vector held, while Give appends to it. After a
        // failure neither touches the vector.
        libs = gjLibs;
        return true;
    }
    bool GetXKBQDDEList(const std::vector<int>&, const CString& lib, const CString&, const std::vector<CString>&,
                        std::vector<QDDEItemRecord*>& items) override
    {
        return Give("GetXKBQDDEList", gjItems[lib], items);
    }
    bool GetXKBCollList(const XKBItemQuery&, std::vector<XKBSpecItem*>& items) override
    {
        return Give("GetXKBCollList", specs, items);
    }
    bool GetXKBTieList(const XKBItemQuery&, std::vector<XKBTieItem*>& items) override
    {
        return Give("GetXKBTieList", ties, items);
    }
    void SetTreeFilter(int value) override { treeFilter = value; }
    bool GetAZQDLib(const std::vector<int>&, std::vector<CString>& libs) override
    {
        if (!Count("GetAZQDLib")) return false;
        libs = azLibs;
        return true;
    }
    // Shares the list and the counter of GetAZQDLib, so a test finds these calls under
    // "GetAZQDLib". GetAZDEItem does the same with GetAZQDItem.
    bool GetAZDELib(const std::vector<int>& ids, std::vector<CString>& libs) override { return GetAZQDLib(ids, libs); }
    bool GetAZQDItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>&, const CString& lib,
                     const std::vector<CString>&) override
    {
        return Give("GetAZQDItem", azItems[lib], items);
    }
    bool GetAZDEItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids, const CString& lib,
                     const std::vector<CString>& keys) override
    {
        return GetAZQDItem(items, ids, lib, keys);
    }
    // Stays 0 even when the consum list is filled; GetAttachItemCount likewise ignores attach.
    int GetConsumItemCount(const std::vector<int>&, int) override { return 0; }
    bool GetConsumItemList(const std::vector<int>&, std::vector<ConsumItemRecord*>& items, int nType,
                           const std::vector<CString>&) override
    {
        lastConsumType = nType;
        return Give("GetConsumItemList", consum, items);
    }
    bool GetConsumProfList(const std::vector<int>&, std::vector<CString>&, int) override { return false; }
    bool GetConsumSubItem(const CString&, std::vector<ConsumItemRecord*>&, int) override { return false; }
    int GetAttachItemCount(const std::vector<int>&) override { return 0; }
    bool GetAttachItemList(const std::vector<int>&, std::vector<AttachItemRecord*>& items,
                           const std::vector<CString>&) override
    {
        return Give("GetAttachItemList", attach, items);
    }
    bool GetAttachProfList(const std::vector<int>&, std::vector<CString>&) override { return false; }
    bool GetAttachSubItem(const CString&, std::vector<AttachItemRecord*>&, int) override { return false; }
    // Entries are handed out by value, so there is nothing for the caller to delete. The DE
    // variant below reads the same stdItems but has its own counter.
    bool GetUnitProjStdQDItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>&,
                               const CString& lib) override
    {
        if (!Count("GetUnitProjStdQDItems")) return false;
        items = stdItems[lib];
        return true;
    }
    bool GetUnitProjStdDEItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>&,
                               const CString& lib) override
    {
        if (!Count("GetUnitProjStdDEItems")) return false;
        items = stdItems[lib];
        return true;
    }

    // The latest arguments of the matching calls; -1 means that no such call has been made yet.
    int lastFlag = -1;
    int lastConsumType = -1;
    std::wstring lastPhysicalType;
    QDDEItemQuery lastQuery;

    // Sources for a cache or dialog over this data: ids 1-9 civil, 10-19 rebar, 20-29 installation.
    lens::LensSources Sources(const CString& userDataDir = CString(), const CString& templateDir = CString())
    {
        lens::LensSources s;
        // The sources keep a pointer to this object, here and in logUse, so it must outlive every
        // cache or dialog built on them.
        s.data = this;
        // Id 30 gives a fourth product outside the three ranges, and any other id, such as 0 or
        // 31, an empty text.
        s.productOf = [](int id) {
            if (id >= 1 && id <= 9) return CString(L"土建预算");
            if (id >= 10 && id <= 19) return CString(L"钢筋预算");
            if (id >= 20 && id <= 29) return CString(L"安装预算");
            return CString(id == 30 ? L"造价工程" : L"");
        };
        s.userId = 7;
        // Not subject to the failure switch: uses are counted even while every fetch fails.
        s.logUse = [this] { ++calls["logUse"]; };
        s.userDataDir = userDataDir;
        s.templateDir = templateDir;
        return s;
    }

private:
    // Counts before it answers, so failed attempts show up as well: one failed and one repeated
    // GetTJLib make 2.
    bool Count(const char* name)
    {
        ++calls[name];
        return !fail;
    }
    // Appends a new copy of each record, so the caller can delete what it gets without harming the
    // test's list, and two calls never share a pointer. On failure nothing is allocated.
    template <class R>
    bool Give(const char* name, const std::vector<R>& from, std::vector<R*>& to)
    {
        if (!Count(name)) return false;
        for (const R& r : from) to.push_back(new R(r));
        return true;
    }
};
