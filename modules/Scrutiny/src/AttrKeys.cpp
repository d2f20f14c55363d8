#include "Scrutiny/AttrKeys.h"

#include <algorithm>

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
    while (!folder.IsEmpty() && (folder.Right(1) == L"\\" || folder.Right(1) == L"/")) folder = folder.Left(folder.GetLength() - 1);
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
        const CString side = record == m_records.end() ? CString() : record->sideKey;
        const CString type = record == m_records.end() ? CString() : record->typeName;
        const CString entry = side + L"-" + (record == m_records.end() ? CString() : status.Attr);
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
    static const wchar_t* const keys[] = {
        L"砼墙@墙体@建筑", L"砖墙@墙体@建筑", L"柱@柱@建筑", L"梁@梁@建筑", L"板@板@建筑", L"门@门.窗.洞@建筑", L"窗@门.窗.洞@建筑", L"墙洞@门.窗.洞@建筑",
        L"房间@房间@建筑", L"施工段@施工段@建筑", L"阳台@出挑构件@建筑", L"雨蓬@出挑构件@建筑", L"其他项目@其他项目@建筑", L"给水管@管道@给排水", L"热给水管@管道@给排水",
        L"热回水管@管道@给排水", L"污水管@管道@给排水", L"废水管@管道@给排水", L"雨水管@管道@给排水", L"中水管@管道@给排水", L"消防管@管道@给排水", L"喷淋管@管道@给排水",
        L"软管@管道@给排水", L"其它管@管道@给排水", L"阀门@阀门法兰@给排水", L"法兰@阀门法兰@给排水", L"喷淋头@附件@给排水", L"普通水嘴@附件@给排水", L"冷热水嘴@附件@给排水",
        L"排水附件@附件@给排水", L"补偿器@附件@给排水", L"仪器仪表@附件@给排水", L"套管@附件@给排水", L"洗面盆@卫生器具@给排水", L"浴盆@卫生器具@给排水",
        L"沐浴器@卫生器具@给排水", L"小便器@卫生器具@给排水", L"大便器@卫生器具@给排水", L"其它器具@卫生器具@给排水", L"给排水设备@设备@给排水", L"消防设备@设备@给排水",
        L"其它设备@设备@给排水", L"水箱@设备@给排水", L"检查井@零星构件@给排水", L"管道支架@零星构件@给排水", L"管道沟槽@零星构件@给排水", L"其他项目@其他项目@给排水",
        L"照明导线@管线@电气", L"动力导线@管线@电气", L"消防导线@管线@电气", L"其它导线@管线@电气", L"导管@管线@电气", L"线槽@管线@电气", L"软管@管线@电气",
        L"导线·导管@管线@电气", L"母线·馈线@电缆桥架@电气", L"电缆@电缆桥架@电气", L"桥架@电缆桥架@电气", L"托盘@电缆桥架@电气", L"组合式桥架@电缆桥架@电气",
        L"电缆头@电缆桥架@电气", L"接线盒@附件@电气", L"套管@附件@电气", L"配电箱@配电箱柜@电气", L"配电柜@配电箱柜@电气", L"配电盘@配电箱柜@电气", L"元件装置@配电箱柜@电气",
        L"接地极@防雷接地@电气", L"接地母线@防雷接地@电气", L"接地跨接线@防雷接地@电气", L"避雷针@防雷接地@电气", L"避雷引下线@防雷接地@电气", L"避雷带@防雷接地@电气",
        L"点状灯具@照明器具@电气", L"壁装灯具@照明器具@电气", L"块状灯具@照明器具@电气", L"插座@照明器具@电气", L"开关@照明器具@电气", L"其它器具@照明器具@电气",
        L"动力设备@设备@电气", L"消防设备@设备@电气", L"其它设备@设备@电气", L"电缆沟槽@零星构件@电气", L"电缆井@零星构件@电气", L"支架@零星构件@电气", L"设备基础@零星构件@电气",
        L"其他项目@其他项目@电气", L"送风管@风管@暖通", L"新风管@风管@暖通", L"回风管@风管@暖通", L"排风管@风管@暖通", L"除尘排烟管@风管@暖通", L"其它风管@风管@暖通",
        L"柔性风管@风管@暖通", L"送风口@风口@暖通", L"新风口@风口@暖通", L"回风口@风口@暖通", L"排风口@风口@暖通", L"排烟口@风口@暖通", L"其它风口@风口@暖通",
        L"风阀@风部件@暖通", L"风法兰@风部件@暖通", L"导流片@风部件@暖通", L"风帽@风部件@暖通", L"静压箱@风部件@暖通", L"消声器@风部件@暖通", L"过滤器@风部件@暖通",
        L"空调机组@风设备@暖通", L"风机盘管@风设备@暖通", L"通风机@风设备@暖通", L"除尘设备@风设备@暖通", L"其它风设备@风设备@暖通", L"热供水管@水管@暖通", L"热回水管@水管@暖通",
        L"冷供水管@水管@暖通", L"冷回水管@水管@暖通", L"冷却水管@水管@暖通", L"凝结水管@水管@暖通", L"软管@水管@暖通", L"其它水管@水管@暖通", L"阀门@水附件@暖通",
        L"法兰@水附件@暖通", L"补偿器@水附件@暖通", L"仪器仪表@水附件@暖通", L"套管@水附件@暖通", L"冷水机组@水暖设备@暖通", L"锅炉@水暖设备@暖通", L"水泵@水暖设备@暖通",
        L"冷却塔@水暖设备@暖通", L"散热器@水暖设备@暖通", L"暖风机@水暖设备@暖通", L"地暖盘管@水暖设备@暖通", L"其它设备@水暖设备@暖通", L"水箱@水暖设备@暖通",
        L"风管支架@零星构件@暖通", L"管道支架@零星构件@暖通", L"设备基础@零星构件@暖通", L"检查井@零星构件@暖通", L"管道沟槽@零星构件@暖通", L"其他项目@其他项目@暖通",
        L"水喷头@喷头@消防", L"气体喷头@喷头@消防", L"喷淋管@管网@消防", L"消防管@管网@消防", L"气体灭火管@管网@消防", L"泡沫灭火管@管网@消防", L"其它管@管网@消防",
        L"消火栓箱@消火栓@消防", L"消火栓@消火栓@消防", L"水泵@消防设备@消防", L"灭火器@消防设备@消防", L"其它设备@消防设备@消防", L"阀门@阀门法兰@消防", L"法兰@阀门法兰@消防",
        L"系统组件@附件@消防", L"套管@附件@消防", L"仪器仪表@附件@消防", L"补偿器@附件@消防", L"水箱@储存装置@消防", L"气压罐@储存装置@消防", L"储气瓶@储存装置@消防",
        L"管道支架@零星构件@消防", L"管道沟槽@零星构件@消防", L"检查井@零星构件@消防", L"其他项目@其他项目@消防", L"消防报警@设备@弱电", L"智能楼宇@设备@弱电",
        L"其他设备@设备@弱电", L"接线箱@箱柜@弱电", L"控制台@箱柜@弱电", L"配线@穿管引线@弱电", L"配管@穿管引线@弱电", L"软管@穿管引线@弱电", L"配管配线@穿管引线@弱电",
        L"组合管线@穿管引线@弱电", L"线槽@线槽桥架@弱电", L"桥架@线槽桥架@弱电", L"电缆@线槽桥架@弱电", L"接线盒@附件@弱电", L"套管@附件@弱电", L"支架@零星构件@弱电",
        L"管线沟槽@零星构件@弱电", L"其他项目@其他项目@弱电"};
    int n = 0;
    for (const wchar_t* key : keys) m_order.emplace(key, ++n);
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
        if (digits && segment.GetLength() < 6) key += CString(std::wstring(static_cast<size_t>(6 - segment.GetLength()), L'0'));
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
