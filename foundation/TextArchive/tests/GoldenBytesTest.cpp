// The worked examples of the record layouts, byte for byte, and each read back.

#include <gtest/gtest.h>

#include <sstream>

#include "PrepAZ/AZ_V8.h"
#include "TestRecords.h"

using namespace testrec;
using TextArchive::LoadFromText;
using TextArchive::LoadFromWideText;
using TextArchive::SaveToText;
using TextArchive::SaveToWideText;

namespace objs {
struct Leaf {
    int a = 0;
    template <class A>
    void serialize(A& ar, const unsigned int)
    {
        ar& a;
    }
};
// Hands its class version on as a value.
struct Versioned {
    int a = 0;
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        unsigned int v = version;
        ar& a& v;
    }
};
// Saved through a pointer too, so tracked wherever it stands.
struct Pointed {
    int a = 0;
    template <class A>
    void serialize(A& ar, const unsigned int)
    {
        ar& a;
    }
};
struct Tree {
    Leaf first;
    std::vector<Leaf> leaves;
    std::map<int, Versioned> byId;
    Versioned last;
    Pointed p1;
    std::vector<Pointed> ps;
    Pointed* ref = nullptr;
    Pointed* fresh = nullptr;
    Pointed p2;
    template <class A>
    void serialize(A& ar, const unsigned int)
    {
        ar& first& leaves& byId& last& p1& ps& ref& fresh& p2;
    }
};
}  // namespace objs
BOOST_CLASS_VERSION(objs::Versioned, 3)

namespace {

TEST(GoldenBytes, ObjectsAfterTheirClassPreambleAreBoostsOwn)
{
    // An object whose class's preamble is out is written without Boost's look-up of its class: the
    // bytes stay Boost's, class versions included, and a tracked class keeps its object ids and
    // references.
    objs::Pointed heap{9};
    objs::Tree t;
    t.first.a = 1;
    t.leaves = {{2}, {-3}, {4}};
    t.byId = {{5, {6}}, {7, {8}}};
    t.last.a = 10;
    t.p1.a = 11;
    t.ps = {{12}, {13}};
    t.ref = &t.p1;
    t.fresh = &heap;
    t.p2.a = 14;
    std::ostringstream ours, boosts;
    {
        TextArchive::TextOArchive oa(ours, boost::archive::no_header);
        oa << t << t;
    }
    {
        boost::archive::text_oarchive oa(boosts, boost::archive::no_header);
        oa << t << t;
    }
    EXPECT_EQ(ours.str(), boosts.str());
}

// The archive the record's text comes from as a stream with the code page facet in it writes, with
// the line feed of its close.
template <class Record>
std::string WrittenWithCodePageFacet(const Record& record)
{
    std::ostringstream os;
    {
        TextArchive::TextOArchive oa(os);
        oa << record;
    }
    return os.str();
}

// A record's text is written without the code page facet in the stream: the bytes are those the
// stream with the facet gets, Chinese texts, numbers and raw bytes of every kind included.
TEST(GoldenBytes, TextsAreTheBytesOfAStreamWithTheCodePageFacet)
{
    const CommEnv envelopes[] = {
        {L"Ret_ProcStatus", std::string("\0"
                                        "22 serialization::archive 9 0 0 7 ",
                                        35)},
        {L"[发送消息]--成功", "\xD6\xD0\xCE\xC4 \x80\xFF\n\r\t"},
        {L"", ""},
        {CString(L"\U0001F600\u20AC½ ㎡"), std::string(3000, '\xB9')},
    };
    for (const CommEnv& env : envelopes) {
        SCOPED_TRACE(env.strContent.size());
        EXPECT_EQ(SaveToText(env) + "\n", WrittenWithCodePageFacet(env));
    }
    ProjStruct project;
    project.ProjName = L"土建工程 1#楼";
    project.ProjMark = L"钢筋 Φ12@200";
    for (const double price : {0.0, 0.1, -1e20, 3000.5, 1e-5}) {
        project.ProjPrice = price;
        SCOPED_TRACE(price);
        EXPECT_EQ(SaveToText(project) + "\n", WrittenWithCodePageFacet(project));
    }
}

TEST(GoldenBytes, TransferRecordWithDigest)
{
    StULProject p;
    p.ProxyID = 12;
    p.MD5 = L"0123456789abcdef0123456789ABCDEF";
    std::string text;
    ASSERT_TRUE(SaveToText(p, text));
    EXPECT_EQ(text, kHeader + " 0 0 12 0 0 32 " + U16(p.MD5));
    EXPECT_EQ(text.size(), 27u + 15u + 64u);

    StULProject back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back, p);
}

