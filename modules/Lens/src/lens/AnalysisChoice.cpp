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

// The libraries of the modes that have one fixed library of their own.
const wchar_t* const kCivilPhysicalBillLibrary = L"土建（清单）";
const wchar_t* const kCivilPhysicalNormLibrary = L"土建（定额）";
const wchar_t* const kRebarSummaryLibrary = L"钢筋（汇总）";
const wchar_t* const kRebarJointLibrary = L"钢筋（接头）";
const wchar_t* const kInstallConsumptionLibrary = L"安装（全部）";
const wchar_t* const kInstallFittingsLibrary = L"安装（配件）";
const wchar_t* const kInstallOverHeightLibrary = L"安装（超高）";
// The library the box shows last, whatever the cache's order.
const wchar_t* const kOtherLibrary = L"其他";

}  // namespace

const ModeInfo* FindMode(int mode)
{
    // By mode: its data kind, the list kind its chosen items show in, whether its items have sections,
    // and the condition key OK hands its filter out under. Bill and norm items are filtered by label,
    // the others by the key of their kind.
    static const ModeInfo kModes[] = {
        {kKindCostBill, kListGrouped, true, L"QDDELabel"},                // kModeCostBill
        {kKindCostNorm, kListGrouped, true, L"QDDELabel"},                // kModeCostNorm
        {kKindCostResource, kListPlain, false, L"StdResLabel"},           // kModeCostResource
        {kKindCivilBill, kListPlain, true, L"QDDELabel"},                 // kModeCivilBill
        {kKindCivilNorm, kListPlain, true, L"QDDELabel"},                 // kModeCivilNorm
        {kKindCivilPhysicalBill, kListPlain, false, L"TJConsumption"},    // kModeCivilPhysicalBill
        {kKindCivilPhysicalNorm, kListPlain, false, L"TJConsumption"},    // kModeCivilPhysicalNorm
        {kKindRebarSummary, kListGlyphs, false, L"gj_grade_diameter"},    // kModeRebarSummary
        {kKindRebarJoint, kListPlain, false, L"gj_laptype"},              // kModeRebarJoint
        {kKindRebarBill, kListPlain, true, L"QDDELabel"},                 // kModeRebarBill
        {kKindRebarNorm, kListPlain, true, L"QDDELabel"},                 // kModeRebarNorm
        {kKindInstallBill, kListPlain, true, L"QDDELabel"},               // kModeInstallBill
        {kKindInstallNorm, kListPlain, true, L"QDDELabel"},               // kModeInstallNorm
        {kKindInstallConsumption, kListPlain, false, L"azconsumfilter"},  // kModeInstallConsumption
        {kKindInstallFittings, kListPlain, false, L"azattachfilter"},     // kModeInstallFittings
        {kKindInstallOverHeight, kListPlain, false, L"azshighfilter"},    // kModeInstallOverHeight
    };
    static_assert(sizeof(kModes) / sizeof(kModes[0]) == kModeInstallOverHeight, "one row per mode");
    return mode >= kModeCostBill && mode <= kModeInstallOverHeight ? &kModes[mode - kModeCostBill] : nullptr;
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

bool CAnalysisChoice::OffersSections() const
{
    const ModeInfo* info = Mode();
    return !info || info->sectionsUsable;
}

void CAnalysisChoice::LoadLibraries()
{
    m_libraries.clear();
    CAnalysisItemCache& cache = *m_cache;
    switch (m_mode) {
    case kModeCostBill: cache.GetZJLibNames(true, m_libraries); break;
    case kModeCostNorm: cache.GetZJLibNames(false, m_libraries); break;
    case kModeCostResource: cache.GetCostKinds(m_libraries); break;
    case kModeCivilBill: cache.GetTJLibNames(0, m_libraries); break;  // the bill edition's
    case kModeCivilNorm: cache.GetTJLibNames(1, m_libraries); break;  // the norm edition's
    case kModeCivilPhysicalBill: m_libraries = {kCivilPhysicalBillLibrary}; break;
    case kModeCivilPhysicalNorm: m_libraries = {kCivilPhysicalNormLibrary}; break;
    case kModeRebarSummary: m_libraries = {kRebarSummaryLibrary}; break;
    case kModeRebarJoint: m_libraries = {kRebarJointLibrary}; break;
    case kModeRebarBill: cache.GetGJQDLibNames(m_libraries); break;
    case kModeRebarNorm: cache.GetGJDELibNames(m_libraries); break;
    case kModeInstallBill: cache.GetAZQDLibNames(m_libraries); break;
    case kModeInstallNorm: cache.GetAZDELibNames(m_libraries); break;
    case kModeInstallConsumption: m_libraries = {kInstallConsumptionLibrary}; break;
    case kModeInstallFittings: m_libraries = {kInstallFittingsLibrary}; break;
    case kModeInstallOverHeight: m_libraries = {kInstallOverHeightLibrary}; break;
    default: break;
    }
    const auto other = std::find(m_libraries.begin(), m_libraries.end(), CString(kOtherLibrary));
    if (other != m_libraries.end()) std::rotate(other, other + 1, m_libraries.end());
}

// The library list as the history keeps it ("a$b$"): a restore holds only while the list is the same.
CString CAnalysisChoice::LibraryListInfo() const
{
    CString info;
    for (const CString& name : m_libraries) info += name + L"$";
    return info;
}

int CAnalysisChoice::FirstLibrary()
{
    // The first library whose name starts with the text, case aside (the combo box's own search).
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
    if (m_mode == kModeRebarSummary) return m_library == kRebarSummaryLibrary ? kListGlyphs : kListPlain;
    if (m_mode == kModeRebarJoint) return kListPlain;
    return -1;
}

void CAnalysisChoice::LoadItems(CandidateLists& lists)
{
    if (const ModeInfo* info = FindMode(m_mode)) m_dataKind = info->dataKind;
    CAnalysisItemCache& cache = *m_cache;
    ILensData* data = cache.Data();
    switch (m_mode) {
    case kModeCostBill: cache.GetZJQDItems(m_library, lists.zjQD); break;
    case kModeCostNorm: cache.GetZJDEItems(m_library, lists.zjDE); break;
    case kModeCostResource:
        lists.consumItems.clear();
        cache.GetZJConsumItems(m_library, lists.consumItems);
        break;
    case kModeCivilBill: cache.GetTJQDItems(m_library, lists.tjItems); break;
    case kModeCivilNorm: cache.GetTJDEItems(m_library, lists.tjItems); break;
    case kModeCivilPhysicalBill:
    case kModeCivilPhysicalNorm:
        lists.physItems.clear();
        cache.GetTJPhysicalItems(m_mode == kModeCivilPhysicalBill, lists.physItems);
        break;
    case kModeRebarSummary: cache.GetGJCollItems(lists.specItems); break;
    case kModeRebarJoint: cache.GetGJTieItems(lists.tieItems); break;
    case kModeRebarBill: cache.GetGJQDItems(m_library, lists.gjItems); break;
    case kModeRebarNorm: cache.GetGJDEItems(m_library, lists.gjItems); break;
    case kModeInstallBill: cache.GetAZQDItems(m_library, lists.azItems); break;
    case kModeInstallNorm: cache.GetAZDEItems(m_library, lists.azItems); break;
    // The installation's item lists come from the data layer once and stay in the cache; the
    // consumption list is the call's kind 1, the over-height list its kind 0.
    case kModeInstallConsumption:
    case kModeInstallOverHeight: {
        const bool consumption = m_mode == kModeInstallConsumption;
        std::vector<ConsumItemRecord*>& held = consumption ? cache.AZConsumItems() : cache.AZShighItems();
        if (held.empty() && data)
            data->GetConsumItemList(cache.InstallIds(), held, consumption ? 1 : 0, cache.ProjectKeys());
        lists.azConsumItems = held;
        break;
    }
    case kModeInstallFittings: {
        std::vector<AttachItemRecord*>& held = cache.AZAttachItems();
        if (held.empty() && data) data->GetAttachItemList(cache.InstallIds(), held, cache.ProjectKeys());
        lists.attachItems = held;
        break;
    }
    default: break;
    }
    // The bill and norm items of the code-keyed kinds, which OK turns from codes into item keys.
    if (InModes(m_mode,
                {kModeCivilBill, kModeCivilNorm, kModeRebarBill, kModeRebarNorm, kModeInstallBill, kModeInstallNorm}))
        m_loaded = lists.ItemList(m_dataKind);
}

int CAnalysisChoice::ShownSections() const { return OffersSections() ? m_showSections : 0; }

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
    // Only the cost items carry their library in their content ("library&item").
    if (!fromHistory || (m_dataKind != kKindCostBill && m_dataKind != kKindCostNorm)) return false;
    std::pair<CString, CString> parts;
    ParsePairKey(content, parts);
    if (parts.first == m_library) return false;
    item = SelectedItem{key, parts.second, content, {parts.first}};
    return true;
}

