#include "CommonKit/InstallKinds.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace TKVX_TOOLBOX {

namespace {

// Grouped by discipline: 建筑, 给排水, 电气, 暖通, 消防, 弱电.
const wchar_t* const kInstallKinds[] = {
    L"建筑", L"墙体@建筑", L"砼墙@墙体@建筑", L"砖墙@墙体@建筑", L"柱@建筑", L"柱@柱@建筑", L"梁@建筑", L"梁@梁@建筑",
    L"板@建筑", L"板@板@建筑", L"门.窗.洞@建筑", L"门@门.窗.洞@建筑", L"窗@门.窗.洞@建筑", L"墙洞@门.窗.洞@建筑",
    L"房间@建筑", L"房间@房间@建筑", L"施工段@施工段@建筑", L"出挑构件@建筑", L"阳台@出挑构件@建筑",
    L"雨蓬@出挑构件@建筑", L"其他项目@建筑", L"其他项目@其他项目@建筑",
    L"给排水", L"管道@给排水", L"给水管@管道@给排水", L"热给水管@管道@给排水", L"热回水管@管道@给排水",
    L"污水管@管道@给排水", L"废水管@管道@给排水", L"雨水管@管道@给排水", L"中水管@管道@给排水", L"消防管@管道@给排水",
    L"喷淋管@管道@给排水", L"软管@管道@给排水", L"其它管@管道@给排水", L"阀门法兰@给排水", L"阀门@阀门法兰@给排水",
    L"法兰@阀门法兰@给排水", L"附件@给排水", L"喷淋头@附件@给排水", L"普通水嘴@附件@给排水", L"冷热水嘴@附件@给排水",
    L"排水附件@附件@给排水", L"补偿器@附件@给排水", L"仪器仪表@附件@给排水", L"套管@附件@给排水", L"卫生器具@给排水",
    L"洗面盆@卫生器具@给排水", L"浴盆@卫生器具@给排水", L"沐浴器@卫生器具@给排水", L"小便器@卫生器具@给排水",
    L"大便器@卫生器具@给排水", L"其它器具@卫生器具@给排水", L"设备@给排水", L"给排水设备@设备@给排水",
    L"消防设备@设备@给排水", L"其它设备@设备@给排水", L"水箱@设备@给排水", L"零星构件@给排水",
    L"检查井@零星构件@给排水", L"管道支架@零星构件@给排水", L"管道沟槽@零星构件@给排水", L"BIM支架@给排水",
    L"管卡@BIM支架@给排水", L"垫木@BIM支架@给排水", L"垫铁@BIM支架@给排水", L"吊杆@BIM支架@给排水",
    L"支撑@BIM支架@给排水", L"钢架@BIM支架@给排水", L"BIM附件@给排水", L"BIM套管@BIM附件@给排水",
    L"阻火圈@BIM附件@给排水", L"其他项目@给排水", L"其他项目@其他项目@给排水",
    L"电气", L"管线@电气", L"照明导线@管线@电气", L"动力导线@管线@电气", L"消防导线@管线@电气", L"其它导线@管线@电气",
    L"导管@管线@电气", L"线槽@管线@电气", L"软管@管线@电气", L"导线·导管@管线@电气", L"电缆桥架@电气",
    L"母线·馈线@电缆桥架@电气", L"电缆@电缆桥架@电气", L"桥架@电缆桥架@电气", L"托盘@电缆桥架@电气",
    L"组合式桥架@电缆桥架@电气", L"电缆头@电缆桥架@电气", L"附件@电气", L"接线盒@附件@电气", L"套管@附件@电气",
    L"配电箱柜@电气", L"配电箱@配电箱柜@电气", L"配电柜@配电箱柜@电气", L"配电盘@配电箱柜@电气",
    L"元件装置@配电箱柜@电气", L"防雷接地@电气", L"接地极@防雷接地@电气", L"接地母线@防雷接地@电气",
    L"接地跨接线@防雷接地@电气", L"避雷针@防雷接地@电气", L"避雷引下线@防雷接地@电气", L"避雷带@防雷接地@电气",
    L"照明器具@电气", L"点状灯具@照明器具@电气", L"壁装灯具@照明器具@电气", L"块状灯具@照明器具@电气",
    L"插座@照明器具@电气", L"开关@照明器具@电气", L"其它器具@照明器具@电气", L"设备@电气", L"动力设备@设备@电气",
    L"消防设备@设备@电气", L"其它设备@设备@电气", L"零星构件@电气", L"电缆沟槽@零星构件@电气", L"电缆井@零星构件@电气",
    L"支架@零星构件@电气", L"设备基础@零星构件@电气", L"BIM支架@电气", L"管卡@BIM支架@电气", L"垫木@BIM支架@电气",
    L"垫铁@BIM支架@电气", L"吊杆@BIM支架@电气", L"支撑@BIM支架@电气", L"钢架@BIM支架@电气", L"其他项目@电气",
    L"其他项目@其他项目@电气",
    L"暖通", L"风管@暖通", L"送风管@风管@暖通", L"新风管@风管@暖通", L"回风管@风管@暖通", L"排风管@风管@暖通",
    L"除尘排烟管@风管@暖通", L"其它风管@风管@暖通", L"柔性风管@风管@暖通", L"风口@暖通", L"送风口@风口@暖通",
    L"新风口@风口@暖通", L"回风口@风口@暖通", L"排风口@风口@暖通", L"排烟口@风口@暖通", L"其它风口@风口@暖通",
    L"风部件@暖通", L"风阀@风部件@暖通", L"风法兰@风部件@暖通", L"导流片@风部件@暖通", L"风帽@风部件@暖通",
    L"静压箱@风部件@暖通", L"消声器@风部件@暖通", L"过滤器@风部件@暖通", L"风设备@暖通", L"空调机组@风设备@暖通",
    L"风机盘管@风设备@暖通", L"通风机@风设备@暖通", L"除尘设备@风设备@暖通", L"其它风设备@风设备@暖通", L"水管@暖通",
    L"热供水管@水管@暖通", L"热回水管@水管@暖通", L"冷供水管@水管@暖通", L"冷回水管@水管@暖通", L"冷却水管@水管@暖通",
    L"凝结水管@水管@暖通", L"软管@水管@暖通", L"其它水管@水管@暖通", L"水附件@暖通", L"阀门@水附件@暖通",
    L"法兰@水附件@暖通", L"补偿器@水附件@暖通", L"仪器仪表@水附件@暖通", L"套管@水附件@暖通", L"水暖设备@暖通",
    L"冷水机组@水暖设备@暖通", L"锅炉@水暖设备@暖通", L"水泵@水暖设备@暖通", L"冷却塔@水暖设备@暖通",
    L"散热器@水暖设备@暖通", L"暖风机@水暖设备@暖通", L"地暖盘管@水暖设备@暖通", L"其它设备@水暖设备@暖通",
    L"水箱@水暖设备@暖通", L"零星构件@暖通", L"风管支架@零星构件@暖通", L"管道支架@零星构件@暖通",
    L"设备基础@零星构件@暖通", L"检查井@零星构件@暖通", L"管道沟槽@零星构件@暖通", L"BIM支架@暖通",
    L"管卡@BIM支架@暖通", L"垫木@BIM支架@暖通", L"垫铁@BIM支架@暖通", L"吊杆@BIM支架@暖通", L"支撑@BIM支架@暖通",
    L"钢架@BIM支架@暖通", L"BIM附件@暖通", L"BIM套管@BIM附件@暖通", L"阻火圈@BIM附件@暖通", L"其他项目@暖通",
    L"其他项目@其他项目@暖通",
    L"消防", L"喷头@消防", L"水喷头@喷头@消防", L"气体喷头@喷头@消防", L"管网@消防", L"喷淋管@管网@消防",
    L"消防管@管网@消防", L"气体灭火管@管网@消防", L"泡沫灭火管@管网@消防", L"其它管@管网@消防", L"消火栓@消防",
    L"消火栓箱@消火栓@消防", L"消火栓@消火栓@消防", L"消防设备@消防", L"水泵@消防设备@消防", L"灭火器@消防设备@消防",
    L"其它设备@消防设备@消防", L"阀门法兰@消防", L"阀门@阀门法兰@消防", L"法兰@阀门法兰@消防", L"附件@消防",
    L"系统组件@附件@消防", L"套管@附件@消防", L"仪器仪表@附件@消防", L"补偿器@附件@消防", L"储存装置@消防",
    L"水箱@储存装置@消防", L"气压罐@储存装置@消防", L"储气瓶@储存装置@消防", L"零星构件@消防",
    L"管道支架@零星构件@消防", L"管道沟槽@零星构件@消防", L"检查井@零星构件@消防", L"BIM支架@消防",
    L"管卡@BIM支架@消防", L"垫木@BIM支架@消防", L"垫铁@BIM支架@消防", L"吊杆@BIM支架@消防", L"支撑@BIM支架@消防",
    L"钢架@BIM支架@消防", L"BIM附件@消防", L"BIM套管@BIM附件@消防", L"阻火圈@BIM附件@消防", L"其他项目@消防",
    L"其他项目@其他项目@消防",
    L"弱电", L"设备@弱电", L"消防报警@设备@弱电", L"智能楼宇@设备@弱电", L"其他设备@设备@弱电", L"箱柜@弱电",
    L"接线箱@箱柜@弱电", L"控制台@箱柜@弱电", L"穿管引线@弱电", L"配线@穿管引线@弱电", L"配管@穿管引线@弱电",
    L"软管@穿管引线@弱电", L"配管配线@穿管引线@弱电", L"组合管线@穿管引线@弱电", L"线槽桥架@弱电",
    L"线槽@线槽桥架@弱电", L"桥架@线槽桥架@弱电", L"电缆@线槽桥架@弱电", L"附件@弱电", L"接线盒@附件@弱电",
    L"套管@附件@弱电", L"零星构件@弱电", L"支架@零星构件@弱电", L"管线沟槽@零星构件@弱电", L"BIM支架@弱电",
    L"管卡@BIM支架@弱电", L"垫木@BIM支架@弱电", L"垫铁@BIM支架@弱电", L"吊杆@BIM支架@弱电", L"支撑@BIM支架@弱电",
    L"钢架@BIM支架@弱电", L"其他项目@弱电", L"其他项目@其他项目@弱电",
};

// The fire-stop collars came with the model analysis; the path keys never had them, so the keys of
// the names after them stay as they were.
const wchar_t* const kNotInPathKeys[] = {
    L"阻火圈@BIM附件@给排水",
    L"阻火圈@BIM附件@暖通",
    L"阻火圈@BIM附件@消防",
};

bool SameKindName(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

bool IsInKindView(const wchar_t* name, InstallKindView view)
{
    if (view == InstallKindView::PathKeys)
        return std::none_of(std::begin(kNotInPathKeys), std::end(kNotInPathKeys),
                            [&](const wchar_t* left) { return SameKindName(name, left); });
    const wchar_t* category = std::wcschr(name, L'@');
    const wchar_t* discipline = category ? std::wcschr(category + 1, L'@') : nullptr;
    if (!discipline) return false;  // a discipline or a category, not a kind
    return view == InstallKindView::Kinds || std::wcsncmp(category + 1, L"BIM", 3) != 0;
}

std::vector<const wchar_t*> SelectKindView(InstallKindView view)
{
    std::vector<const wchar_t*> names;
    for (const wchar_t* name : kInstallKinds)
        if (IsInKindView(name, view)) names.push_back(name);
    return names;
}

}  // namespace

const std::vector<const wchar_t*>& InstallKindOrder(InstallKindView view)
{
    static const std::vector<const wchar_t*> pathKeys = SelectKindView(InstallKindView::PathKeys);
    static const std::vector<const wchar_t*> kinds = SelectKindView(InstallKindView::Kinds);
    static const std::vector<const wchar_t*> withoutBim = SelectKindView(InstallKindView::KindsWithoutBim);
    switch (view) {
    case InstallKindView::PathKeys: return pathKeys;
    case InstallKindView::Kinds: return kinds;
    case InstallKindView::KindsWithoutBim: break;
    }
    return withoutBim;
}

}  // namespace TKVX_TOOLBOX
