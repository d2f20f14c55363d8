/*
 * Checks the five beam setting conversions by handing them small name/value tables and comparing
 * the whole table afterwards, and then the text operations they share a vocabulary with. The
 * conversions work in place, so each case runs on a copy or on a table built for it. Since whole
 * tables are compared, the order of the pairs and the entries that must stay untouched are checked
 * along with the converted values. The cases are independent of each other; a failing one is named
 * in the message by its first setting or its input value.
 */
#include <gtest/gtest.h>

#include "RebarSettings/RebarSettings.h"
#include "SettingText.h"
#include "os/TextCodec.h"

using namespace PLATFORM_SWITCH;

namespace {

std::string U8(const CString& s) { return os::text::ToUtf8(s); }

// Names and values alternate in the entries, as the conversions expect them.
CStringArray Table(std::initializer_list<const wchar_t*> entries)
{
    CStringArray t;
    for (auto* e : entries) t.Add(e);
    return t;
}

const CString kFloorBeam = L"楼层框架梁", kRoofBeam = L"屋面框架梁", kSecondary = L"次梁";

}  // namespace

TEST(RebarSettings, UnknownKindsAndEmptyTables)
{
    // Holds entries that do change for an accepted kind: the max expression is split, and
    // XBPJLX_-1 goes from 10 to 4 beside a LEFT of 1. Finding them unchanged therefore shows that
    // the kind alone stopped the conversion.
    const CStringArray original =
        Table({L"XPJ", L"max(1.2*Lae,300)", L"XBPJLX", L"4", L"LEFT", L"1", L"XBPJLX_-1", L"10"});
    // The second kind is a valid one with a blank behind it, which pins that kinds are compared
    // exactly.
    for (const CString& kind : {CString(L"框架梁"), CString(L"楼层框架梁 ")}) {
        CStringArray a = original, b = original, c = original, d = original, e = original;
        CompatibleLiangCalcSettingSGToYSForCalcAPI(kind, a);
        CompatibleLiangCalcSettingYSToSGForCalcAPI(kind, b);
        CompatibleLiangCalcSettingYSToSGForOpenProjAPI(kind, c);
        // The original serves as the table of sides here, while d and e take the places of the
        // settings and the values.
        CompatibleLiangKuaAdvSGToYSForCalcAPI(kind, original, d, e);
        EXPECT_EQ(a, original);
        EXPECT_EQ(b, original);
        EXPECT_EQ(c, original);
        EXPECT_EQ(d, original);
        CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kind, d, e);
        EXPECT_EQ(d, original);
        // Checked only after both span conversions have run, so it covers the two of them at once.
        EXPECT_EQ(e, original);
    }
    // An accepted kind must not add pairs to a table that has none. One empty table is passed for
    // two arguments at a time, and stays empty through all five calls.
    CStringArray empty, none;
    CompatibleLiangCalcSettingSGToYSForCalcAPI(kFloorBeam, empty);
    CompatibleLiangCalcSettingYSToSGForCalcAPI(kFloorBeam, empty);
    CompatibleLiangCalcSettingYSToSGForOpenProjAPI(kFloorBeam, empty);
    CompatibleLiangKuaAdvSGToYSForCalcAPI(kFloorBeam, none, empty, empty);
    CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kFloorBeam, empty, empty);
    EXPECT_TRUE(empty.empty());
}

