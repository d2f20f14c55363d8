/*
 * Checks the text files an import is made of, from the escaping of a single field up to the
 * package folder. The main test runs a list of cases, each with a fresh scene: it loads the data
 * kind, prepares the import, lets the case call its writers and compares every file in the input
 * folder byte for byte. The civil, installation and rebar writers share one prepared import and
 * one set of condition lists, so preparation has to come before any list is set or table written.
 * The kind loaded decides the code that many tables carry in their rows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "IntakeStandIns.h"
#include "os/Files.h"

using namespace intake;
using intake_test::IntakeScene;

TEST(ImportTables, EscapeAndNullRules)
{
    // The third text is the result when NullField runs before EscapeField, the form used for
    // columns where empty means null.
    struct Case {
        const wchar_t* in;
        const wchar_t* escaped;
        const wchar_t* nulled;
    } cases[] = {
        {L"a\tb", L"a\\tb", L"a\\tb"},
        {L"\\N", L"\\N", L"\\N"},
        {L"", L"", L"\\N"},
        {L"x\\y", L"x\\\\y", L"x\\\\y"},
        {L"\\t", L"\\\\t", L"\\\\t"},  // the backslash goes first, so a written "\t" stays two characters
        {L"1\r\n2", L"1\\r\\n2", L"1\\r\\n2"},
        {L"\\N\\N", L"\\\\N\\\\N", L"\\\\N\\\\N"},
        {L"混凝土 C30", L"混凝土 C30", L"混凝土 C30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeField(c.in), CString(c.escaped)) << CString(c.in).size();
        // The order matters: NullField turns empty text into \N, and EscapeField leaves a text
        // that is exactly \N alone. A longer text such as \N\N is ordinary data and has its
        // backslashes doubled.
        EXPECT_EQ(EscapeField(NullField(c.in)), CString(c.nulled));
    }
}

TEST(ImportTables, DataKindCodesAndTableNames)
{
    // The position in the array is the kind, so 4 is TJQD and 6 is TJQDSWL. Kind 0 has no code.
    const wchar_t* codes[] = {L"",        L"ZJQD",    L"ZJDE",    L"ZJXHL",   L"TJQD",   L"TJDE",
                              L"TJQDSWL", L"TJDESWL", L"GJHZSWL", L"GJJTSWL", L"GJQD",   L"GJDE",
                              L"AZQD",    L"AZDE",    L"AZHZSWL", L"AZPJSWL", L"AZCGSWL"};
    for (int kind = 0; kind <= 16; ++kind) EXPECT_EQ(GetDataKindCode(kind), CString(codes[kind])) << kind;
    // Kinds outside 0 to 16 give an empty code and are not used as an index.
    EXPECT_EQ(GetDataKindCode(-1), CString());
    EXPECT_EQ(GetDataKindCode(17), CString());
    EXPECT_EQ(AllTableNames().size(), 25u);
}

TEST(ImportTables, FactorRoundsToSixDecimalsThroughAnInteger)
{
    // Scaled by a million, 0.1234567 is 123456.7, which rounds to 123457 and is divided back.
    EXPECT_DOUBLE_EQ(RoundFactor(0.1234567), 0.123457);
    EXPECT_DOUBLE_EQ(RoundFactor(2.5), 2.5);
    // Scaled, this is 0.4 and rounds to 0, so a tiny factor vanishes; a writer that divides by it
    // needs the zero case.
    EXPECT_EQ(RoundFactor(0.0000004), 0.0);
    // Reads the number at the start and ignores what follows; text without one gives 0.
    EXPECT_DOUBLE_EQ(LeadingNumber(L"12.5m"), 12.5);
    EXPECT_EQ(LeadingNumber(L"abc"), 0.0);
}

namespace {

struct GoldenCase {
    const char* name;
    int kind;
    // Runs after the kind is loaded and the import prepared, so it can set quantities and
    // condition lists and then call the writers.
    std::function<void(IntakeScene&)> write;
    // Has to name every file the case leaves behind, because the whole map is compared.
    std::map<std::string, std::string> expected;  // table name -> UTF-8 bytes
};

StTJSwlRow Tj(const wchar_t* name, const wchar_t* spec, const wchar_t* unit, const wchar_t* qty)
{
    StTJSwlRow r;
    r.projectId = 7;
    r.name = name;
    r.spec = spec;
    r.unit = unit;
    r.quantityText = qty;
    return r;
}

// Each field gets its own short text, so a column written in the wrong place shows up in the
// expected bytes.
StAZSwlRow Az(const wchar_t* qty)
{
    StAZSwlRow r;
    r.projectId = 7;
    r.name = L"N";
    r.unit = L"U";
    r.feature = L"F";
    r.calcItem = L"C";
    r.extra3 = L"E3";
    r.extra2 = L"E2";
    r.extra1 = L"E1";
    r.quantityText = qty;
    return r;
}

// The same item goes through all user item writers, so the expected rows differ only in layout:
// the number of empty fields and whether the feature 一类土 is written.
const StUserItem kUserItem{L"abc", L"010101001", L"平整场地", L"一类土", L"m2", L"12"};

}  // namespace

// Every table from fixed inputs, byte for byte: project id 7, attribute CB, source "万科城市花园".
TEST(ImportTables, EachWriterWritesItsRowsAsGoldenBytes)
{
    const std::vector<GoldenCase> cases = {
        {"civil model",
         6,
         [](IntakeScene& s) {
             // The key is spec, name and unit joined without a separator: C30, C30混凝土 and m3.
             s.data.unitQuantities[L"C30C30混凝土m3"] = 2.5;
             s.data.unitQuantities[L"SSs"] = 0.1234567;
             s.data.unitQuantities[L"TTt"] = 0.0000004;
             // The columns after the unit are the model quantity, the entered text and their
             // quotient: 12.5 / 2.5 gives 5.00. The third row divides by the rounded factor,
             // 1000000 / 0.123457 = 8099986.23. The fourth factor rounds to 0, and the quotient is
             // then 0.00. The second row has no model quantity and an empty text, written as \N.
             EXPECT_TRUE(CTJSerialFiles::Get().WriteModelTable(
                 table::kTjModel, {Tj(L"C30混凝土", L"C30", L"m3", L"12.5"), Tj(L"a\tb", L"\\N", L"x\\y", L""),
                                   Tj(L"S", L"S", L"s", L"1000000"), Tj(L"T", L"T", L"t", L"5")}));
         },
         {{".tmp_import_tjswl_model",
           "C30混凝土\tC30\tm3\t2.500000\t12.5\t5.00\t7\tCB\tTJQDSWL\r\n"
           "a\\tb\t\\N\tx\\\\y\t0.000000\t\\N\t0.00\t7\tCB\tTJQDSWL\r\n"
           "S\tS\ts\t0.123457\t1000000\t8099986.23\t7\tCB\tTJQDSWL\r\n"
           "T\tT\tt\t0.000000\t5\t0.00\t7\tCB\tTJQDSWL\r\n"}}},
        {"civil deletions and user entries",
         7,
         [](IntakeScene&) {
             // A deletion row carries name, spec and unit but no quantity, as these identify the
             // entry.
             EXPECT_TRUE(CTJSerialFiles::Get().WriteDeletionTable(table::kTjDel, {Tj(L"砖", L"M5", L"m3", L"")}));
             // Here an empty quantity stays an empty field, unlike the model table, where it
             // becomes \N.
             EXPECT_TRUE(CTJSerialFiles::Get().WriteUserTable(
                 table::kTjUser, {Tj(L"钢板", L"8mm", L"t", L""), Tj(L"砂", L"中砂", L"m3", L"3")}));
         },
         {{".tmp_import_tjswl_del", "砖\tM5\tm3\t7\tCB\tTJDESWL\r\n"},
          {".tmp_import_tjswl_usrdata",
           "\t钢板\t8mm\tt\t\t\t\t\t\t7\tCB\tTJDESWL\r\n\t砂\t中砂\tm3\t\t\t\t\t3\t7\tCB\tTJDESWL\r\n"}}},
        {"civil conditions",
         6,
         [](IntakeScene&) {
             // Each pair of list 1 gives one row. An entry of list 3 gives one row per element of
             // its inner list, so "x" is not written; with an empty inner list its own text 全部 is
             // written instead.
             CIntakeParams::Get().SetList1({{L"A区", L"住宅"}, {L"B区", L""}});
             CIntakeParams::Get().SetList3({{L"1", L"x", {L"柱", L"梁", L"板"}}, {L"2", L"全部", {}}});
             EXPECT_TRUE(CTJSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_tj_con_r", "A区\t住宅\t7\tCB\tTJQDSWL\r\nB区\t\t7\tCB\tTJQDSWL\r\n"},
          {".tmp_import_tj_con_fc",
           "1\t柱\t7\tCB\tTJQDSWL\r\n1\t梁\t7\tCB\tTJQDSWL\r\n1\t板\t7\tCB\tTJQDSWL\r\n"
           "2\t全部\t7\tCB\tTJQDSWL\r\n"}}},
        {"civil conditions, no regions",
         6,
         [](IntakeScene&) {
             // List 1 is not set, so no region file may appear. This also relies on the regions of
             // the case before being gone from the shared parameters.
             CIntakeParams::Get().SetList3({{L"2", L"全部", {}}});
             EXPECT_TRUE(CTJSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_tj_con_fc", "2\t全部\t7\tCB\tTJQDSWL\r\n"}}},
        {"civil bill user items: 14 fields",
         4,
         [](IntakeScene&) { EXPECT_TRUE(CTJSerialFiles::Get().WriteUserItemTable(table::kTjQdUser, {kUserItem})); },
         {{".tmp_import_tjqd_usrdata", "\tabc\t\t\t\t\t万科城市花园\t010101001\t平整场地\tm2\t一类土\t12\t7\tCB\r\n"}}},
        {"civil norm user items: 13 fields",
         5,
         [](IntakeScene&) { EXPECT_TRUE(CTJSerialFiles::Get().WriteUserItemTable(table::kTjDeUser, {kUserItem})); },
         {{".tmp_import_tjde_usrdata", "\tabc\t\t\t\t\t万科城市花园\t010101001\t平整场地\tm2\t12\t7\tCB\r\n"}}},
        {"installation fittings model (15)",
         15,
         [](IntakeScene& s) {
             // For kind 15 the key is extra2, extra3, name, feature and unit, without the
             // calculation item. 3 / 1.5 gives 2.00; the row with an empty quantity gets \N and
             // 0.00.
             s.data.unitQuantities[L"E2E3NFU"] = 1.5;
             EXPECT_TRUE(CAZSerialFiles::Get().WriteModelTable(table::kAzAModel, {Az(L"3"), Az(L"")}));
         },
         {{".tmp_import_azswl_a_model",
           "7\tCB\tE2\tN\tF\tU\tE3\t1.500000\t3\t2.00\tAZPJSWL\r\n7\tCB\tE2\tN\tF\tU\tE3\t1.500000\t\\N\t0."
           "00\tAZPJSWL\r\n"}}},
        {"installation model (14)",
         14,
         [](IntakeScene& s) {
             // For kind 14 the calculation item C is part of the key, between name and feature.
             // The row shows extra1 and C but neither extra2 nor extra3, though both are in the
             // key.
             s.data.unitQuantities[L"E2E3NCFU"] = 2;
             EXPECT_TRUE(CAZSerialFiles::Get().WriteModelTable(table::kAzSsModel, {Az(L"3")}));
         },
         {{".tmp_import_azswl_ss_model", "7\tCB\tE1\tN\tC\tF\tU\t2.000000\t3\t1.50\tAZHZSWL\r\n"}}},
        {"installation conditions, two lists empty",
         14,
         [](IntakeScene&) {
             // Lists 5 and 0 go to the tables ending in _c and _f; the two lists left empty create
             // no file.
             CIntakeParams::Get().SetList5({L"给排水"});
             CIntakeParams::Get().SetList0({L"首层"});
             EXPECT_TRUE(CAZSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_az_con_c", "给排水\t7\tCB\tAZHZSWL\r\n"},
          {".tmp_import_az_con_f", "首层\t7\tCB\tAZHZSWL\r\n"}}},
        {"installation conditions, all four",
         16,
         [](IntakeScene&) {
             // With all four lists set, list 1 feeds _r, list 5 _c, list 0 _f and list 4 _s.
             CIntakeParams::Get().SetList1({{L"A区", L"施工段"}});
             CIntakeParams::Get().SetList5({L"电气"});
             CIntakeParams::Get().SetList0({L"二层"});
             CIntakeParams::Get().SetList4({L"照明"});
             EXPECT_TRUE(CAZSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_az_con_r", "A区\t施工段\t7\tCB\tAZCGSWL\r\n"},
          {".tmp_import_az_con_c", "电气\t7\tCB\tAZCGSWL\r\n"},
          {".tmp_import_az_con_f", "二层\t7\tCB\tAZCGSWL\r\n"},
          {".tmp_import_az_con_s", "照明\t7\tCB\tAZCGSWL\r\n"}}},
        {"installation user items: 15 fields",
         12,
         [](IntakeScene&) {
             EXPECT_TRUE(CAZSerialFiles::Get().WriteUserItemTable(table::kAzQdUser, {kUserItem}));
             // Writing no items succeeds and creates no file, so the expected map names only the
             // bill table.
             EXPECT_TRUE(CAZSerialFiles::Get().WriteUserItemTable(table::kAzDeUser, {}));
         },
         {{".tmp_import_azqd_usrdata",
           "\tabc\t\t\t\t\t\t万科城市花园\t010101001\t平整场地\tm2\t一类土\t12\t7\tCB\r\n"}}},
        {"installation norm user items: 15 fields too",
         13,
         [](IntakeScene&) { EXPECT_TRUE(CAZSerialFiles::Get().WriteUserItemTable(table::kAzDeUser, {kUserItem})); },
         {{".tmp_import_azde_usrdata",
           "\tabc\t\t\t\t\t\t万科城市花园\t010101001\t平整场地\tm2\t一类土\t12\t7\tCB\r\n"}}},
        {"rebar joints",
         9,
         [](IntakeScene&) {
             TavrelKVX_DA::XkbJointCell a, b;
             // Rebar cells carry their own reference value, so no unit quantity is looked up: 6 /
             // 4 gives 1.50. The tab inside id2 is escaped.
             a.id1 = L"a", a.id2 = L"b\tc", a.id3 = L"c", a.id4 = L"d", a.text = L"6", a.refCount = 4;
             // A reference count of 0 must not be divided by: the quotient is 0.00, and the empty
             // text becomes \N.
             b.id1 = L"e", b.text = L"", b.refCount = 0;
             EXPECT_TRUE(CXkbSerialFiles::Get().WriteJointTable(table::kGjJointModel, {&a, &b}));
         },
         {{".tmp_import_gjswl_joint_model",
           "7\tCB\ta\tb\\tc\tc\td\t4\t6\t1.50\tGJJTSWL\r\n7\tCB\te\t\t\t\t0\t\\N\t0.00\tGJJTSWL\r\n"}}},
        {"rebar summary",
         8,
         [](IntakeScene&) {
             TavrelKVX_DA::XkbSummaryCell a;
             // The ids are written in the order 3, 4, 2, 1, unlike the joint table, which keeps 1
             // to 4. 12.5 / 10 gives 1.25.
             a.id1 = L"1", a.id2 = L"2", a.id3 = L"3", a.id4 = L"4", a.text = L"12.5", a.refValue = 10;
             EXPECT_TRUE(CXkbSerialFiles::Get().WriteSummaryTable(table::kGjSummaryModel, {&a}));
             // An empty cell list also succeeds without leaving a file.
             EXPECT_TRUE(CXkbSerialFiles::Get().WriteJointTable(table::kGjJointModel, {}));
         },
         {{".tmp_import_gjswl_summary_model", "7\tCB\t3\t4\t2\t1\t10.000000\t12.5\t1.25\tGJHZSWL\r\n"}}},
        {"rebar conditions, no partitions",
         8,
         [](IntakeScene&) {
             // List 5 feeds the _ct table here, where the installation writer puts it in _c.
             CIntakeParams::Get().SetList5({L"F1-柱"});
             EXPECT_TRUE(CXkbSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_gj_con_ct", "F1-柱\t7\tCB\tGJHZSWL\r\n"}}},
        {"rebar conditions",
         9,
         [](IntakeScene&) {
             // List 2 holds the partitions and gives one row for each.
             CIntakeParams::Get().SetList2({L"Q1", L"Q2"});
             EXPECT_TRUE(CXkbSerialFiles::Get().WriteConditionTables());
         },
         {{".tmp_import_gj_con_r", "Q1\t7\tCB\tGJJTSWL\r\nQ2\t7\tCB\tGJJTSWL\r\n"}}},
        {"rebar bill user items: 12 fields",
         10,
         [](IntakeScene&) { EXPECT_TRUE(CXkbSerialFiles::Get().WriteUserItemTable(table::kGjQdUser, {kUserItem})); },
         {{".tmp_import_gjqd_usrdata", "\tabc\t\t\t万科城市花园\t010101001\t平整场地\tm2\t一类土\t12\t7\tCB\r\n"}}},
        {"rebar norm user items: 11 fields",
         11,
         [](IntakeScene&) { EXPECT_TRUE(CXkbSerialFiles::Get().WriteUserItemTable(table::kGjDeUser, {kUserItem})); },
         {{".tmp_import_gjde_usrdata", "\tabc\t\t\t万科城市花园\t010101001\t平整场地\tm2\t12\t7\tCB\r\n"}}},
        {"bill and norm item tables",
         4,
         [](IntakeScene& s) {
             s.data.unitQuantities[L"k1"] = 1.5;
             // The item tables are written by the base class, so any of the three writers could
             // stand here.
             CImportFileBase& w = CTJSerialFiles::Get();
             EXPECT_TRUE(w.WriteDeletedItems(table::kQddeDel, {{7, L"k1", L""}}));
             // Deletion rows put the value last, after the kind code, and leave an empty one
             // empty.
             EXPECT_TRUE(w.WriteDeletedItems(table::kQddePriceDel, {{7, L"k2", L"v"}}));
             // In the value table the value follows the key, and an empty one is written as \N.
             EXPECT_TRUE(w.WriteItemValues(table::kQddePrice, {{7, L"k1", L""}, {7, L"k2", L"45.5"}}));
             // 30 / 1.5 gives 20.00. No quantity is known for k3, so both its model quantity and
             // its quotient are 0.
             EXPECT_TRUE(w.WriteItemModel(table::kQddeModel, {{7, L"k1", L"30"}, {7, L"k3", L""}}));
             // An empty second write to the same table must leave the rows already written as they
             // are.
             EXPECT_TRUE(w.WriteItemModel(table::kQddeModel, {}));
         },
         {{".tmp_import_qdde_del", "k1\t7\tCB\tTJQD\t\r\n"},
          {".tmp_import_qddeprice_del", "k2\t7\tCB\tTJQD\tv\r\n"},
          {".tmp_import_qddeprice", "k1\t\\N\t7\tCB\tTJQD\r\nk2\t45.5\t7\tCB\tTJQD\r\n"},
          {".tmp_import_qdde_model",
           "k1\t1.500000\t30\t20.00\t7\tCB\tTJQD\r\nk3\t0.000000\t\\N\t0.00\t7\tCB\tTJQD\r\n"}}},
    };
    std::set<std::string> covered;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeScene scene;
        scene.data.kind = c.kind;
        // The manager has to hold the new kind before anything is written, since the rows take
        // their code from it.
        CImportDataMng::Get().Load();
        // Every writer shares the base's PrepareImport; the one asked first prepares the import.
        CTJSerialFiles::Get().PrepareImport();
        CAZSerialFiles::Get().PrepareImport();
        CXkbSerialFiles::Get().PrepareImport();
        c.write(scene);
        // Comparing the full map also fails on a file that nobody expected.
        EXPECT_EQ(scene.Tables(), c.expected);
        for (const auto& [name, bytes] : c.expected) covered.insert(name);
    }
    // Equals the size of AllTableNames(), so the cases together write each table at least once. A
    // new table needs a case here, and both counts have to be raised.
    EXPECT_EQ(covered.size(), 25u);
}

TEST(ImportPackage, FileNamesAreAGuidFollowedByTheTableName)
{
    IntakeScene scene;
    scene.data.kind = 6;
    CImportDataMng::Get().Load();
    CTJSerialFiles& w = CTJSerialFiles::Get();
    w.PrepareImport();
    ASSERT_TRUE(w.WriteDeletionTable(table::kTjDel, {Tj(L"砖", L"M5", L"m3", L"")}));
    ASSERT_EQ(w.WrittenTables().size(), 1u);
    const CString guid = w.WrittenTables()[0].first;
    // The GUID is bare hex without braces or hyphens. IntakeScene::Tables() cuts exactly 32
    // characters, so another length would break its table names.
    ASSERT_EQ(guid.size(), 32u);
    for (wchar_t ch : guid) EXPECT_TRUE(std::iswxdigit(ch));
    EXPECT_TRUE(std::filesystem::exists(scene.InputFolder() / os::text::ToUtf8(guid + table::kTjDel)));

    // The next import starts from an empty work folder, its package gone too.
    CString package;
    // Fills in the path of the package, which is kept to check that the next preparation removes
    // the file.
    ASSERT_TRUE(CIntakeFolder::Get().ZipInput(package));
    ASSERT_TRUE(os::PathExists(package));
    w.PrepareImport();
    EXPECT_FALSE(os::PathExists(package));
    EXPECT_TRUE(scene.Tables().empty());
    // The record of written tables is cleared with the folder; otherwise it would name files that
    // no longer exist.
    EXPECT_TRUE(w.WrittenTables().empty());
}
