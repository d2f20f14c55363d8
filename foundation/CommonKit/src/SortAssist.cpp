#include "SortAssist.h"

#include <climits>
#include <cmath>
#include <string>

#include "CommonKit/InstallKinds.h"
#include "CommonKit/StringUtils.h"
#include "os/TextCodec.h"

namespace {

// Built-in order tables: each name's key is its position in the list plus the table's first key.
constexpr int kGJFirstKey = 3;

const wchar_t* const kGJTypes[] = {
    L"墙",           L"剪力墙",   L"砖墙",       L"洞",         L"连梁",     L"暗梁",         L"过梁",
    L"柱",           L"框架柱",   L"暗柱",       L"自适应暗柱", L"构造柱",   L"梁",           L"框架梁",
    L"次梁",         L"圈梁",     L"吊筋",       L"板",         L"现浇板",   L"板洞",         L"屋面轮廓线",
    L"筏板变截面",   L"板筋",     L"跨板负筋",   L"撑脚",       L"温度筋",   L"底筋",         L"负筋",
    L"双层双向钢筋", L"支座钢筋", L"柱上板带",   L"跨中板带",   L"基础",     L"筏板基础",     L"条形基础",
    L"基础连梁",     L"基础主梁", L"基础次梁",   L"集水井",     L"筏板洞",   L"独立基础",     L"排水沟",
    L"筏板筋",       L"筏板面筋", L"筏板中层筋", L"筏板撑脚",   L"筏板底筋", L"筏板支座钢筋", L"柱下板带",
    L"基础跨中板带", L"钢柱",     L"钢梁",       L"钢板",       L"螺栓",
};

const wchar_t* const kGJLinks[] = {
    L"绑扎", L"电渣压力焊", L"套筒连接", L"锥螺纹连接", L"平螺纹连接", L"搭接双面焊", L"搭接单面焊", L"闪光对焊",
};

const wchar_t* const kTJTypes[] = {
    L"基础",     L"砼条基", L"砖石条基",   L"独立基",     L"柱状独立基", L"满堂基",   L"集水井",   L"实体集水井",
    L"井坑",     L"基础梁", L"其他桩",     L"人工挖孔桩", L"土方",       L"柱",       L"砼柱",     L"砖柱",
    L"构造柱",   L"暗柱",   L"自适应暗柱", L"门垛",       L"柱帽",       L"柱墩",     L"墙",       L"砼外墙",
    L"砼内墙",   L"砖外墙", L"砖内墙",     L"填充墙",     L"间壁墙",     L"电梯井墙", L"玻璃幕墙", L"梁",
    L"框架梁",   L"次梁",   L"独立梁",     L"圈梁",       L"过梁",       L"窗台",     L"板.楼梯",  L"现浇板",
    L"预制板",   L"拱形板", L"楼梯",       L"螺旋板",     L"板洞",       L"门.窗.洞", L"门",       L"窗",
    L"墙洞",     L"飘窗",   L"转角飘窗",   L"老虎窗",     L"带形窗",     L"壁龛",     L"装饰",     L"房间",
    L"楼地面",   L"天棚",   L"内墙面",     L"墙裙",       L"踢脚线",     L"外墙面",   L"屋面",     L"柱面",
    L"柱裙",     L"柱踢脚", L"保温层",     L"吊顶",       L"立面装饰",   L"立面洞口", L"零星构件", L"阳台",
    L"栏杆扶手", L"雨蓬",   L"排水沟",     L"地下室范围", L"散水",       L"坡道",     L"台阶",     L"自定义线性构件",
    L"外墙节点", L"施工段", L"主体后浇带", L"基础后浇带", L"建筑面积",   L"多义构件", L"点实体",   L"线实体",
    L"面实体",   L"实体",   L"几何构件",   L"几何基础",   L"几何柱",     L"几何墙",   L"几何梁",   L"几何板",
    L"几何楼梯", L"钢柱",   L"钢梁",       L"钢板",       L"螺栓",       L"钢筋构件", L"其他构件",
};

const wchar_t* const kTJSubs[] = {
    L"实体", L"垫层", L"砖模", L"地槽", L"地坑", L"栏杆扶手", L"栏杆", L"扶手", L"立柱",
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

template <typename Names>
void Fill(std::map<CString, int>& table, const Names& names, int firstKey)
{
    int key = firstKey;
    for (const wchar_t* name : names) table.emplace(name, key++);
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
    Fill(m_azPaths, TKVX_TOOLBOX::InstallKindOrder(TKVX_TOOLBOX::InstallKindView::PathKeys), 1);
}

int CSortAssist::GetFloorKey(const CString& floor)
{
    if (floor == L"0" || floor == L"0层(基础层)") return 0;
    const double number = TKVX_TOOLBOX::LeadingDecimal(floor);
    if (number < -kFloorZero || number > kFloorZero) {
        // Absurd floor numbers (1e300) clamp to the ends of the key range.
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