// The key identifies the item in the history and the selection; the content is what OK filters by
// and the selection text is made from: the cost items' "library&text", the resources' text, the
// rebar summary's grade and diameter key, the joints' and the installation items' names, the civil
// physical items' three-text key; other items their dimension key and their shown text.
SelectedItem CAnalysisChoice::ItemOf(const CString& display, uintptr_t data) const
{
    SelectedItem item;
    item.display = display;
    switch (m_dataKind) {
    case kKindCostBill:
    case kKindCostNorm: item.key = item.content = m_library + L"&" + item.display; break;
    case kKindCostResource: item.key = item.content = item.display; break;
    case kKindRebarSummary:
        if (data) item.key = GradeDiameterKey(*reinterpret_cast<const XKBSpecItem*>(data));
        item.content = item.key;
        break;
    case kKindRebarJoint:
        if (data) item.key = reinterpret_cast<const XKBTieItem*>(data)->name;
        item.content = item.key;
        break;
    case kKindInstallConsumption:
    case kKindInstallOverHeight:
        if (data) item.key = reinterpret_cast<const ConsumItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case kKindInstallFittings:
        if (data) item.key = reinterpret_cast<const AttachItemRecord*>(data)->strName;
        item.content = item.display;
        break;
    case kKindCivilPhysicalBill:
    case kKindCivilPhysicalNorm:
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
    case kKindCostBill:
    case kKindCostNorm: {
        std::pair<CString, CString> parts;
        return ParsePairKey(content, parts) ? parts.second : CString();
    }
    case kKindRebarSummary: {
        XKBSpecItem item;
        return ParseGradeDiameterKey(content, item) ? GradeCaption(item.grade, item.diameter) : CString();
    }
    case kKindCivilPhysicalBill:
    case kKindCivilPhysicalNorm: {
        FourTexts texts;
        return ParseThreeTextKey(content, texts) ? texts.second : CString();
    }
    default: return content;
    }
}

