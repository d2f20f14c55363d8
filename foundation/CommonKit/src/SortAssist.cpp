#include "SortAssist.h"

#include <climits>
#include <cmath>
#include <cwchar>

#include "os/TextCodec.h"

namespace {

// Built-in order tables: each name's key is its position in the list plus the table's first key.
constexpr int kGJFirstKey = 3;

const wchar_t* const kGJTypes[] = {
    L"墙", L"剪力墙", L"砖墙", L"洞", L"连梁", L"暗梁", L"过梁", L"柱", L"框架柱", L"暗柱", L"自适应暗柱", L"构造柱", L"梁", L"框架梁",
    L"次梁", L"圈梁", L"吊筋", L"板", L"现浇板", L"板洞", L"屋面轮廓线", L"筏板变截面", L"板筋", L"跨板负筋", L"撑脚", L"温度筋", L"底筋", L"负筋",
    L"双层双向钢筋", L"支座钢筋", L"柱上板带", L"跨中板带", L"基础", L"筏板基础", L"条形基础", L"基础连梁", L"基础主梁", L"基础次梁", L"集水井", L"筏板洞",
    L"独立基础", L"排水沟", L"筏板筋", L"筏板面筋", L"筏板中层筋", L"筏板撑脚", L"筏板底筋", L"筏板支座钢筋", L"柱下板带", L"基础跨中板带", L"钢柱", L"钢梁",
    L"钢板", L"螺栓",
};

const wchar_t* const kGJLinks[] = {
    L"绑扎", L"电渣压力焊", L"套筒连接", L"锥螺纹连接", L"平螺纹连接", L"搭接双面焊", L"搭接单面焊", L"闪光对焊",
};

const wchar_t* const kTJTypes[] = {
    L"基础", L"砼条基", L"砖石条基", L"独立基", L"柱状独立基", L"满堂基", L"集水井", L"实体集水井", L"井坑", L"基础梁", L"其他桩", L"人工挖孔桩",
    L"土方", L"柱", L"砼柱", L"砖柱", L"构造柱", L"暗柱", L"自适应暗柱", L"门垛", L"柱帽", L"柱墩", L"墙", L"砼外墙", L"砼内墙", L"砖外墙",
    L"砖内墙", L"填充墙", L"间壁墙", L"电梯井墙", L"玻璃幕墙", L"梁", L"框架梁", L"次梁", L"独立梁", L"圈梁", L"过梁", L"窗台", L"板.楼梯",
    L"现浇板", L"预制板", L"拱形板", L"楼梯", L"螺旋板", L"板洞", L"门.窗.洞", L"门", L"窗", L"墙洞", L"飘窗", L"转角飘窗", L"老虎窗", L"带形窗",
    L"壁龛", L"装饰", L"房间", L"楼地面", L"天棚", L"内墙面", L"墙裙", L"踢脚线", L"外墙面", L"屋面", L"柱面", L"柱裙", L"柱踢脚", L"保温层",
    L"吊顶", L"立面装饰", L"立面洞口", L"零星构件", L"阳台", L"栏杆扶手", L"雨蓬", L"排水沟", L"地下室范围", L"散水", L"坡道", L"台阶",
    L"自定义线性构件", L"外墙节点", L"施工段", L"主体后浇带", L"基础后浇带", L"建筑面积", L"多义构件", L"点实体", L"线实体", L"面实体", L"实体", L"几何构件",
    L"几何基础", L"几何柱", L"几何墙", L"几何梁", L"几何板", L"几何楼梯", L"钢柱", L"钢梁", L"钢板", L"螺栓", L"钢筋构件", L"其他构件",
};

const wchar_t* const kTJSubs[] = {
    L"实体", L"垫层", L"砖模", L"地槽", L"地坑", L"栏杆扶手", L"栏杆", L"扶手", L"立柱",
};

const wchar_t* const kAZPaths[] = {
    L"建筑", L"墙体@建筑", L"砼墙@墙体@建筑", L"砖墙@墙体@建筑", L"柱@建筑", L"柱@柱@建筑", L"梁@建筑", L"梁@梁@建筑", L"板@建筑", L"板@板@建筑",
    L"门.窗.洞@建筑", L"门@门.窗.洞@建筑", L"窗@门.窗.洞@建筑", L"墙洞@门.窗.洞@建筑", L"房间@建筑", L"房间@房间@建筑", L"施工段@施工段@建筑",
    L"出挑构件@建筑", L"阳台@出挑构件@建筑", L"雨蓬@出挑构件@建筑", L"其他项目@建筑", L"其他项目@其他项目@建筑", L"给排水", L"管道@给排水", L"给水管@管道@给排水",
    L"热给水管@管道@给排水", L"热回水管@管道@给排水", L"污水管@管道@给排水", L"废水管@管道@给排水", L"雨水管@管道@给排水", L"中水管@管道@给排水", L"消防管@管道@给排水",
    L"喷淋管@管道@给排水", L"软管@管道@给排水", L"其它管@管道@给排水", L"阀门法兰@给排水", L"阀门@阀门法兰@给排水", L"法兰@阀门法兰@给排水", L"附件@给排水",
    L"喷淋头@附件@给排水", L"普通水嘴@附件@给排水", L"冷热水嘴@附件@给排水", L"排水附件@附件@给排水", L"补偿器@附件@给排水", L"仪器仪表@附件@给排水",
    L"套管@附件@给排水", L"卫生器具@给排水", L"洗面盆@卫生器具@给排水", L"浴盆@卫生器具@给排水", L"沐浴器@卫生器具@给排水", L"小便器@卫生器具@给排水",
    L"大便器@卫生器具@给排水", L"其它器具@卫生器具@给排水", L"设备@给排水", L"给排水设备@设备@给排水", L"消防设备@设备@给排水", L"其它设备@设备@给排水",
    L"水箱@设备@给排水", L"零星构件@给排水", L"检查井@零星构件@给排水", L"管道支架@零星构件@给排水", L"管道沟槽@零星构件@给排水", L"BIM支架@给排水",
    L"管卡@BIM支架@给排水", L"垫木@BIM支架@给排水", L"垫铁@BIM支架@给排水", L"吊杆@BIM支架@给排水", L"支撑@BIM支架@给排水", L"钢架@BIM支架@给排水",
    L"BIM附件@给排水", L"BIM套管@BIM附件@给排水", L"其他项目@给排水", L"其他项目@其他项目@给排水", L"电气", L"管线@电气", L"照明导线@管线@电气",
    L"动力导线@管线@电气", L"消防导线@管线@电气", L"其它导线@管线@电气", L"导管@管线@电气", L"线槽@管线@电气", L"软管@管线@电气", L"导线·导管@管线@电气",
    L"电缆桥架@电气", L"母线·馈线@电缆桥架@电气", L"电缆@电缆桥架@电气", L"桥架@电缆桥架@电气", L"托盘@电缆桥架@电气", L"组合式桥架@电缆桥架@电气",
    L"电缆头@电缆桥架@电气", L"附件@电气", L"接线盒@附件@电气", L"套管@附件@电气", L"配电箱柜@电气", L"配电箱@配电箱柜@电气", L"配电柜@配电箱柜@电气",
    L"配电盘@配电箱柜@电气", L"元件装置@配电箱柜@电气", L"防雷接地@电气", L"接地极@防雷接地@电气", L"接地母线@防雷接地@电气", L"接地跨接线@防雷接地@电气",
    L"避雷针@防雷接地@电气", L"避雷引下线@防雷接地@电气", L"避雷带@防雷接地@电气", L"照明器具@电气", L"点状灯具@照明器具@电气", L"壁装灯具@照明器具@电气",
    L"块状灯具@照明器具@电气", L"插座@照明器具@电气", L"开关@照明器具@电气", L"其它器具@照明器具@电气", L"设备@电气", L"动力设备@设备@电气", L"消防设备@设备@电气",
    L"其它设备@设备@电气", L"零星构件@电气", L"电缆沟槽@零星构件@电气", L"电缆井@零星构件@电气", L"支架@零星构件@电气", L"设备基础@零星构件@电气", L"BIM支架@电气",
    L"管卡@BIM支架@电气", L"垫木@BIM支架@电气", L"垫铁@BIM支架@电气", L"吊杆@BIM支架@电气", L"支撑@BIM支架@电气", L"钢架@BIM支架@电气",
    L"其他项目@电气", L"其他项目@其他项目@电气", L"暖通", L"风管@暖通", L"送风管@风管@暖通", L"新风管@风管@暖通", L"回风管@风管@暖通", L"排风管@风管@暖通",
    L"除尘排烟管@风管@暖通", L"其它风管@风管@暖通", L"柔性风管@风管@暖通", L"风口@暖通", L"送风口@风口@暖通", L"新风口@风口@暖通", L"回风口@风口@暖通",
    L"排风口@风口@暖通", L"排烟口@风口@暖通", L"其它风口@风口@暖通", L"风部件@暖通", L"风阀@风部件@暖通", L"风法兰@风部件@暖通", L"导流片@风部件@暖通",
    L"风帽@风部件@暖通", L"静压箱@风部件@暖通", L"消声器@风部件@暖通", L"过滤器@风部件@暖通", L"风设备@暖通", L"空调机组@风设备@暖通", L"风机盘管@风设备@暖通",
    L"通风机@风设备@暖通", L"除尘设备@风设备@暖通", L"其它风设备@风设备@暖通", L"水管@暖通", L"热供水管@水管@暖通", L"热回水管@水管@暖通", L"冷供水管@水管@暖通",
    L"冷回水管@水管@暖通", L"冷却水管@水管@暖通", L"凝结水管@水管@暖通", L"软管@水管@暖通", L"其它水管@水管@暖通", L"水附件@暖通", L"阀门@水附件@暖通",
    L"法兰@水附件@暖通", L"补偿器@水附件@暖通", L"仪器仪表@水附件@暖通", L"套管@水附件@暖通", L"水暖设备@暖通", L"冷水机组@水暖设备@暖通", L"锅炉@水暖设备@暖通",
    L"水泵@水暖设备@暖通", L"冷却塔@水暖设备@暖通", L"散热器@水暖设备@暖通", L"暖风机@水暖设备@暖通", L"地暖盘管@水暖设备@暖通", L"其它设备@水暖设备@暖通",
    L"水箱@水暖设备@暖通", L"零星构件@暖通", L"风管支架@零星构件@暖通", L"管道支架@零星构件@暖通", L"设备基础@零星构件@暖通", L"检查井@零星构件@暖通",
    L"管道沟槽@零星构件@暖通", L"BIM支架@暖通", L"管卡@BIM支架@暖通", L"垫木@BIM支架@暖通", L"垫铁@BIM支架@暖通", L"吊杆@BIM支架@暖通",
    L"支撑@BIM支架@暖通", L"钢架@BIM支架@暖通", L"BIM附件@暖通", L"BIM套管@BIM附件@暖通", L"其他项目@暖通", L"其他项目@其他项目@暖通", L"消防",
    L"喷头@消防", L"水喷头@喷头@消防", L"气体喷头@喷头@消防", L"管网@消防", L"喷淋管@管网@消防", L"消防管@管网@消防", L"气体灭火管@管网@消防",
    L"泡沫灭火管@管网@消防", L"其它管@管网@消防", L"消火栓@消防", L"消火栓箱@消火栓@消防", L"消火栓@消火栓@消防", L"消防设备@消防", L"水泵@消防设备@消防",
    L"灭火器@消防设备@消防", L"其它设备@消防设备@消防", L"阀门法兰@消防", L"阀门@阀门法兰@消防", L"法兰@阀门法兰@消防", L"附件@消防", L"系统组件@附件@消防",
    L"套管@附件@消防", L"仪器仪表@附件@消防", L"补偿器@附件@消防", L"储存装置@消防", L"水箱@储存装置@消防", L"气压罐@储存装置@消防", L"储气瓶@储存装置@消防",
    L"零星构件@消防", L"管道支架@零星构件@消防", L"管道沟槽@零星构件@消防", L"检查井@零星构件@消防", L"BIM支架@消防", L"管卡@BIM支架@消防", L"垫木@BIM支架@消防",
    L"垫铁@BIM支架@消防", L"吊杆@BIM支架@消防", L"支撑@BIM支架@消防", L"钢架@BIM支架@消防", L"BIM附件@消防", L"BIM套管@BIM附件@消防",
    L"其他项目@消防", L"其他项目@其他项目@消防", L"弱电", L"设备@弱电", L"消防报警@设备@弱电", L"智能楼宇@设备@弱电", L"其他设备@设备@弱电", L"箱柜@弱电",
    L"接线箱@箱柜@弱电", L"控制台@箱柜@弱电", L"穿管引线@弱电", L"配线@穿管引线@弱电", L"配管@穿管引线@弱电", L"软管@穿管引线@弱电", L"配管配线@穿管引线@弱电",
    L"组合管线@穿管引线@弱电", L"线槽桥架@弱电", L"线槽@线槽桥架@弱电", L"桥架@线槽桥架@弱电", L"电缆@线槽桥架@弱电", L"附件@弱电", L"接线盒@附件@弱电",
    L"套管@附件@弱电", L"零星构件@弱电", L"支架@零星构件@弱电", L"管线沟槽@零星构件@弱电", L"BIM支架@弱电", L"管卡@BIM支架@弱电", L"垫木@BIM支架@弱电",
    L"垫铁@BIM支架@弱电", L"吊杆@BIM支架@弱电", L"支撑@BIM支架@弱电", L"钢架@BIM支架@弱电", L"其他项目@弱电", L"其他项目@其他项目@弱电",
};

constexpr int kFloorOffset = 100;
constexpr int kFloorScale = 1000000;
constexpr int kNamedFloorBase = 500;
constexpr double kFloorZero = 0.000001;
constexpr int kGJTypeScale = 1000;
constexpr int kGJStarTypeKey = 1000;
constexpr int kGJLearnTypeBase = 10;
constexpr int kTJDefaultKey = 99;
constexpr int kTJScale = 100;
constexpr int kAZDefaultKey = -1;

template <std::size_t N>
void Fill(std::map<CString, int>& table, const wchar_t* const (&names)[N], int firstKey)
{
    for (std::size_t i = 0; i < N; ++i) table.emplace(names[i], firstKey + static_cast<int>(i));
}

int Lookup(const std::map<CString, int>& table, const CString& name, int fallback)
{
    auto it = table.find(name);
    return it == table.end() ? fallback : it->second;
}

// The key of a name, or the next learnt key (the table's size plus `base`), added to the table.
int Learn(std::map<CString, int>& table, const CString& name, int base)
{
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    int key = static_cast<int>(table.size()) + base;
    table.emplace(name, key);
    return key;
}

// The leading digits at i, saturating at the 32-bit range.
long long DigitRun(const std::string& s, std::size_t i)
{
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min<long long>(n * 10 + (s[i] - '0'), INT_MAX);
    return n;
}

bool DigitOrSpace(char c) { return (c >= '0' && c <= '9') || c == ' '; }

}  // namespace