TEST(GoldenBytes, WideStringIsCountSpaceAndUtf16LeBytes)
{
    StULProject p;
    p.MD5 = L"ab";
    const std::string text = SaveToText(p);
    EXPECT_EQ(text, kHeader + " 0 0 0 0 0 2 " + std::string("\x61\x00\x62\x00", 4));
}

TEST(GoldenBytes, StopEnvelopeIs49Bytes)
{
    CommEnv env;
    env.strType = L"Stop";
    const std::string text = SaveToText(env);
    EXPECT_EQ(text, kHeader + " 0 0 0 0 4 " + std::string("S\0t\0o\0p\0", 8) + " 0 ");
    EXPECT_EQ(text.size(), 49u);

    CommEnv back;
    back.strContent = "stale";
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back, env);
}

TEST(GoldenBytes, FloorWithOneRegionIs69Bytes)
{
    FlrPR floor;
    floor.m_mapPR[L"R"].m_setEntity.insert(L"7");
    const std::string text = SaveToText(floor);
    const std::string R("R\0", 2), seven("7\0", 2);
    EXPECT_EQ(text, kHeader + " 0 0 0 0 1 0 0 0 0 0 1 " + R + " 0 0 0 0 1 0 1 " + seven);
    EXPECT_EQ(text.size(), 69u);

    FlrPR back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back, floor);
}

TEST(GoldenBytes, FloorTextOrdersByUtf16Units)
{
    FlrPR floor;
    floor.m_mapPR[L"a"].m_setEntity = {L"9", L"10"};
    floor.m_mapPR[L"B"].m_setEntity = {L"一"};
    const std::string text = SaveToText(floor);
    const std::string expected = kHeader + " 0 0 0 0 2 0 0 0 0 0 1 " + U16(L"B") + " 0 0 0 0 1 0 1 " + U16(L"一") +
                                 " 1 " + U16(L"a") + " 2 0 2 " + U16(L"10") + " 1 " + U16(L"9");
    EXPECT_EQ(text, expected);
}

struct DoubleCase {
    double value;
    const char* token;
};

TEST(GoldenBytes, DoublesInThePlatformForm)
{
    const DoubleCase cases[] = {
        {2.0, "2"},
        {0.1, "0.10000000000000001"},
        {1e-5, "1.0000000000000001e-005"},
        {1e20, "1e+020"},
        {-1000000000.0, "-1000000000"},
        {2147483647.0, "2147483647"},
        {3000.5, "3000.5"},
        {0.0, "0"},
    };
    for (const DoubleCase& c : cases) {
        Numbers n;
        n.i = -7;
        n.b = true;
        n.d = c.value;
        const std::string text = SaveToText(n);
        EXPECT_EQ(text, kHeader + " 0 0 -7 1 " + c.token);
        Numbers back;
        ASSERT_TRUE(LoadFromText(text, back)) << c.token;
        EXPECT_EQ(back.i, -7);
        EXPECT_TRUE(back.b);
        EXPECT_EQ(back.d, c.value) << c.token;
    }
}

TEST(GoldenBytes, StringsAreRawUnitsTakenByCount)
{
    // Units whose bytes are a space, a line feed or NUL; a character beyond the basic plane counts two.
    StULProject p;
    p.MD5 = L"\u4E0A \n\u2000\U0001F600";
    const std::string text = SaveToText(p);
    EXPECT_EQ(text, kHeader + " 0 0 0 0 0 6 " + U16(p.MD5));
    StULProject back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.MD5, p.MD5);

    // A text ends at its first NUL.
    StULProject nul;
    nul.MD5 = CString(std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(SaveToText(nul), kHeader + " 0 0 0 0 0 2 " + U16(L"ab"));
}

TEST(GoldenBytes, LongStringsAreWrittenWholeFromTheirPieces)
{
    // Tables run to millions of characters and are written piece by piece: characters beyond the
    // basic plane on both sides of a piece's end still count two units each.
    std::wstring text(40000, L'\u4E0A');
    text[16383] = L'\U0001F600';
    text[16384] = L'\U0001F601';
    text[39999] = L'x';
    StULProject p;
    p.MD5 = text;
    EXPECT_EQ(SaveToText(p), kHeader + " 0 0 0 0 0 40002 " + U16(text));
}