// Several rows show where new pairs go: XPJ with max(1,2) keeps 1 in its place, and the 2 follows
// as XPJDIA behind all the XPJ pairs. A plain 20*d has no second argument and is repeated as
// XPJDIA. For the roof beam the old WZBSH pair stays under the removed prefix, and a new WZBSH
// takes 15*d from the picture data of GDKGZ.
TEST(RebarSettings, BeamSettingsSGToYS)
{
    const struct {
        const CString* kind;
        CStringArray table;
        // The complete table expected, including the entries the conversion leaves alone, in their
        // order.
        CStringArray converted;
    } cases[] = {
        {&kFloorBeam, Table({L"XPJ", L"MAX( 1.2*LAE , 300 )"}), Table({L"XPJ", L"1.2*lae", L"XPJDIA", L"300"})},
        {&kFloorBeam, Table({L"XPJ", L"20*d", L"XPJ", L"max(1,2)"}),
         Table({L"XPJ", L"20*d", L"XPJ", L"1", L"XPJDIA", L"20*d", L"XPJDIA", L"2"})},
        {&kSecondary, Table({L"RATIOZJ1", L"1.2*lni"}), Table({L"RATIO1", L"1.2*LN"})},
        {&kFloorBeam, Table({L"UNKNOWN", L"x", L"UNITGJ", L"底筋,1,面筋,0,"}),
         Table({L"UNKNOWN", L"x", L"ISUNITE", L"0"})},
        {&kFloorBeam, Table({L"UNITGJ", L""}), Table({L"ISUNITE", L"1"})},
        {&kFloorBeam, Table({L"HORKUA", L"Sel▲0▲Pic_Data▲ZHEGU1\\t2\\tZHEGU2\\t1\\tMAOLEN\\tLAE\\tBENDLEN\\t15*d\\t▲"}),
         Table({L"Node_SPZLSET", L"Sel▲0▲Pic_Data▲NCWZ\\t15*d\\tNCMG\\tLAE\\tZDFJGJ\\t5\\t▲"})},
        {&kFloorBeam, Table({L"TLPJXSXZ", L"Sel▲10▲"}), Table({L"XTXBPJLX", L"Sel▲4▲"})},
        {&kFloorBeam, Table({L"TLPJXSXZ", L"plain"}), Table({L"XTXBPJLX", L"Sel▲2▲"})},
        {&kFloorBeam, Table({L"ISZHMG", L"1", L"SBJLJP", L"是"}), Table({L"ISZHMG", L"0", L"GUANTDJ", L"1"})},
        {&kFloorBeam, Table({L"SBJLJP", L"是", L"ISXIELIANG", L"1"}), Table({L"GUANTDJ", L"0", L"ISXIELIANG", L"1"})},
        {&kRoofBeam, Table({L"GDKGZ", L"Sel▲0▲Pic_Data▲DKMRC\\t1.2*Lae\\tGKWZC\\t15*d\\t▲", L"WZBSH", L"5*d"}),
         Table({L"NWMG1", L"1.2*Lae", L"ThisValueRemovedByCompatible_WZBSH", L"ThisValueRemovedByCompatible_5*d",
                L"WZBSH", L"15*d"})},
        {&kRoofBeam, Table({L"WMLTYPE", L"Sel▲1▲Pic_Data▲WSBHWZ2\\t2*Lae\\t▲"}), Table({L"WMDUAN", L"2*Lae"})},
        {&kFloorBeam, Table({L"WMLTYPE", L"x"}), Table({L"WMLTYPE", L"x"})},  // a roof-beam setting only
        {&kFloorBeam, Table({L"MOONKUA", L"1"}),
         Table({L"Node_YINJSET",
                L"Sel▲0▲Pic_Data▲YINJSHBMG\\t1*Lae\\tYINJMIDMG\\t1*Lae\\tYINJSHBWZ\\t20*d\\tYINJMIDWZ\\t20*d\\t▲"})},
    };
    for (const auto& c : cases) {
        // The conversion writes into its argument, and the cases are const.
        CStringArray table = c.table;
        CompatibleLiangCalcSettingSGToYSForCalcAPI(*c.kind, table);
        EXPECT_EQ(table, c.converted) << U8(c.table[0]);
    }
}

