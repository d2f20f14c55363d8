#include "AttrConfigMng.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "AttrCatalogXml/DefinitionFile.h"
#include "AttrKeyTable.h"
#include "AttrValues.h"
#include "PlainDefinitions.h"
#include "os/FileStamp.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace AttrCatalog {

namespace {

// The process-wide running number given to definitions as they are read (the last one given); never
// reset. Moved under `g_lastReadGuard`.
int g_lastNumber = 0;

// The definition file read last, as it was read, for the next read of the same unchanged file (a
// worker's runs read it again each): its entries numbered as that read numbered them, from
// `first` + 1 on, `count` numbers taken. A read ahead also leaves the definitions indexed (`ahead`)
// for the first load to take whole.
struct LastRead {
    std::string path;
    os::FileStamp stamp;
    AttrDefinitions definitions;
    int first = 0, count = 0;
    std::unique_ptr<CAttrConfigMng> ahead;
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

namespace {

// The running program's folder without its trailing separator.
CString ProgramFolder()
{
    CString folder = os::GetProgramFolder();
    while (!folder.IsEmpty() && folder.Right(1) == L"/") folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// The file of a discipline's definitions (UTF-8), empty for another discipline.
std::string DefinitionPath(const CString& folder, int discipline)
{
    const wchar_t* file = discipline == 0   ? L"/config/AttributeDefinition_GJ.xml"
                          : discipline == 1 ? L"/config/AttributeDefinition_TJ.xml"
                          : discipline == 2 ? L"/config/AttributeDefinition_AZ.xml"
                                            : nullptr;
    return file ? os::text::ToUtf8(folder + file) : std::string();
}

bool KeptReadOf(const std::string& path, const os::FileStamp& stamp)
{
    return stamp.size >= 0 && g_lastRead.path == path && g_lastRead.stamp == stamp;
}

}  // namespace

CAttrConfigMng::CAttrConfigMng() : folder_(ProgramFolder()) {}

void CAttrConfigMng::LoadDefinitions(int discipline)
{
    Clear();
    const std::string path = DefinitionPath(folder_, discipline);
    if (!path.empty()) LoadDefinitionFile(path);
}

void CAttrConfigMng::LoadDefinitionFile(const std::string& path)
{
    Clear();
    const os::FileStamp stamp = os::StampOfPath(os::text::FromUtf8(path));
    std::lock_guard<std::mutex> lock(g_lastReadGuard);
    if (KeptReadOf(path, stamp)) {
        // The numbers a read now would give: the same steps from the running number on.
        const int shift = g_lastNumber - g_lastRead.first;
        g_lastNumber += g_lastRead.count;
        if (g_lastRead.ahead) {
            // The index points into the entries, which move with their map.
            definitions_ = std::move(g_lastRead.ahead->definitions_);
            groups_ = std::move(g_lastRead.ahead->groups_);
            g_lastRead.ahead.reset();
        } else {
            definitions_ = g_lastRead.definitions;
            IndexGroups();
        }
        for (auto& [key, entry] : definitions_) entry.number += shift;
        return;
    }
    const int first = g_lastNumber;
    const int count = Read(path, first);
    if (count < 0) return;
    g_lastNumber = first + count;
    if (stamp.size >= 0) g_lastRead = LastRead{path, stamp, definitions_, first, count, nullptr};
}

void CAttrConfigMng::ReadAhead(int discipline)
{
    const std::string path = DefinitionPath(ProgramFolder(), discipline);
    if (!path.empty()) ReadFileAhead(path);
}

void CAttrConfigMng::ReadFileAhead(const std::string& path)
{
    const os::FileStamp stamp = os::StampOfPath(os::text::FromUtf8(path));
    if (stamp.size < 0) return;  // nothing a load could take
    std::lock_guard<std::mutex> lock(g_lastReadGuard);
    if (KeptReadOf(path, stamp)) return;
    auto ahead = std::make_unique<CAttrConfigMng>();
    const int first = g_lastNumber;
    const int count = ahead->Read(path, first);
    if (count < 0) return;
    g_lastRead = LastRead{path, stamp, ahead->definitions_, first, count, std::move(ahead)};
}

int CAttrConfigMng::Read(const std::string& path, int first)
{
    // A plain file is read here; any other goes to the XML reader, which also tells one that does not load.
    std::vector<DefinitionRecord> records;
    std::string bytes;
    if (!os::ReadFile(os::text::FromUtf8(path), bytes) || !ReadPlainDefinitions(bytes, records)) {
        const ReadDefinitionsEntry read = DefinitionReader();
        if (!read || !read(path, records)) return -1;
    }
    int number = first;
    // A group's keys come one after the other: its name is decoded once for them.
    const std::string* group = nullptr;
    std::wstring wideGroup;
    for (const DefinitionRecord& record : records) {
        if (!group || *group != record.group) wideGroup = os::text::FromGbk(record.group);
        group = &record.group;
        Add(record, wideGroup, ++number);
    }
    IndexGroups();
    return number - first;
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

void CAttrConfigMng::Add(const DefinitionRecord& record, const std::wstring& wideGroup, int number)
{
    AttrDefEntry& entry = definitions_[AttrDefKey{record.domain, record.component, record.key}];
    entry = AttrDefEntry();
    entry.number = number;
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
