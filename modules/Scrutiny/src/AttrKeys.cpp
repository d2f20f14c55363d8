#include "Scrutiny/AttrKeys.h"

#include <algorithm>

#include "CommonKit/InstallKinds.h"
#include "os/Profile.h"

namespace Scrutiny {

namespace {

const std::map<CString, int>& OrderTable()
{
    static const std::map<CString, int> table = [] {
        const wchar_t* attrs[] = {L"SLMD", L"SLMD_Plan", L"SLMD_Fact", L"ZB", L"CB", L"JH",
                                  L"SJ",   L"QR",        L"JS",        L"SK", L"ZF"};
        std::map<CString, int> t;
        for (int i = 0; i < 11; ++i) {
            t[CString(L"SLYS-") + attrs[i]] = i;
            t[CString(L"SLSG-") + attrs[i]] = 100 + i;
        }
        return t;
    }();
    return table;
}

bool AnalysisKind(int kind) { return kind == 1 || kind == 4 || kind == 6 || kind == 10 || kind == 12; }

}  // namespace

int AttrKeyOrder::OrderOf(const CString& key)
{
    const auto it = OrderTable().find(key);
    return it == OrderTable().end() ? -1 : it->second;
}

bool AttrKeyOrder::operator()(const CString& a, const CString& b) const
{
    const int oa = OrderOf(a);
    const int ob = OrderOf(b);
    if (oa >= 0 && ob >= 0) return oa < ob;
    return a.Compare(b) < 0;
}

const std::vector<AttrSide>& AttrSides()
{
    static const std::vector<AttrSide> sides = {{L"预算", L"SLYS"}, {L"施工", L"SLSG"}};
    return sides;
}

AttrKeyStore& AttrKeyStore::Instance()
{
    static AttrKeyStore store;
    return store;
}

bool AttrKeyStore::Rebuild()
{
    std::vector<AttrNickNameRecord*> attrs;
    if (GetScrutinyEnv().attrNames) GetScrutinyEnv().attrNames(attrs);
    m_captions.clear();
    m_selection.clear();
    const AnalysisKeyCache& cache = AnalysisKeyCache::Instance();
    for (const AttrSide& side : AttrSides()) {
        for (const AttrNickNameRecord* attr : attrs) {
            const CString caption = CString(side.caption) + L"-" + attr->NickName;
            const CString key = CString(side.key) + L"-" + attr->ProjAttr;
            if (attr->AttrConfig == 1 && cache.HasKey(key)) m_selection.push_back(key);
            m_captions[caption] = key;
        }
    }
    m_captions[L"预算-模型-实际时间"] = L"SLYS-SLMD_Fact";
    m_captions[L"预算-模型-计划时间"] = L"SLYS-SLMD_Plan";
    m_captions[L"施工-模型-实际时间"] = L"SLSG-SLMD_Fact";
    m_captions[L"施工-模型-计划时间"] = L"SLSG-SLMD_Plan";
    if (m_selection.empty()) {
        for (const AttrSide& side : AttrSides())
            for (const AttrNickNameRecord* attr : attrs)
                if (attr->AttrConfig == 1 && attr->ProjAttr != L"SLMD")
                    m_selection.push_back(CString(side.key) + L"-" + attr->ProjAttr);
    }
    return true;
}

CString AttrKeyStore::GetCaption(const CString& key) const
{
    for (const auto& entry : m_captions)
        if (entry.second == key) return entry.first;
    return CString();
}

CString AttrKeyStore::GetKey(const CString& caption) { return m_captions[caption]; }

CString AttrKeyStore::JoinedSelection() const
{
    CString joined;
    for (const CString& key : m_selection) joined += key + L";";
    if (!joined.IsEmpty()) joined = joined.Left(joined.GetLength() - 1);
    return joined;
}

void AttrKeyStore::SaveState() const
{
    CString folder = GetScrutinyEnv().userDataDir ? GetScrutinyEnv().userDataDir() : CString();
    while (!folder.IsEmpty() && (folder.Right(1) == L"\\" || folder.Right(1) == L"/"))
        folder = folder.Left(folder.GetLength() - 1);
    os::WritePrivateProfileString(L"selectprojattr", L"projattr", JoinedSelection(), folder + L"/ScrutinyStatus.ini");
}

AnalysisKeyCache& AnalysisKeyCache::Instance()
{
    static AnalysisKeyCache cache;
    return cache;
}

void AnalysisKeyCache::Rebuild(int unitProjId)
{
    const ScrutinyEnv& env = GetScrutinyEnv();
    m_unitProjId = unitProjId;
    m_sources.clear();
    m_infos.clear();
    m_keys.clear();
    std::vector<int> ids;
    if (env.processedSources) env.processedSources(unitProjId, ids);
    if (env.analysisInfo && !ids.empty()) env.analysisInfo(ids, m_infos);
    for (int id : ids) {
        ProcessedSourceRecord record;
        if (env.describeSource) env.describeSource(id, record);
        m_sources.push_back(record);
        std::set<CString> codes;
        const CString idText = CString(std::to_wstring(id));
        for (const StSLProjAnalysisInfo& info : m_infos)
            if (AnalysisKind(info.nDataType) && info.strProjxyId == idText) codes.insert(info.strProjAttr);
        for (const CString& code : codes) m_keys.insert(record.sideKey + L"-" + code);
    }
}

int AnalysisKeyCache::FindProxyId(int unitProjId, const CString& key) const
{
    for (const ProcessedSourceRecord& source : m_sources)
        if (source.unitProjId == unitProjId && !source.sideKey.IsEmpty() && key.Find(source.sideKey) >= 0)
            return source.sourceId;
    return 0;
}

InverseStatusIndex& InverseStatusIndex::Instance()
{
    static InverseStatusIndex index;
    return index;
}

void InverseStatusIndex::Rebuild(int unitProjId)
{
    const ScrutinyEnv& env = GetScrutinyEnv();
    m_unitProjId = unitProjId;
    m_sources.clear();
    m_records.clear();
    m_sets.clear();
    if (env.processedSources) env.processedSources(unitProjId, m_sources);
    for (int id : m_sources) {
        ProcessedSourceRecord record;
        if (env.describeSource) env.describeSource(id, record);
        m_records.push_back(record);
    }
    std::vector<InverseStatusRecord> statuses;
    if (env.inverseStatus && !m_sources.empty()) env.inverseStatus(m_sources, statuses);
    for (const InverseStatusRecord& status : statuses) {
        if (status.Status != 1 && status.Status != 2) continue;
        const auto record = std::find_if(m_records.begin(), m_records.end(),
                                         [&](const ProcessedSourceRecord& r) { return r.sourceId == status.ProjId; });
        // A status whose source has no record keeps its attribute key behind an empty side key.
        const CString side = record == m_records.end() ? CString() : record->sideKey;
        const CString type = record == m_records.end() ? CString() : record->typeName;
        const CString entry = side + L"-" + status.Attr;
        if (type == L"土建预算") m_sets[L"tjProj"].insert(entry);
        else if (type == L"钢筋预算") m_sets[L"gjProj"].insert(entry);
        else if (type == L"安装预算") m_sets[L"azProj"].insert(entry);
        m_sets[L"total"].insert(entry);
    }
}

bool InverseStatusIndex::Contains(const CString& entry, const CString& tabKey) const
{
    const auto set = m_sets.find(tabKey);
    return set != m_sets.end() && set->second.count(entry) > 0;
}

AzComponentOrder& AzComponentOrder::Instance()
{
    static AzComponentOrder order;
    return order;
}

AzComponentOrder::AzComponentOrder()
{
    int n = 0;
    for (const wchar_t* key : TKVX_TOOLBOX::InstallKindOrder(TKVX_TOOLBOX::InstallKindView::KindsWithoutBim))
        m_order.emplace(key, ++n);
}

int AzComponentOrder::OrderOf(const CString& key) { return m_order[key]; }

bool AzComponentOrder::Less(const CString& a, const CString& b) { return OrderOf(a) < OrderOf(b); }

void CSortAssist::Split(const CString& text)
{
    m_segments.clear();
    int i = 0;
    const int n = text.GetLength();
    while (i < n) {
        const bool digits = text[i] >= L'0' && text[i] <= L'9';
        int j = i;
        while (j < n && (text[j] >= L'0' && text[j] <= L'9') == digits) ++j;
        m_segments.push_back({text.Mid(i, j - i), digits});
        i = j;
    }
}

CString CSortAssist::MakeKey() const
{
    CString key;
    for (const auto& [segment, digits] : m_segments) {
        if (digits && segment.GetLength() < 6)
            key += CString(std::wstring(static_cast<size_t>(6 - segment.GetLength()), L'0'));
        key += segment;
    }
    return key;
}

CString CSortAssist::KeyOf(const CString& text)
{
    CSortAssist assist;
    assist.Split(text);
    return assist.MakeKey();
}

}  // namespace Scrutiny