// The reverse direction is no mirror of the other one. XPJ and XPJDIA are joined to
// Max(1.2*LAE,300) but XPJDIA remains, and without an XPJDIA the second argument is left empty.
// ZDFJGJ 8 gives ZHEGU1 3 and ZHEGU2 2, while 5 gives 2 and 1. An XTXBPJLX without a selection
// ends at index 2.
TEST(RebarSettings, BeamSettingsYSToSG)
{
    const struct {
        const CString* kind;
        CStringArray table;
        CStringArray converted;
    } cases[] = {
        {&kSecondary, Table({L"RATIO1", L"x*ln"}), Table({L"RATIO1", L"x*ln"})},  // the first RATIO1 converter wins
        {&kFloorBeam, Table({L"UNKNOWN", L"x"}), Table({L"UNKNOWN", L"x"})},
        {&kFloorBeam, Table({L"XPJ", L"1.2*LAE", L"XPJDIA", L"300"}),
         Table({L"XPJ", L"Max(1.2*LAE,300)", L"XPJDIA", L"300"})},
        {&kFloorBeam, Table({L"XPJ", L"1.2*LAE"}), Table({L"XPJ", L"Max(1.2*LAE,)"})},
        {&kFloorBeam, Table({L"NOMG", L"1.2*ln"}), Table({L"NOMG", L"1.2*LNI"})},
        {&kFloorBeam, Table({L"Node_SPZLSET", L"Sel▲0▲Pic_Data▲ZDFJGJ\\t8\\t▲"}),
         Table(
             {L"HORKUA",
              L"▲Sel▲0▲Pic_"
              L"Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t3\\tZHEGU2\\t2\\tMAOLEN\\t\\tBENDLEN\\t\\t▲"})},
        {&kFloorBeam, Table({L"Node_SPZLSET", L"Sel▲0▲Pic_Data▲ZDFJGJ\\t5\\t▲"}),
         Table(
             {L"HORKUA",
              L"▲Sel▲0▲Pic_"
              L"Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t2\\tZHEGU2\\t1\\tMAOLEN\\t\\tBENDLEN\\t\\t▲"})},
        {&kFloorBeam, Table({L"Node_YJSET", L"1"}),
         Table({L"SUNKUA",
                L"▲Sel▲0▲Pic_"
                L"Data▲ANGLECONTROL\\t160\\tHUMAOSTRAIGHT\\t0\\tZHEGU1\\t0\\tZHEGU2\\t0\\tMAOLENXIA\\tLAE\\tBENDLENXIA"
                L"\\t20*d\\tMAOLENYAO\\tLAE\\tBENDLENYAO\\t20*d\\t▲"})},
        {&kFloorBeam, Table({L"XTXBPJLX", L"Sel▲4▲"}),
         Table({L"TLPJXSXZ", L"Sel▲10▲Pic_Data▲GSPC2\\t20*D\\tGBHC\\t25\\tGWZC\\t12*D\\tGSPC1\\t10*D▲"})},
        {&kFloorBeam, Table({L"XTXBPJLX", L"none"}),
         Table({L"TLPJXSXZ", L"Sel▲2▲Pic_Data▲GSPC2\\t20*D\\tGBHC\\t25\\tGWZC\\t12*D\\tGSPC1\\t10*D▲"})},
        {&kFloorBeam, Table({L"ISZHMG", L"是", L"ISUNITE", L"是"}),
         Table({L"ISZHMG", L"否", L"UNITGJ", L"底筋,1,面筋,1,腰筋,1,支座负筋,1,架立筋,1,吊筋,1,"})},
        {&kSecondary, Table({L"NWMG1", L"1.2*Lae", L"WZBSH", L"15*d"}),
         Table({L"GDKGZ", L"Sel▲0▲Pic_Data▲DKMRC\\t1.2*Lae\\tGKWZC\\t15*d\\t▲", L"WZBSH", L"15*d"})},
        {&kSecondary, Table({L"XBHLEN", L"3"}), Table({L"ARCXBZHLEN", L"3"})},
    };
    for (const auto& c : cases) {
        CStringArray table = c.table;
        CompatibleLiangCalcSettingYSToSGForOpenProjAPI(*c.kind, table);
        EXPECT_EQ(table, c.converted) << U8(c.table[0]);
    }

    // The calculation variant touches less than the one for opening a project: XPJ keeps its x
    // here, whereas the other would wrap it into a Max expression. Both GSPC_1 in the one value
    // must be replaced, not just the first.
    CStringArray forCalc = Table({L"SBJLJP", L"是", L"TLPJXSXZ", L"GSPC_1▲GSPC_1", L"XPJ", L"x"});
    CompatibleLiangCalcSettingYSToSGForCalcAPI(kFloorBeam, forCalc);
    EXPECT_EQ(forCalc, Table({L"SBJLJP", L"第一个接头在跨中连接，其余按定尺长度排列", L"TLPJXSXZ", L"GSPC1▲GSPC1",
                              L"XPJ", L"x"}));
}

