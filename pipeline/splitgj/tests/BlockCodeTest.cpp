// The block's check code: the sorted block without its stored code, and the template digest.

#include <algorithm>

#include <gtest/gtest.h>

#include "BlockTools.h"
#include "GJBlockCode.h"
#include "GJItemTemplates.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "TextArchiveTestKit/GoldenText.h"
#include "Utilities/Tools.h"

namespace {

using namespace GJBlock;

// Four different records of each kind, so that a changed order is a real change; Int14 falls from
// 3 to 0 while Int1 rises. The stored code is not empty, so a digest that took it in would show,
// and the project GUID is set so that loading templates asks the service.
GJ_V8::BlockData SampleBlock()
{
    GJ_V8::BlockData b;
    for (int i = 0; i < 4; ++i) {
        GJ_V8::SteelBar_Rec bar;
        bar.Int1 = i;
        bar.Int14 = 3 - i;
        bar.Text7 = CString::Formatted(L"B%d", i);
        b.bars.push_back(bar);
        GJ_V8::Component_Rec c;
        c.Int1 = i;
        c.Text12 = CString::Formatted(L"C%d", i);
        b.components.push_back(c);
        GJ_V8::Fold_Rec f;
        f.Id = i;
        f.Count = 1;
        f.Type = L"userfold";
        b.folders.push_back(f);
        b.sameData.push_back({i, i, L"S", L"h"});
    }
    b.info.blockName = L"1";
    b.info.comIndex = L"abc";
    b.info.checkCode = L"stored";
    b.info.projectGuid = L"G";
    return b;
}

TEST(GJBlockCode, OrderAndStoredCodeDoNotCount)
{
    GJ_V8::BlockData a = SampleBlock(), b = SampleBlock();
    // Every list of b gets another order, and its stored code another text; the contents stay the
    // same.
    std::reverse(b.bars.begin(), b.bars.end());
    std::reverse(b.components.begin(), b.components.end());
    std::rotate(b.folders.begin(), b.folders.begin() + 1, b.folders.end());
    std::swap(b.sameData[0], b.sameData[3]);
    b.info.checkCode = L"other";
    CString da, db;
    ASSERT_TRUE(BlockDigest(a, da));
    ASSERT_TRUE(BlockDigest(b, db));
    EXPECT_EQ(da, db);
    EXPECT_EQ(a.info.checkCode, L"stored");  // put back
    // The counterpart to the equal digests above: a single changed field must show, whichever bar
    // now stands first.
    b.bars[0].Real12 = 1.5;                  // one bar's length
    ASSERT_TRUE(BlockDigest(b, db));
    EXPECT_NE(da, db);

    // Read back from its file text, a block digests alike.
    GJ_V8::BlockData read;
    ASSERT_TRUE(DeserializeBlock(GJ_V8::FileText(a), read));
    CString dr;
    ASSERT_TRUE(BlockDigest(read, dr));
    EXPECT_EQ(dr, da);
    // Empty text and text cut off after 100 characters must be reported as failures, not read as a
    // smaller block.
    EXPECT_FALSE(DeserializeBlock("", read));
    EXPECT_FALSE(DeserializeBlock(GJ_V8::FileText(a).substr(0, 100), read));
    // The sample leaves the three fields after the floor empty, hence the bare separators. Its
    // block name, comIndex and GUID are set but do not show up in the key.
    EXPECT_EQ(BlockIdKey(L"5", a.info), KVX_TOOLS::GetStrMd5Code(CString(L"5$$$")));
}

TEST(GJItemTemplates, EmptyTemplateTextIs47Bytes)
{
    // Ten times " 0" makes 20 bytes, after a header of 27.
    const std::string text = TextArchive::SaveToText(GJQDDEInfo());
    EXPECT_EQ(text, TextArchiveTestKit::kHeader + " 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(text.size(), 47u);
    // Without a project GUID the service is not asked and the digest is that of two empty lists.
    ModelExtrasTestKit::FakePublicFile service;
    CGJItemTemplates templates(&service);
    GJ_V8::BlockData block;
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    EXPECT_EQ(service.templateCalls, 0);
    EXPECT_EQ(templates.GetTemplateCode(), KVX_TOOLS::GetStrMd5Code(text));
    // A template without items: the same text, though the service was asked.
    service.templatesAnswer = true;
    block.info.projectGuid = L"G";
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    // The fake service is the same object as before, so its count goes from 0 to 2 for this one
    // load.
    EXPECT_EQ(service.templateCalls, 2);
    EXPECT_EQ(templates.GetTemplateCode(), KVX_TOOLS::GetStrMd5Code(text));
}

TEST(GJItemTemplates, DigestIgnoresOrderButNotAnyField)
{
    ModelExtrasTestKit::FakePublicFile service;
    service.templatesAnswer = true;
    // The two bill items are given against their sorted order, so the check of bills[0] fails if
    // the load does not sort.
    service.billItems = {Item({L"钢筋直径≤10", L"", L"", L"010515001", L"现浇构件钢筋", L"t", L"", L"GB", L"a", L""}),
                         Item({L"", L"所有构件", L"", L"010515002", L"预制构件钢筋", L"kg", L"", L"GB", L"b", L""})};
    service.normItems = {Item({L"钢筋接头＝绑扎", L"", L"", L"5-1", L"钢筋接头", L"10个", L"", L"", L"", L""})};
    GJ_V8::BlockData block = SampleBlock();
    CGJItemTemplates templates(&service);
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    const CString code = templates.GetTemplateCode();
    // An MD5 code in hexadecimal has 32 characters.
    ASSERT_EQ(code.GetLength(), 32);
    // Sorted by their ten fields: the empty factor first.
    EXPECT_EQ(templates.Entries().bills[0].record.Text4, L"010515002");

    // The list stays reversed from here on: billItems[0] is now 010515002 and billItems[1] is
    // 010515001, which the item key check at the end relies on.
    std::reverse(service.billItems.begin(), service.billItems.end());
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    EXPECT_EQ(templates.GetTemplateCode(), code);
    service.billItems[0].strText[8] = L"changed";  // field 9: no match changes, the digest does
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    const CString field9 = templates.GetTemplateCode();
    EXPECT_NE(field9, code);
    service.billItems[0].strText[9] = L"changed";  // field 10 alike
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    // Field 9 is still changed here, so the code must differ both from the one with field 9 alone
    // and from the first one.
    EXPECT_NE(templates.GetTemplateCode(), field9);
    EXPECT_NE(templates.GetTemplateCode(), code);

    // The check code joins both digests with "$".
    EXPECT_EQ(CheckCode(L"A", L"B"), KVX_TOOLS::GetStrMd5Code(CString(L"A$B")));
    // A template the service cannot read fails the load.
    service.templatesAnswer = false;
    EXPECT_FALSE(templates.LoadTemplates(L"dir", block));
    // Item keys: bill fields 8, 4, 5, 6, 7; norm 7, 4, 5, 6.
    const auto bill = GJ_V8::GJQDTemplItem::From(service.billItems[1]);
    // Field 8 leads the key, and the empty field 7 leaves the "$" at its end.
    EXPECT_EQ(CGJItemTemplates::ItemKey(bill), KVX_TOOLS::GetStrMd5Code(CString(L"GB$010515001$现浇构件钢筋$t$")));
    const auto norm = GJ_V8::GJDETemplItem::From(service.normItems[0]);
    // Here the empty field 7 comes first, so the key text starts with "$".
    EXPECT_EQ(CGJItemTemplates::ItemKey(norm), KVX_TOOLS::GetStrMd5Code(CString(L"$5-1$钢筋接头$10个")));
}

}  // namespace

namespace {

TEST(GJItemTemplates, MatchingByFactorAndFilter)
{
    ModelExtrasTestKit::FakePublicFile service;
    service.templatesAnswer = true;
    // The first two items differ only in field 9 and fit the bar below. The third has no factor,
    // but its filter does not fit this block, so it must stay out of the result.
    service.billItems = {Item({L"钢筋直径≥10", L"所有构件", L"", L"B1", L"现浇构件钢筋", L"t", L"", L"GB", L"", L""}),
                         Item({L"钢筋直径≥10", L"所有构件", L"", L"B1", L"现浇构件钢筋", L"t", L"", L"GB", L"x", L""}),
                         Item({L"", L"a▲梁", L"", L"B2", L"梁钢筋", L"kg", L"", L"GB", L"", L""})};
    service.normItems = {Item({L"钢筋接头＝绑扎", L"所有构件", L"", L"5-1", L"接头", L"10个", L"", L"", L"", L""})};
    GJ_V8::BlockData block = SampleBlock();
    block.info.typeFolder = L"柱";
    GJBlock::CGJItemTemplates templates(&service);
    ASSERT_TRUE(templates.LoadTemplates(L"dir", block));
    // The code itself is not used; the matches below must hold after the digest has been made.
    templates.GetTemplateCode();
    GJ_V8::SteelBar_Rec bar;
    // A diameter of 12 meets the factor ≥10 of the bill items, and the joint type meets the factor
    // of the norm item.
    bar.Diameter = 12;
    bar.JointType = L"绑扎";
    std::vector<std::pair<CString, CString>> qd, de;
    ASSERT_TRUE(templates.MatchQD(block.info, bar, block.components[0], qd));
    ASSERT_TRUE(templates.MatchDE(block.info, bar, block.components[0], de));
    // Two records apart only in field 9 both match: two equal pairs.
    ASSERT_EQ(qd.size(), 2u);
    EXPECT_EQ(qd[0], qd[1]);
    EXPECT_EQ(qd[0].second, L"t");
    ASSERT_EQ(de.size(), 1u);
    EXPECT_EQ(de[0].second, L"10个");
    // Now 8 is under the limit of 10 and the joint type is another one, so neither list has a
    // match.
    bar.Diameter = 8;
    bar.JointType = L"直螺纹";
    // A bar that matches nothing leaves what the vectors held.
    const std::vector<std::pair<CString, CString>> held = {{L"kept", L"t"}};
    // Both vectors start with an entry, since a cleared vector could not be told from an untouched
    // one if they were empty.
    qd = de = held;
    templates.MatchQD(block.info, bar, block.components[0], qd);
    templates.MatchDE(block.info, bar, block.components[0], de);
    EXPECT_EQ(qd, held);
    EXPECT_EQ(de, held);
}

}  // namespace
