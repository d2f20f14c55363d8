/*
 * Pins the order of names in each view by sampling ranks and then checking the total length. A
 * table row gives a view, a name and its expected rank, and RankIn finds the actual rank by
 * walking the list that InstallKindOrder returns.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "CommonKit/InstallKinds.h"

namespace {

using TKVX_TOOLBOX::InstallKindOrder;
using TKVX_TOOLBOX::InstallKindView;

// A name's rank in a view, from 1; 0 when the view lacks it.
int RankIn(InstallKindView view, const wchar_t* name)
{
    const auto& names = InstallKindOrder(view);
    // The first match wins, so a second copy of a name further down would not change its rank.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::wcscmp(names[i], name) == 0) return static_cast<int>(i) + 1;
    return 0;
}

// The ranks each reader sorted by before the views shared one table.
TEST(InstallKinds, ViewsKeepTheirReadersRanks)
{
    // The same name can rank differently or be absent per view: 管卡@BIM支架@给排水 is 47 in Kinds and 0
    // in KindsWithoutBim.
    const struct {
        InstallKindView view;
        const wchar_t* name;
        int rank;
    } cases[] = {
        {InstallKindView::PathKeys, L"建筑", 1},
        {InstallKindView::PathKeys, L"导线·导管@管线@电气", 83},
        {InstallKindView::PathKeys, L"BIM套管@BIM附件@消防", 244},
        {InstallKindView::PathKeys, L"其他项目@其他项目@弱电", 279},
        {InstallKindView::PathKeys, L"阻火圈@BIM附件@给排水", 0},
        {InstallKindView::Kinds, L"砼墙@墙体@建筑", 1},
        {InstallKindView::Kinds, L"管卡@BIM支架@给排水", 47},
        {InstallKindView::Kinds, L"阻火圈@BIM附件@给排水", 54},
        {InstallKindView::Kinds, L"阻火圈@BIM附件@消防", 194},
        {InstallKindView::Kinds, L"其他项目@其他项目@弱电", 219},
        {InstallKindView::Kinds, L"墙体@建筑", 0},
        {InstallKindView::KindsWithoutBim, L"砼墙@墙体@建筑", 1},
        {InstallKindView::KindsWithoutBim, L"消防报警@设备@弱电", 166},
        {InstallKindView::KindsWithoutBim, L"其他项目@其他项目@弱电", 183},
        {InstallKindView::KindsWithoutBim, L"管卡@BIM支架@给排水", 0},
        {InstallKindView::KindsWithoutBim, L"给排水", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RankIn(c.view, c.name), c.rank) << static_cast<int>(c.view);
    // Each size equals the rank of 其他项目@其他项目@弱电 above, so that name must close all three views.
    EXPECT_EQ(InstallKindOrder(InstallKindView::PathKeys).size(), 279u);
    EXPECT_EQ(InstallKindOrder(InstallKindView::Kinds).size(), 219u);
    EXPECT_EQ(InstallKindOrder(InstallKindView::KindsWithoutBim).size(), 183u);
}

}  // namespace
