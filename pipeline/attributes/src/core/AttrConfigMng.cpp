#include "AttrConfigMng.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "AttrCatalogXml/DefinitionFile.h"
#include "AttrKeyTable.h"
#include "AttrValues.h"
#include "os/FileStamp.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace AttrCatalog {

namespace {

int g_lastNumber = 0;

// The definition file read last, as it was read, for the next read of the same unchanged file (a
// worker's runs read it again each): its entries numbered as that read numbered them, from
// `first` + 1 on, `count` numbers taken.
struct LastRead {
    std::string path;
    os::FileStamp stamp;
    AttrDefinitions definitions;
    int first = 0, count = 0;
};
std::mutex g_lastReadGuard;
LastRead g_lastRead;

// The reader's entry, looked up once at the first definition file read and kept for the process's
// life; the reader is loaded from beside this library, wherever the loader found it (else from the
// program folder). Null when the reader or its entry is missing, said once on the standard error with
// the loader's reason (an installation without it reads no definitions).
ReadDefinitionsEntry DefinitionReader()
{
    static const auto entry = [] {
        CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&DefinitionReader));
        if (folder.IsEmpty()) folder = os::GetProgramFolder();
        os::ModuleHandle part = os::LoadModule(folder + kDefinitionReaderPart);
        const auto found =
            reinterpret_cast<ReadDefinitionsEntry>(part ? os::FindSymbol(part, kReadDefinitionsEntry) : nullptr);
        if (!found)
            std::fprintf(stderr, "AttrCatalog: the definition file reader did not load: %s\n",
                         os::text::ToUtf8(os::LastModuleError()).c_str());
        return found;
    }();
    return entry;
}

}  // namespace

int NextDefinitionNumber() { return ++g_lastNumber; }

CAttrConfigMng::CAttrConfigMng()
{
    folder_ = os::GetProgramFolder();
    while (!folder_.IsEmpty() && folder_.Right(1) == L"/") folder_ = folder_.Left(folder_.GetLength() - 1);
}

void CAttrConfigMng::LoadDefinitions(int discipline)
{
    Clear();
    const wchar_t* file = discipline == 0   ? L"/config/AttributeDefinition_GJ.xml"
                          : discipline == 1 ? L"/config/AttributeDefinition_TJ.xml"
                          : discipline == 2 ? L"/config/AttributeDefinition_AZ.xml"
                                            : nullptr;
    if (file) LoadDefinitionFile(os::text::ToUtf8(folder_ + file));
}

void CAttrConfigMng::LoadDefinitionFile(const std::string& path)
{
    Clear();
    const os::FileStamp stamp = os::StampOfPath(os::text::FromUtf8(path));
    std::lock_guard<std::mutex> lock(g_lastReadGuard);
    if (stamp.size >= 0 && g_lastRead.path == path && g_lastRead.stamp == stamp) {
        // The numbers a read now would give: the same steps from the running number on.
        definitions_ = g_lastRead.definitions;
        const int shift = g_lastNumber - g_lastRead.first;
        g_lastNumber += g_lastRead.count;
        for (auto& [key, entry] : definitions_) entry.number += shift;
        IndexGroups();
        return;
    }
    const ReadDefinitionsEntry read = DefinitionReader();
    std::vector<DefinitionRecord> records;
    if (!read || !read(path, records)) return;
    const int first = g_lastNumber;
    // A group's keys come one after the other: its name is decoded once for them.
    const std::string* group = nullptr;
    std::wstring wideGroup;
    for (const DefinitionRecord& record : records) {
        if (!group || *group != record.group) wideGroup = os::text::FromGbk(record.group);
        group = &record.group;
        Add(record, wideGroup);
    }
    IndexGroups();
    if (stamp.size >= 0) g_lastRead = LastRead{path, stamp, definitions_, first, g_lastNumber - first};
}

void CAttrConfigMng::IndexGroups()
{
    std::unordered_map<std::wstring, int> groupIds;
    // The definitions come by domain, then component: a group's are one after the other.
    AttrDefGroup* lastGroup = nullptr;
    const AttrDefKey* lastKey = nullptr;
    for (auto& [key, entry] : definitions_) {
        auto id = groupIds.find(entry.wideGroup);
        if (id == groupIds.end()) id = groupIds.emplace(entry.wideGroup, static_cast<int>(groupIds.size())).first;
        entry.groupId = id->second;
        if (!lastKey || lastKey->domain != key.domain || lastKey->component != key.component)
            lastGroup = &groups_[key.domain][key.component];
        lastKey = &key;
        AttrDefGroup& group = *lastGroup;
        group.byKey[key.key] = &entry;
        ForEachAttrKeyRank(key.key, [&](int rank) {
            // Sized once for every rank: a group's keys come in no order of rank.
            if (group.byRank.size() <= static_cast<size_t>(rank))
                group.byRank.resize(std::max(static_cast<size_t>(rank) + 1, AttrKeyNames().size()));
            group.byRank[static_cast<size_t>(rank)] = &entry;
        });
    }
}

void CAttrConfigMng::Add(const DefinitionRecord& record, const std::wstring& wideGroup)
{
    AttrDefEntry& entry = definitions_[AttrDefKey{record.domain, record.component, record.key}];
    entry = AttrDefEntry();
    entry.number = NextDefinitionNumber();
    entry.group = record.group;
    entry.label = record.label;
    entry.wideGroup = wideGroup;
    entry.wideLabel = os::text::FromGbk(record.label);
    entry.unit = LabelUnit(entry.wideLabel);
    entry.groupPrefix = kGroupMarker + entry.wideGroup;
    entry.itemPrefix = kItemMarker + entry.wideLabel + kValueMarker;
}

const AttrDefEntry* CAttrConfigMng::Find(const AttrDefKey& key) const
{
    const auto it = definitions_.find(key);
    return it != definitions_.end() ? &it->second : nullptr;
}

const AttrDefGroup* CAttrConfigMng::FindGroup(const std::string& domain, const std::string& component) const
{
    const auto inDomain = groups_.find(domain);
    if (inDomain == groups_.end()) return nullptr;
    const auto it = inDomain->second.find(component);
    return it != inDomain->second.end() ? &it->second : nullptr;
}

}  // namespace AttrCatalog
