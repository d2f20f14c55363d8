#include <gtest/gtest.h>

#include "Utilities/CompAttrParse.h"

using KVX_TOOLS::StAttrGroup;
using Pairs = std::vector<std::pair<CString, CString>>;

namespace {
std::vector<StAttrGroup> Groups(const CString& text)
{
    std::vector<StAttrGroup> groups;
    GetCompAttrParse()->ParseAttrGroups(text, groups);
    return groups;
}
std::vector<StAttrGroup> Comp(const CString& text)
{
    std::vector<StAttrGroup> groups;
    GetCompAttrParse()->ParseCompAttr(text, L"标签", groups);
    return groups;
}
}  // namespace

TEST(CompAttrParse, Groups)
{
    EXPECT_TRUE(Groups(L"").empty());
    auto g = Groups(L"é#$#é截面é$#$é宽é*$*é300é$#$é高é*$*ééEMPTYéé#$#é空组");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].name, L"截面");
    EXPECT_EQ(g[0].label, L"");
    EXPECT_EQ(g[0].attributes, (Pairs{{L"宽", L"300"}, {L"高", L""}}));
    EXPECT_EQ(g[1].name, L"空组");
    EXPECT_TRUE(g[1].attributes.empty());

    // A name with nothing after its separator, and a part with two separators, are skipped.
    g = Groups(L"Gé$#$éaé*$*éé$#$ébé*$*é1é*$*é2é$#$écé*$*éÉmptyé");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].attributes, (Pairs{{L"c", L"Émptyé"}}));
    g = Groups(L"Gé$#$écé*$*éeMpTyé");
    EXPECT_EQ(g[0].attributes, (Pairs{{L"c", L"eMpTyé"}}));
}

TEST(CompAttrParse, BasicSection)
{
    EXPECT_TRUE(Comp(L"").empty());
    auto g = Comp(L"a:1$$b$c:2:3$:v");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].name, L"基本属性");
    EXPECT_EQ(g[0].label, L"标签");
    EXPECT_EQ(g[0].attributes, (Pairs{{L"a", L"1"}, {L"b", L""}, {L"c", L""}, {L"", L"v"}}));

    g = Comp(L"a:1é#$#é");
    EXPECT_EQ(g.size(), 1u);
    g = Comp(L"a:1é#$#éG1é$#$éxé*$*é1é#$#éG2é#$#éG3");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].name, L"G1");
    // Appends to what the list holds.
    std::vector<StAttrGroup> list(1);
    GetCompAttrParse()->ParseCompAttr(L"x:1", L"", list);
    EXPECT_EQ(list.size(), 2u);
}