// OK: the project tree filters by the data kind; the one condition holds each chosen content once,
// under the mode's key; the selection text is the shown texts joined by "," without quotes; the
// history keeps the library, the list and the chosen pairs.
bool CAnalysisChoice::Confirm(const std::vector<SelectedItem>& items)
{
    if (items.empty()) return false;
    if (ILensData* data = m_cache->Data()) data->SetTreeFilter(m_dataKind);

    m_conditions.clear();
    if (const ModeInfo* info = FindMode(m_mode);
        info && m_dataKind >= kKindCostBill && m_dataKind <= kKindCivilPhysicalNorm) {
        std::vector<CString> values;
        for (const SelectedItem& item : items)
            if (!item.content.empty() && std::find(values.begin(), values.end(), item.content) == values.end())
                values.push_back(item.content);
        if (m_dataKind == kKindCivilPhysicalBill || m_dataKind == kKindCivilPhysicalNorm) {
            // The physical items' keys are joined by "$" in the dialog and by "&" in the filter.
            for (CString& value : values) std::replace(value.begin(), value.end(), L'$', L'&');
        } else if (InModes(m_dataKind, {kKindRebarBill, kKindRebarNorm, kKindInstallBill, kKindInstallNorm,
                                        kKindCivilBill, kKindCivilNorm})) {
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
    case kKindCivilBill: m_cache->GetTJQDItems(m_library, records); break;
    case kKindCivilNorm: m_cache->GetTJDEItems(m_library, records); break;
    case kKindRebarBill: m_cache->GetGJQDItems(m_library, records); break;
    case kKindRebarNorm: m_cache->GetGJDEItems(m_library, records); break;
    case kKindInstallBill: m_cache->GetAZQDItems(m_library, records); break;
    case kKindInstallNorm: m_cache->GetAZDEItems(m_library, records); break;
    default: return;
    }
    for (const ItemRecordT* record : records) map.emplace(record->dimensionKey, *record);
}

}  // namespace lens