TEST(GoldenBytes, LaterTextsAreWrittenAsTheFirst)
{
    // An archive's first text goes Boost's way (its class preamble); every later one is written
    // straight, in the same form: its count of units, a space and the units, cut at a NUL, long
    // ones from their pieces.
    std::wstring longText(40000, L'\u4E0A');
    longText[16383] = L'\U0001F600';
    longText[16384] = L'\U0001F601';
    std::wstring longCut = longText;
    longCut[20000] = L'\0';
    struct Case {
        const char* what;
        std::wstring text, written;
        size_t units;
    };
    const Case cases[] = {
        {"empty", L"", L"", 0},
        {"plain", L"ab", L"ab", 2},
        {"cut at a NUL", std::wstring(L"ab\0cd", 5), L"ab", 2},
        {"cut at a NUL first", std::wstring(L"\0ab", 3), L"", 0},
        {"cut at a NUL, a digit fewer", std::wstring(L"abcdefghi\0", 10), L"abcdefghi", 9},
        {"cut at a NUL after a character beyond the basic plane", std::wstring(L"\U0001F600a\0b", 4), L"\U0001F600a",
         3},
        {"longer than a piece, cut at a NUL beyond it", longCut, longText.substr(0, 20000), 20002},
        {"beyond the basic plane", L"\U0001F600x", L"\U0001F600x", 3},
        {"longer than a piece", longText, longText, 40002},
    };
    ProjStruct first;
    first.ProjName = L"n";
    // The second text empty: its count "0" and a space, then the next number's space.
    const std::string base = SaveToText(first);
    const size_t at = base.find(U16(L"n")) + 3;
    ASSERT_EQ(base.compare(at, 3, "0  "), 0) << base;
    for (const Case& c : cases) {
        ProjStruct p = first;
        p.ProjMark = CString(c.text);
        const std::string text = SaveToText(p);
        EXPECT_EQ(text, base.substr(0, at) + std::to_string(c.units) + " " + U16(c.written) + base.substr(at + 2))
            << c.what;
        ProjStruct back;
        ASSERT_TRUE(LoadFromText(text, back)) << c.what;
        EXPECT_EQ(back.ProjMark, CString(c.written)) << c.what;
    }
}

TEST(GoldenBytes, EmptyStringsKeepTheirPreambleAndTwoSpaces)
{
    CommEnv env;
    EXPECT_EQ(SaveToText(env), kHeader + " 0 0 0 0 0  0 ");
}

TEST(GoldenBytes, EmptyPublicDataIs122BytesAsAFile)
{
    const std::string file = AZ_V8::FileText(AZ_V8::PublicData());
    std::string expected = kHeader + " 0 0" + " 0 0" + " 0 " + " 0  0  0 " + " 0 0";
    for (int i = 0; i < 8; ++i) expected += " 0 ";
    expected += " 0 0 0 0 0 0 0 0";  // the two empty sets, each with its own class preamble
    expected += " 0 0 0  0 0 0 0";   // system dimension: preamble, check code, empty set
    expected += " 0 0 0  0 0 0 0";   // region dimension
    expected += "\n";
    // Written by hand above; the layout counts the same pieces.
    EXPECT_EQ(file.size(), 122u);
    EXPECT_EQ(file, expected);

    AZ_V8::PublicData back;
    EXPECT_TRUE(LoadFromText(file, back));
}

TEST(GoldenBytes, EmptyBlockFileIs163Bytes)
{
    const std::string file = SaveToText(BlockData()) + "\n";
    std::string expected = kHeader + " 0 0";
    for (int i = 0; i < 8; ++i) expected += " 0 0 0 0";  // eight empty containers
    expected += " 0 0 0 0";                              // block identity, then the text class
    for (int i = 0; i < 10; ++i) expected += " 0 ";
    expected += " 0 0 0 0";       // the empty axis map
    expected += " 0 0 0  0  0 ";  // floor: preamble, three texts
    expected += " 0 0 0 0\n";     // the empty floor set
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 163u);

    BlockData block;
    block.vecSysVar.push_back({L"H", 0.1});
    block.vecSysVar.push_back({L"N", 2.0});
    const std::string text = SaveToText(block);
    // three empty vectors, then the variables: class, count, item version, record class, text class
    const std::string start = kHeader + " 0 0" + " 0 0 0 0 0 0 0 0 0 0 0 0" + " 0 0 2 0 0 0 0 0 1 " + U16(L"H") +
                              " 0.10000000000000001 1 " + U16(L"N") + " 2 ";
    EXPECT_EQ(text.substr(0, start.size()), start);
    BlockData back;
    ASSERT_TRUE(LoadFromText(text, back));
    ASSERT_EQ(back.vecSysVar.size(), 2u);
    EXPECT_EQ(back.vecSysVar[0].value, 0.1);
    EXPECT_EQ(back.vecSysVar[1].name, L"N");
}

