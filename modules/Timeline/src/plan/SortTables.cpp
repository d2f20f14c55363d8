// The rank tables of the component sort tools: a name's rank is its place in its list, from 1.
#include "plan/SortTools.h"

#include "CommonKit/InstallKinds.h"

namespace Timeline {

// Civil component kinds (first and second path part).
const std::vector<const wchar_t*>& CivilKinds()
{
    // One list ranks both kind levels of a civil path, so a group name such as 墙 (rank 1) stands
    // just before its own kinds, 砼外墙 (2) to 玻璃幕墙 (9), and either part of a path can be looked up
    // here. CTJSortTool gives an unlisted name the rank 99. The 82 names stay below that; a list
    // grown to 99 names or more would mix unlisted names in among the listed ones.
    static const std::vector<const wchar_t*> rows{
        L"墙",         L"砼外墙",     L"砼内墙",         L"砖外墙",     L"砖内墙",
        L"填充墙",     L"间壁墙",     L"电梯井墙",       L"玻璃幕墙",   L"柱",
        L"砼柱",       L"砖柱",       L"构造柱",         L"暗柱",       L"梁",
        L"框架梁",     L"次梁",       L"独立梁",         L"圈梁",       L"过梁",
        L"窗台",       L"板.楼梯",    L"现浇板",         L"预制板",     L"拱形板",
        L"楼梯",       L"螺旋板",     L"板洞",           L"门.窗.洞",   L"门",
        L"窗",         L"墙洞",       L"飘窗",           L"转角飘窗",   L"老虎窗",
        L"带形窗",     L"壁龛",       L"基础",           L"砼条基",     L"砖石条基",
        L"独立基",     L"柱状独立基", L"满堂基",         L"集水井",     L"实体集水井",
        L"井坑",       L"基础梁",     L"其他桩",         L"人工挖孔桩", L"装饰",
        L"房间",       L"楼地面",     L"天棚",           L"内墙面",     L"墙裙",
        L"踢脚线",     L"外墙面",     L"屋面",           L"柱面",       L"柱裙",
        L"柱踢脚",     L"保温层",     L"吊顶",           L"立面装饰",   L"立面洞口",
        L"零星构件",   L"阳台",       L"雨蓬",           L"排水沟",     L"散水",
        L"坡道",       L"台阶",       L"自定义线性构件", L"施工段",     L"建筑面积",
        L"基础后浇带", L"主体后浇带", L"多义构件",       L"点实体",     L"线实体",
        L"面实体",     L"实体",
    };
    return rows;
}

// Civil calculation items (third path part).
const std::vector<const wchar_t*>& CivilItems()
{
    // Items have a list of their own because a name can stand in both with different ranks: 实体 is
    // 1 here and 82 among the kinds. Names are matched whole, so 土方支护 and 土方支护1 are separate
    // entries. An inserted row moves the later ones down by one and leaves their order among
    // themselves as it was. An unlisted item takes the rank 1000 in CTJSortTool, which puts it
    // after these 130 rows.
    static const std::vector<const wchar_t*> rows{
        L"实体",
        L"实体模板",
        L"实体超高模板",
        L"实体脚手架",
        L"附墙",
        L"压顶",
        L"实体粉刷",
        L"展开面层装饰",
        L"踢脚",
        L"楼梯底面粉刷",
        L"楼梯井侧面粉刷",
        L"栏杆扶手",
        L"栏杆",
        L"扶手",
        L"立柱",
        L"靠墙扶手",
        L"门窗框",
        L"门窗内侧粉刷",
        L"门窗外侧粉刷",
        L"筒子板",
        L"窗台",
        L"窗帘盒",
        L"垫层",
        L"垫层模板",
        L"挖土方",
        L"土方支护",
        L"满堂脚手架",
        L"平面防潮层",
        L"立面防潮层",
        L"基层",
        L"面层",
        L"楼地面防潮层",
        L"装饰脚手架",
        L"屋面防水层",
        L"屋面保温.隔热层",
        L"出挑板",
        L"栏板.栏杆",
        L"桩心砼",
        L"桩成孔",
        L"护壁砼",
        L"凿护壁",
        L"挖中风化岩",
        L"挖微风化岩",
        L"挖淤泥",
        L"送.截桩",
        L"泥浆外运",
        L"点",
        L"线",
        L"面",
        L"构件个数",
        L"构件体积",
        L"构件表面积",
        L"上挑板实体",
        L"下挑板实体",
        L"上挑板上表面粉刷",
        L"上挑板下表面粉刷",
        L"下挑板上表面粉刷",
        L"下挑板下表面粉刷",
        L"上.下挑板侧面粉刷",
        L"墙洞壁粉刷",
        L"盖板",
        L"粉刷",
        L"做法1",
        L"做法2",
        L"做法3",
        L"做法4",
        L"做法5",
        L"做法6",
        L"做法7",
        L"投影面积",
        L"墙洞面积",
        L"窗内部墙面粉刷",
        L"侧板实体",
        L"侧板外表面粉刷",
        L"侧板内表面粉刷",
        L"砖模",
        L"原土打夯",
        L"顶板实体",
        L"正立面实体",
        L"侧立面实体",
        L"顶板上表面粉刷",
        L"顶板下表面粉刷",
        L"正立面外表面粉刷",
        L"正立面内表面粉刷",
        L"侧立面外表面粉刷",
        L"侧立面内表面粉刷",
        L"挡墙",
        L"侧面装饰",
        L"防滑条",
        L"钢丝网片",
        L"底部垫层",
        L"侧面垫层",
        L"底面",
        L"侧壁",
        L"内壁",
        L"板洞",
        L"板后浇带实体",
        L"板后浇带模板",
        L"梁后浇带实体",
        L"梁后浇带模板",
        L"墙后浇带实体",
        L"墙后浇带加强部分",
        L"墙后浇带模板",
        L"墙后浇带保护墙",
        L"墙后浇带伸缩缝",
        L"止水带",
        L"防水卷材",
        L"满基后浇带实体",
        L"满基后浇带加强部分",
        L"满基后浇带模板",
        L"满基后浇带伸缩缝",
        L"基础梁后浇带实体",
        L"基础梁后浇带模板",
        L"回填土",
        L"土方支护1",
        L"土方支护2",
        L"土方支护3",
        L"土方支护4",
        L"土方支护5",
        L"土方支护6",
        L"土方支护7",
        L"土方支护8",
        L"土方支护9",
        L"左侧板实体",
        L"右侧板实体",
        L"左侧板外表面粉刷",
        L"右侧板外表面粉刷",
        L"顶板侧面模板",
        L"顶板侧面粉刷",
        L"几何构件",
    };
    return rows;
}

// Rebar component kinds (first and second path part).
const std::vector<const wchar_t*>& RebarKinds()
{
    // Ranks start at 1, which leaves 0 free for the names beginning with "*" that CGJSortTool puts
    // before all of these. The 50 names also stay below its rank 99 for unlisted names. A group
    // again precedes its kinds: 柱 is 8 and 框架柱 is 9.
    static const std::vector<const wchar_t*> rows{
        L"墙",           L"剪力墙",   L"砖墙",       L"洞",         L"连梁",     L"暗梁",         L"过梁",
        L"柱",           L"框架柱",   L"暗柱",       L"自适应暗柱", L"构造柱",   L"梁",           L"框架梁",
        L"次梁",         L"圈梁",     L"吊筋",       L"板",         L"现浇板",   L"板洞",         L"屋面轮廓线",
        L"筏板变截面",   L"板筋",     L"跨板负筋",   L"撑脚",       L"温度筋",   L"底筋",         L"负筋",
        L"双层双向钢筋", L"支座钢筋", L"柱上板带",   L"跨中板带",   L"基础",     L"筏板基础",     L"条形基础",
        L"基础连梁",     L"基础主梁", L"基础次梁",   L"集水井",     L"筏板洞",   L"独立基础",     L"排水沟",
        L"筏板筋",       L"筏板面筋", L"筏板中层筋", L"筏板撑脚",   L"筏板底筋", L"筏板支座钢筋", L"柱下板带",
        L"基础跨中板带",
    };
    return rows;
}

// Installation kinds as kind@category@discipline, the support and fitting categories left out.
const std::vector<const wchar_t*>& InstallKinds()
{
    // The entries must have the same form as the key that SplitInstallPath builds, or no path
    // finds its rank. The list is handed on by reference, so it has to outlive the call, and
    // CAZSortTool reads it once, when it first compares two paths.
    return TKVX_TOOLBOX::InstallKindOrder(TKVX_TOOLBOX::InstallKindView::KindsWithoutBim);
}

// Installation calculation items (fourth path part).
const std::vector<const wchar_t*>& InstallItems()
{
    // The match is on the full text, brackets included: 构件长度 (rank 1) and 构件长度A (rank 5) are
    // different items, and 高度(管道壁厚) is not found under 高度. CAZSortTool ranks an item missing here
    // 1000, after the whole list.
    static const std::vector<const wchar_t*> rows{
        L"构件长度",       L"桥架(风管)单节长度",
        L"管长",           L"风法兰长度",
        L"构件长度A",      L"宽度",
        L"厚度",           L"公称直径",
        L"管道内径",       L"管道外径",
        L"高度(管道壁厚)", L"风管保护层面积",
        L"风管保温面积",   L"风管保温体积",
        L"保护层面积",     L"保温体积",
        L"保温厚度",       L"展开面积(底面积)",
        L"底表面积",       L"底表周长",
        L"内表面积",       L"外表面积",
        L"表面积",         L"刷油面积",
        L"导流片面积",     L"构件数量",
        L"法兰数量",       L"节数(数量)",
        L"片数",           L"构件重量",
        L"截面周长",       L"比重",
        L"容积",           L"面积比重",
    };
    return rows;
}

}  // namespace Timeline
