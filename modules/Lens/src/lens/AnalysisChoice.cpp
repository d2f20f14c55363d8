#include "AnalysisChoice.h"

#include <algorithm>
#include <initializer_list>

#include "KeyTexts.h"

namespace lens {

namespace {

bool InModes(int mode, std::initializer_list<int> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

const ModeInfo* FindMode(int mode)
{
    static const ModeInfo kModes[16] = {
        {3, 2, true, L"QDDELabel"},       {4, 2, true, L"QDDELabel"},          {5, 0, false, L"StdResLabel"},
        {15, 0, true, L"QDDELabel"},      {16, 0, true, L"QDDELabel"},         {17, 0, false, L"TJConsumption"},
        {18, 0, false, L"TJConsumption"}, {8, 1, false, L"gj_grade_diameter"}, {9, 0, false, L"gj_laptype"},
        {6, 0, true, L"QDDELabel"},       {7, 0, true, L"QDDELabel"},          {10, 0, true, L"QDDELabel"},
        {11, 0, true, L"QDDELabel"},      {12, 0, false, L"azconsumfilter"},   {13, 0, false, L"azattachfilter"},
        {14, 0, false, L"azshighfilter"},
    };
    return mode >= 1 && mode <= 16 ? &kModes[mode - 1] : nullptr;
}

CAnalysisChoice::CAnalysisChoice(LensSources sources)
    : m_sources(std::move(sources)),
      m_history(m_sources.userDataDir.empty()
                    ? std::make_unique<CSelectionHistory>()
                    : std::make_unique<CSelectionHistory>(m_sources.userDataDir, m_sources.templateDir)),
      m_cache(std::make_unique<CAnalysisItemCache>(m_sources))
{}

void CAnalysisChoice::LogUse() const
{
    if (m_sources.logUse) m_sources.logUse();
}

bool CAnalysisChoice::OffersSections() const { return !InModes(m_mode, {3, 6, 7, 8, 9, 14, 15, 16}); }

void CAnalysisChoice::LoadLibraries()
{
    m_libraries.clear();
    CAnalysisItemCache& cache = *m_cache;
    switch (m_mode) {
    case 1: cache.GetZJLibNames(true, m_libraries); break;
    case 2: cache.GetZJLibNames(false, m_libraries); break;
    case 3: cache.GetCostKinds(m_libraries); break;
    case 4: cache.GetTJLibNames(0, m_libraries); break;
    case 5: cache.GetTJLibNames(1, m_libraries); break;
    case 6: m_libraries = {L"土建（清单）"}; break;
    case 7: m_libraries = {L"土建（定额）"}; break;
    case 8: m_libraries = {L"钢筋（汇总）"}; break;
    case 9: m_libraries = {L"钢筋（接头）"}; break;
    case 10: cache.GetGJQDLibNames(m_libraries); break;
    case 11: cache.GetGJDELibNames(m_libraries); break;
    case 12: cache.GetAZQDLibNames(m_libraries); break;
    case 13: cache.GetAZDELibNames(m_libraries); break;
    case 14: m_libraries = {L"安装（全部）"}; break;
    case 15: m_libraries = {L"安装（配件）"}; break;
    case 16: m_libraries = {L"安装（超高）"}; break;
    default: break;
    }
    const auto other = std::find(m_libraries.begin(), m_libraries.end(), CString(L"其他"));
    if (other != m_libraries.end()) std::rotate(other, other + 1, m_libraries.end());
}

CString CAnalysisChoice::LibraryListInfo() const
{
    CString info;
    for (const CString& name : m_libraries) info += name + L"$";
    return info;
}

int CAnalysisChoice::FirstLibrary()
{
    auto startingWith = [this](const CString& text) {
        for (size_t i = 0; i < m_libraries.size(); ++i)
            if (os::text::CompareNoCase(m_libraries[i].substr(0, text.size()), text) == 0) return static_cast<int>(i);
        return -1;
    };
    if (m_libraries.empty()) {
        m_restore = false;
        return -1;
    }
    if (m_restore) {
        const int found = startingWith(m_history->GetLibName());
        if (found < 0 || LibraryListInfo() != m_history->GetLibListInfo()) m_restore = false;
        return std::max(found, 0);
    }
    const CString remembered = m_cache->GetRememberedLibrary(m_mode);
    return remembered.empty() ? 0 : std::max(startingWith(remembered), 0);
}

bool CAnalysisChoice::TakeLibrary(const CString& name, bool forced)
{
    if (!forced && !name.empty() && name == m_library) return false;
    m_library = name;
    return true;
}

int CAnalysisChoice::ListKindOfLibrary() const
{
    if (m_mode == 8) return m_library == L"钢筋（汇总）" ? 1 : 0;
    if (m_mode == 9) return 0;
    return -1;
}

void CAnalysisChoice::LoadItems(CandidateLists& lists)
{
    if (const ModeInfo* info = FindMode(m_mode)) m_dataKind = info->dataKind;
    CAnalysisItemCache& cache = *m_cache;
    ILensData* data = cache.Data();
    switch (m_mode) {
    case 1: cache.GetZJQDItems(m_library, lists.zjQD); break;
    case 2: cache.GetZJDEItems(m_library, lists.zjDE); break;
    case 3:
        lists.consumItems.clear();
        cache.GetZJConsumItems(m_library, lists.consumItems);
        break;
    case 4: cache.GetTJQDItems(m_library, lists.tjItems); break;
    case 5: cache.GetTJDEItems(m_library, lists.tjItems); break;
    case 6:
    case 7:
        lists.physItems.clear();
        cache.GetTJPhysicalItems(m_mode == 6, lists.physItems);
        break;
    case 8: cache.GetGJCollItems(lists.specItems); break;
    case 9: cache.GetGJTieItems(lists.tieItems); break;
    case 10: cache.GetGJQDItems(m_library, lists.gjItems); break;
    case 11: cache.GetGJDEItems(m_library, lists.gjItems); break;
    case 12: cache.GetAZQDItems(m_library, lists.azItems); break;
    case 13: cache.GetAZDEItems(m_library, lists.azItems); break;
    case 14:
    case 16: {
        std::vector<ConsumItemRecord*>& held = m_mode == 14 ? cache.AZConsumItems() : cache.AZShighItems();
        if (held.empty() && data)
            data->GetConsumItemList(cache.InstallIds(), held, m_mode == 14 ? 1 : 0, cache.ProjectKeys());
        lists.azConsumItems = held;
        break;
    }
    case 15: {
        std::vector<AttachItemRecord*>& held = cache.AZAttachItems();
        if (held.empty() && data) data->GetAttachItemList(cache.InstallIds(), held, cache.ProjectKeys());
        lists.attachItems = held;
        break;
    }
    default: break;
    }
    if (InModes(m_mode, {4, 5, 10, 11, 12, 13})) m_loaded = lists.ItemList(m_dataKind);
}

int CAnalysisChoice::ShownSections() const
{
    return m_mode == 3 || InModes(m_mode, {6, 7, 8, 9, 14, 15, 16}) ? 0 : m_showSections;
}

bool CAnalysisChoice::ItemsToBringBack(std::vector<std::pair<CString, CString>>& pairs, bool& fromHistory)
{
    fromHistory = m_restore;
    if (m_restore) {
        pairs = m_history->GetSelectItems();
        m_restore = false;
        return true;
    }
    if (m_library.empty()) return false;
    pairs = m_cache->GetRememberedSelection(m_dataKind, m_library);
    return true;
}

bool CAnalysisChoice::StoredItem(const CString& key, const CString& content, bool fromHistory, SelectedItem& item) const
{
    if (!fromHistory || (m_dataKind != 3 && m_dataKind != 4)) return false;
    std::pair<CString, CString> parts;
    ParsePairKey(content, parts);
    if (parts.first == m_library) return false;
    item = SelectedItem{key, parts.second, content, {parts.first}};
    return true;
}

SelectedItem CAnalysisChoice::ItemOf(const CString& display, uintptr_t data) const
{
    SelectedItem item;
    item.display = display;
    switch (m_dataKind) {
    case 3:
    case 4: item.key = item.content = m_library + L"&" + item.display; break;
    case 5: item.key = item.content = item.display; break;
    case 8:
        if (data) item.key = GradeDiameterKey(*reinterpret_cast<const XKBSpecItem*>(data));
        item.content = item.key;
        break;
    case 9:
        if (data) item.key = reinterpret_cast<const XKBTieItem*>(data)->name;
        item.content = item.key;
        break;
    case 12:
    case 14:
        if (data) item.key = reinterpret_cast<const ConsumItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case 13:
        if (data) item.key = reinterpret_cast<const AttachItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case 17:
    case 18:
        if (data) {
            const auto* r = reinterpret_cast<const StTJGCLItem*>(data);
            item.key = r->index;
            item.content = ThreeTextKey(FourTexts{r->index, r->name, r->unit, r->spec});
        }
        break;
    default:
        if (data) item.key = reinterpret_cast<const ItemRecordT*>(data)->dimensionKey;
        item.content = item.display;
        break;
    }
    if (item.key.empty()) item.key = item.display;
    item.path = {m_library};
    return item;
}

CString CAnalysisChoice::DisplayOfContent(const CString& content) const
{
    switch (m_dataKind) {
    case 3:
    case 4: {
        std::pair<CString, CString> parts;
        return ParsePairKey(content, parts) ? parts.second : CString();
    }
    case 8: {
        XKBSpecItem item;
        return ParseGradeDiameterKey(content, item) ? GradeCaption(item.grade, item.diameter) : CString();
    }
    case 17:
    case 18: {
        FourTexts texts;
        return ParseThreeTextKey(content, texts) ? texts.second : CString();
    }
    default: return content;
    }
}

bool CAnalysisChoice::Confirm(const std::vector<SelectedItem>& items)
{
    if (items.empty()) return false;
    if (ILensData* data = m_cache->Data()) data->SetTreeFilter(m_dataKind);

    m_conditions.clear();
    if (const ModeInfo* info = FindMode(m_mode); info && m_dataKind >= 3 && m_dataKind <= 18) {
        std::vector<CString> values;
        for (const SelectedItem& item : items)
            if (!item.content.empty() && std::find(values.begin(), values.end(), item.content) == values.end())
                values.push_back(item.content);
        if (m_dataKind == 17 || m_dataKind == 18) {
            for (CString& value : values) std::replace(value.begin(), value.end(), L'$', L'&');
        } else if (InModes(m_dataKind, {6, 7, 10, 11, 15, 16})) {
            // A code stands for every item of the library that carries it.
            std::vector<CString> keys;
            for (const CString& value : values)
                for (const ItemRecordT* record : m_loaded)
                    if (record->standardCode == value) keys.push_back(record->dimensionKey);
            values = std::move(keys);
        }
        m_conditions.push_back(StDimFilter{info->conditionKey, L"==", std::move(values)});
    }

    CString text;
    for (const SelectedItem& item : items) text += DisplayOfContent(item.content) + L",";
    while (!text.empty() && text.back() == L',') text.pop_back();
    text.erase(std::remove(text.begin(), text.end(), L'\''), text.end());
    m_selectionText = text;

    std::vector<std::pair<CString, CString>> pairs;
    for (const SelectedItem& item : items) pairs.emplace_back(item.key, item.content);
    m_history->SetLibName(m_library);
    m_history->SetLibListInfo(LibraryListInfo());
    m_history->SetSelectItems(std::move(pairs));
    m_history->Save();
    return true;
}

void CAnalysisChoice::CollectItemRecords(std::map<CString, QDDEItemRecord>& map)
{
    map.clear();
    std::vector<ItemRecordT*> records;
    switch (m_dataKind) {
    case 15: m_cache->GetTJQDItems(m_library, records); break;
    case 16: m_cache->GetTJDEItems(m_library, records); break;
    case 6: m_cache->GetGJQDItems(m_library, records); break;
    case 7: m_cache->GetGJDEItems(m_library, records); break;
    case 10: m_cache->GetAZQDItems(m_library, records); break;
    case 11: m_cache->GetAZDEItems(m_library, records); break;
    default: return;
    }
    for (const ItemRecordT* record : records) map.emplace(record->dimensionKey, *record);
}

}  // namespace lens