CSortAssist::CSortAssist()
{
    Fill(m_gjTypes, kGJTypes, kGJFirstKey);
    Fill(m_gjLinks, kGJLinks, 1);
    Fill(m_tjTypes, kTJTypes, 1);
    Fill(m_tjSubs, kTJSubs, 1);
    Fill(m_azPaths, kAZPaths, 1);
}

int CSortAssist::GetFloorKey(const CString& floor)
{
    if (floor == L"0" || floor == L"0层(基础层)") return 0;
    double number = std::wcstod(floor.c_str(), nullptr);
    if (number < -kFloorZero || number > kFloorZero) {
        // Absurd floor numbers (1e300, "inf") clamp to the ends of the key range.
        double key = (number + kFloorOffset) * kFloorScale;
        if (!(key < INT_MAX)) return INT_MAX;
        if (!(key > INT_MIN)) return INT_MIN;
        return static_cast<int>(key);
    }
    auto it = m_floors.find(floor);
    if (it != m_floors.end()) return it->second;
    int key = (static_cast<int>(m_floors.size()) + kNamedFloorBase) * kFloorScale;
    m_floors.emplace(floor, key);
    return key;
}

int CSortAssist::GetGJTypeKey(const CString& name)
{
    if (!name.IsEmpty() && name[0] == L'*') return kGJStarTypeKey;
    return Learn(m_gjTypes, name, kGJLearnTypeBase) * kGJTypeScale;
}