TEST(RebarSettings, SpanSettings)
{
    // With LEFT at 1 and RIGHT at 0, only XBPJLX_-1 is converted, from 10 to 4; XBPJLX_-2 keeps
    // its 10.
    CStringArray sides = Table({L"LEFT", L"1", L"RIGHT", L"0"});
    CStringArray settings = Table({L"XBPJLX_-1", L"10", L"XBPJLX_-2", L"10"});
    // The name decides whether a value is converted: OTHER keeps its LNI. RATIO2R_3 has two
    // occurrences and both must go, and the lower-case lni under RATIO1L_1 stays.
    CStringArray values =
        Table({L"RATIO2R_3", L"1.2*LNI+LNI", L"RATIO1L_1", L"1.2*lni", L"XRATIO1L_1", L"LNI", L"OTHER", L"LNI"});
    CompatibleLiangKuaAdvSGToYSForCalcAPI(kFloorBeam, sides, settings, values);
    EXPECT_EQ(settings, Table({L"XBPJLX_-1", L"4", L"XBPJLX_-2", L"10"}));
    EXPECT_EQ(values,
              Table({L"RATIO2R_3", L"1.2*LN+LN", L"RATIO1L_1", L"1.2*lni", L"XRATIO1L_1", L"LN", L"OTHER", L"LNI"}));
    // An index without a counterpart becomes 2.
    CStringArray seven = Table({L"XBPJLX_-1", L"7"});
    CompatibleLiangKuaAdvSGToYSForCalcAPI(kFloorBeam, sides, seven, values);
    EXPECT_EQ(seven[1], L"2");

    // Each row gives the index, what it maps to, and the values expected under GSPC1 and GSPC_1.
    // The k is a filler that must survive wherever the index does not select that name: 0 writes
    // 200 under GSPC1, 1 writes 10*D under GSPC_1.
    const struct {
        const wchar_t* index;
        const wchar_t* mapped;
        const wchar_t* gspc;
        const wchar_t* gspcUnderscore;
    } open[] = {{L"4", L"10", L"10*D", L"k"}, {L"0", L"0", L"200", L"k"}, {L"1", L"1", L"k", L"10*D"}};
    for (const auto& o : open) {
        CStringArray s = Table({L"XBPJLX", o.index, L"GSPC1", L"k", L"GSPC_1", L"k", L"ZTPJLX", L"1"});
        CStringArray v = Table({L"RATIO1L", L"LN*1.2+LNI"});
        CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kSecondary, s, v);
        EXPECT_EQ(s, Table({L"XBPJLX", o.mapped, L"GSPC1", o.gspc, L"GSPC_1", o.gspcUnderscore, L"ZTPJLX", L"0"}))
            << U8(o.index);
        // The replacement goes by text and not by word, so the LN within LNI is extended as well.
        EXPECT_EQ(v[1], L"LNI*1.2+LNII");
    }
    // Without an XBPJLX the ZTPJLX is left alone, but the ratios are converted all the same.
    CStringArray noIndex = Table({L"ZTPJLX", L"1"}), ratio = Table({L"RATIO1L", L"LN"});
    CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kRoofBeam, noIndex, ratio);
    EXPECT_EQ(noIndex[1], L"1");
    EXPECT_EQ(ratio[1], L"LNI");
    // An empty ZTPJLX counts like 0 and turns to 1.
    CStringArray blank = Table({L"XBPJLX", L"0", L"ZTPJLX", L""});
    CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kRoofBeam, blank, ratio);
    EXPECT_EQ(blank[3], L"1");
    // "ZTPJLX" turns over only beside an "XBPJLX": 1 and 0 swap, empty is 1; alone each stays.
    const struct {
        const wchar_t* value;
        const wchar_t* beside;
    } turns[] = {{L"1", L"0"}, {L"0", L"1"}, {L"", L"1"}};
    // The ratio table only fills the argument here; each call rewrites it further, and it is not
    // checked again.
    for (const auto& t : turns) {
        CStringArray with = Table({L"XBPJLX", L"0", L"ZTPJLX", t.value}), alone = Table({L"ZTPJLX", t.value});
        CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kRoofBeam, with, ratio);
        CompatibleLiangKuaAdvYSToSGForOpenProjAPI(kRoofBeam, alone, ratio);
        EXPECT_EQ(with[3], t.beside) << U8(t.value);
        EXPECT_EQ(alone[1], t.value) << U8(t.value);
    }
}

TEST(RebarSettings, TextOperations)
{
    // The text abc is no number, so the selection keeps its default, and the separators at the end
    // add no empty entries.
    const CompositeValue v = ParseCompositeValue(L"Sel▲abc▲Pic_Data▲A\\tB\\t▲");
    EXPECT_EQ(v.selection, -1);
    EXPECT_EQ(v.pairs, (std::vector<CString>{L"A", L"B"}));
    // A separator in front leaves no empty token, so Sel is still found, and the sign is read with
    // the number.
    EXPECT_EQ(ParseCompositeValue(L"▲Sel▲-3▲").selection, -3);
    EXPECT_EQ(SplitText(L"a▲▲b", L"▲"), (std::vector<CString>{L"a", L"b"}));
    auto max = ParseMaxExpression(L"MAX( 1.2*LAE , 300 )");
    ASSERT_TRUE(max);
    EXPECT_EQ(max->first, L"1.2*lae");
    EXPECT_EQ(max->second, L"300");
    EXPECT_FALSE(ParseMaxExpression(L"1.2*LAE"));
    CString text = L"1.2*LNI+LNI";
    // The count and the text are both checked, since the text alone would not show what is
    // returned.
    EXPECT_EQ(ReplaceAllText(text, L"LNI", L"LN"), 2);
    EXPECT_EQ(text, L"1.2*LN+LN");
    EXPECT_EQ(ReadLeadingNumber(L"2D"), 2);
    EXPECT_EQ(ReadLeadingNumber(L"12"), 12);
    EXPECT_EQ(ReadLeadingNumber(L"LAE"), 0);
    // Only the letters a to z are raised; digits and Chinese characters pass through.
    EXPECT_EQ(ToUpperText(L"a1b是"), L"A1B是");
}