TEST(GoldenBytes, PointerListsUseClassIdsAndObjectIds)
{
    BlockOutput out;
    out.projectId = 7;
    out.projectKey = L"K";
    out.checkCodes[L"block"] = L"x";
    out.tables.push_back(new ImportTableData{L"t", L"r"});
    out.tables.push_back(new ImportTableData{L"u", L""});
    out.serialFiles.push_back(new SerialFileData{L"rhdata", "ab"});
    const std::string text = SaveToText(out);
    const std::string expected = kHeader + " 0 0 7 0 0 1 " + U16(L"K") + " 0  0  0 0 1 0 0 0 5 " + U16(L"block") +
                                 " 1 " + U16(L"x") + " 0 0 2 0 5 1 0\n0 1 " + U16(L"t") + " 1 " + U16(L"r") +
                                 " 5\n1 1 " + U16(L"u") + " 0  0 0 1 0 7 1 0\n2 6 " + U16(L"rhdata") + " 2 ab";
    EXPECT_EQ(text, expected);

    BlockOutput back;
    ASSERT_TRUE(LoadFromText(text, back));
    ASSERT_EQ(back.tables.size(), 2u);
    EXPECT_EQ(back.tables[1]->name, L"u");
    ASSERT_EQ(back.serialFiles.size(), 1u);
    EXPECT_EQ(back.serialFiles[0]->content, "ab");
}

TEST(GoldenBytes, SharedPointersCarryVersionOneAndObjectIds)
{
    SharedHolder h;
    h.list.push_back(std::make_shared<SharedQty>(SharedQty{L"a", 5}));
    h.list.push_back(std::make_shared<SharedQty>(SharedQty{L"b", -1}));
    h.byName[L"k"] = std::make_shared<SharedQty>(SharedQty{L"c", 2});
    const std::string text = SaveToText(h);
    // classes: holder 0, list 1, shared pointer 2, record 3, text 4, map 5, pair 6; the list's item
    // version is the shared pointer's class version; a line feed before each object id
    const std::string expected = kHeader + " 0 0" + " 0 0 2 1" + " 0 1 3 1 0\n0 0 0 1 " + U16(L"a") + " 5" +
                                 " 3\n1 1 " + U16(L"b") + " -1" + " 0 0 1 0" + " 0 0 1 " + U16(L"k") + " 3\n2 1 " +
                                 U16(L"c") + " 2";
    EXPECT_EQ(text, expected);

    SharedHolder back;
    ASSERT_TRUE(LoadFromText(text, back));
    ASSERT_EQ(back.list.size(), 2u);
    EXPECT_EQ(back.list[1]->text, L"b");
    EXPECT_EQ(back.list[1]->n, -1);
    ASSERT_EQ(back.byName.count(L"k"), 1u);
    EXPECT_EQ(back.byName[L"k"]->n, 2);

    // An empty list of shared pointers: the container's preamble, count 0 and item version 1.
    EXPECT_EQ(SaveToText(SharedHolder{}), kHeader + " 0 0 0 0 0 1 0 0 0 0");
}

// The last-report file: the wide archive written whole as UTF-16LE.
TEST(GoldenBytes, EmptyLastReport)
{
    ReportData r;
    r.analyseType = 0;
    r.reportType = 3;
    std::string file;
    ASSERT_TRUE(SaveToWideText(r, file));
    EXPECT_EQ(file, U16(L"22 serialization::archive 9 0 1 0 3 0 0 0 0 0  0  0 0 0 1 0 0 0 0 0 0 0 0\n"));

    ReportData back;
    back.title = L"old";
    ASSERT_TRUE(LoadFromWideText(file, back));
    EXPECT_EQ(back, r);
}

TEST(GoldenBytes, RebarJointLastReport)
{
    ReportData r;
    r.analyseType = 8;
    r.reportType = 1;
    r.reportSingle = 1;
    r.title = L"A";
    SteelJointSummary s;
    s.HSort = 1;
    s.JointCnt = 12;
    s.VSort = 2;
    s.Floor = L"F1";
    s.JointType = L"J";
    s.Project = L"P";
    s.Type = L"B";
    r.SteelJointSummaryData.push_back(s);
    r.rebarWidth = static_cast<int>(1.8);
    std::string file;
    ASSERT_TRUE(SaveToWideText(r, file));
    EXPECT_EQ(file, U16(L"22 serialization::archive 9 0 1 8 1 0 1 0 0 1 A 0  0 0 1 0 0 0 1 12 2 2 F1 1 J 1 P 1 B "
                        L"0 0 0 0 1\n"));

    ReportData back;
    ASSERT_TRUE(LoadFromWideText(file, back));
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.rebarWidth, 1);
}

TEST(GoldenBytes, WideTextKeepsRawUnitsAndSurrogatePairs)
{
    ReportData r;
    r.title = L"a b\n中\U0001F600";
    std::string file;
    ASSERT_TRUE(SaveToWideText(r, file));
    EXPECT_NE(file.find(U16(L" 7 a b\n中\U0001F600 0 ")), std::string::npos);
    ReportData back;
    ASSERT_TRUE(LoadFromWideText(file, back));
    EXPECT_EQ(back.title, r.title);
}

}  // namespace