int CSortAssist::GetGJSubKey(const CString& name)
{
    if (!name.IsEmpty() && name[0] == L'*') return 0;
    return Learn(m_gjTypes, name, 1);
}

int CSortAssist::GetGJLinkKey(const CString& name) { return Learn(m_gjLinks, name, 1); }
int CSortAssist::GetTJTypeKey(const CString& name) { return Lookup(m_tjTypes, name, kTJDefaultKey); }
int CSortAssist::GetTJTypeKeyX100(const CString& name) { return Lookup(m_tjTypes, name, kTJDefaultKey) * kTJScale; }
int CSortAssist::GetTJSubKey(const CString& name) { return Lookup(m_tjSubs, name, kTJDefaultKey); }
int CSortAssist::GetAZPathKey(const CString& path) { return Lookup(m_azPaths, path, kAZDefaultKey); }

int CSortAssist::CompareNatural(CString a, CString b)
{
    std::string x = os::text::ToGbk(a), y = os::text::ToGbk(b);
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (DigitOrSpace(x[i]) && DigitOrSpace(y[i])) {
            long long nx = DigitRun(x, i), ny = DigitRun(y, i);
            if (nx != ny) return nx < ny ? -1 : 1;
        }
        auto cx = static_cast<signed char>(x[i]), cy = static_cast<signed char>(y[i]);
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

KVX_TOOLS::ISortAssist* GetSortAssist()
{
    static CSortAssist instance;
    return &instance;
}
