#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "os/CString.h"

namespace AttrCatalog {

struct DefinitionRecord;

// Texts of the definition files stay GBK bytes; keys compare byte by byte.
struct AttrDefKey {
    std::string domain;
    std::string component;
    std::string key;
    bool operator<(const AttrDefKey& o) const
    {
        return std::tie(domain, component, key) < std::tie(o.domain, o.component, o.key);
    }
};

struct AttrDefEntry {
    int number = 0;  // orders a component's attributes in its text
    std::string group;
    std::string label;
    // The same two texts decoded once at load: every component's text needs them.
    std::wstring wideGroup;
    std::wstring wideLabel;
    int unit = -1;  // the label's unit (LabelUnit), found once at load
    // The catalogue text's markers with the group and with the label, made once at load.
    std::wstring groupPrefix, itemPrefix;
    int groupId = 0;  // the same for the entries of one group text
};

using AttrDefinitions = std::map<AttrDefKey, AttrDefEntry>;
// One component's definitions by key: a component's text looks up each of its attributes. A key
// of the key table is also found by its place in the table's key order (AttrKeyName::rank), without
// hashing its bytes.
struct AttrDefGroup {
    std::unordered_map<std::string, const AttrDefEntry*> byKey;  // GBK key -> definition
    std::vector<const AttrDefEntry*> byRank;                     // null where the group has none

    // The definition of a GBK key; null for none.
    const AttrDefEntry* Find(const std::string& gbkKey) const
    {
        const auto it = byKey.find(gbkKey);
        return it == byKey.end() ? nullptr : it->second;
    }
    // The same for a key of the table at `rank` (whose GBK bytes are `gbkKey`); -1 for another key.
    const AttrDefEntry* Find(int rank, const std::string& gbkKey) const
    {
        if (rank < 0) return Find(gbkKey);
        return static_cast<size_t>(rank) < byRank.size() ? byRank[static_cast<size_t>(rank)] : nullptr;
    }
};

// The attribute definitions of one discipline, read from "config/AttributeDefinition_*.xml" in the
// running program's folder.
class CAttrConfigMng {
public:
    CAttrConfigMng();
    // The component index points into the definitions.
    CAttrConfigMng(const CAttrConfigMng&) = delete;
    CAttrConfigMng& operator=(const CAttrConfigMng&) = delete;
    // Discipline 0 GJ, 1 TJ, 2 AZ; any other, or a file that does not load, leaves the map empty.
    void LoadDefinitions(int discipline);
    // The same from one file (UTF-8 path).
    void LoadDefinitionFile(const std::string& path);
    // Reads a discipline's file (or one file) for the next load of it, on the caller's thread, and keeps
    // it as a load keeps the file it read: the next load of the unchanged file takes the definitions and
    // their index without reading it, numbered as a read then would number them. A load while this reads
    // waits for it. The running number does not move here.
    static void ReadAhead(int discipline);
    static void ReadFileAhead(const std::string& path);
    void Clear()
    {
        definitions_.clear();
        groups_.clear();
    }
    const AttrDefEntry* Find(const AttrDefKey& key) const;
    // The definitions of one domain and component; null for none.
    const AttrDefGroup* FindGroup(const std::string& domain, const std::string& component) const;
    const AttrDefinitions& Definitions() const { return definitions_; }
    const CString& ConfigFolder() const { return folder_; }

private:
    // The file's definitions numbered from `first` + 1 on, indexed; the numbers taken, -1 when it does
    // not load.
    int Read(const std::string& path, int first);
    // Numbered `number`; replaces an entry of the same key. `wideGroup` is the record's group decoded.
    void Add(const DefinitionRecord& record, const std::wstring& wideGroup, int number);
    void IndexGroups();  // `groups_` over `definitions_`

    CString folder_;  // no trailing separator
    AttrDefinitions definitions_;
    // The same entries by domain, then component: a look-up compares the caller's texts in place.
    std::map<std::string, std::map<std::string, AttrDefGroup, std::less<>>, std::less<>> groups_;
};

}  // namespace AttrCatalog
