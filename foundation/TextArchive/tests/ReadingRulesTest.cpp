// What the readers accept beyond the exact form, and what they refuse.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TestRecords.h"

using namespace testrec;
using TextArchive::ArchiveError;
using TextArchive::LoadFromText;
using TextArchive::LoadFromWideText;

namespace {

std::string Digest() { return kHeader + " 0 0 12 0 0 2 " + U16(L"ab"); }

struct Malformed {
    const char* what;
    std::string text;
    const char* message;
};

TEST(ReadingRules, MalformedInputIsAFailedLoadWithItsReason)
{
    const std::string digest = Digest();
    const Malformed cases[] = {
        {"empty", "", "empty archive text"},
        {"header cut short", "22 serial", "input stream error"},
        {"no record after the header", kHeader, "input stream error"},
        {"truncated in a string", digest.substr(0, digest.size() - 1), "input stream error"},
        {"no bytes after the count", kHeader + " 0 0 12 0 0 2", "input stream error"},
        {"wrong signature", "22 serialization::archivX 9 0 0 12 0 0 0 ", "invalid signature"},
        {"other signature length", "21 serialization::archiv 9 0 0 12 0 0 0 ", "invalid signature"},
        {"version 10", "22 serialization::archive 10 0 0 12 0 0 0 ", "unsupported version"},
        {"count past the end", kHeader + " 0 0 12 0 0 3 " + U16(L"ab"), "input stream error"},
        {"huge count", kHeader + " 0 0 12 0 0 18446744073709551615 ab", "input stream error"},
        {"negative count", kHeader + " 0 0 12 0 0 -1 ab", "input stream error"},
        {"non-digit count", kHeader + " 0 0 12 0 0 x2 " + U16(L"ab"), "input stream error"},
        {"non-digit int", kHeader + " 0 0 1x2 0 0 0 ", "input stream error"},
        {"signature count past the end", "99999 serialization::archive 9", "input stream error"},
    };
    for (const Malformed& c : cases) {
        StULProject p;
        ArchiveError error;
        EXPECT_FALSE(LoadFromText(c.text, p, &error)) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
    }
}

TEST(ReadingRules, MalformedNumbersAndCollections)
{
    const Malformed cases[] = {
        {"double word", kHeader + " 0 0 1 1 abc", "input stream error"},
        {"double of another runtime", kHeader + " 0 0 1 1 1.#INF", "input stream error"},
        {"double out of range", kHeader + " 0 0 1 1 1e999", "input stream error"},
        {"bool 2", kHeader + " 0 0 1 2 0", "input stream error"},
    };
    for (const Malformed& c : cases) {
        Numbers n;
        ArchiveError error;
        EXPECT_FALSE(LoadFromText(c.text, n, &error)) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
    }

    // A collection count larger than the text fails before anything is made for it.
    FlrPR floor;
    ArchiveError error;
    EXPECT_FALSE(LoadFromText(kHeader + " 0 0 0 0 4000000000000 0 0 0", floor, &error));
    EXPECT_EQ(error.message, "input stream error");
}

TEST(ReadingRules, PointersMustBeNewObjectsOfTheirClass)
{
    // The second table claims object 0 again: it would be owned twice.
    BlockOutput written;
    written.tables.push_back(new ImportTableData{L"t", L""});
    written.tables.push_back(new ImportTableData{L"u", L""});
    std::string text = TextArchive::SaveToText(written);
    const std::size_t second = text.find("\n1 ");
    ASSERT_NE(second, std::string::npos);
    text[second + 1] = '0';
    BlockOutput out;
    ArchiveError error;
    EXPECT_FALSE(LoadFromText(text, out, &error));
    EXPECT_EQ(error.message, "pointer conflict");

    // A pointer's class id must be its class's (4 here): another class's or an unknown one is refused.
    const std::size_t classId = text.find(" 4 1 0\n");
    ASSERT_NE(classId, std::string::npos);
    for (const char* other : {" 1", " 801", " 5"}) {
        std::string bad = text;
        bad.replace(classId, 2, other);
        BlockOutput refused;
        EXPECT_FALSE(LoadFromText(bad, refused, &error)) << other;
        EXPECT_EQ(error.message, "unregistered class") << other;
    }
}

TEST(ReadingRules, SharedPointersToOneObjectAreRefused)
{
    // Two shared pointers to one record are written as class and object id alone the second time;
    // the reader takes every object once.
    SharedHolder h;
    h.list.push_back(std::make_shared<SharedQty>(SharedQty{L"a", 1}));
    h.list.push_back(h.list[0]);
    const std::string text = TextArchive::SaveToText(h);
    const std::string again = " 3 0 0 0 0 0";  // class id and object id 0, then the empty map
    ASSERT_EQ(text.substr(text.size() - again.size()), again) << text;
    SharedHolder back;
    ArchiveError error;
    EXPECT_FALSE(LoadFromText(text, back, &error));
    EXPECT_EQ(error.message, "pointer conflict");
}

TEST(ReadingRules, AcceptsWhatTheFormLeavesOpen)
{
    // White space of any kind before numbers; any byte as the separator after a count.
    StULProject p;
    ASSERT_TRUE(LoadFromText("22 serialization::archive\r\n 9\t0  0 \n-12 0 0 2X" + U16(L"ab") + "\n", p));
    EXPECT_EQ(p.ProxyID, -12);
    EXPECT_EQ(p.MD5, L"ab");

    // Older library versions; a class version that is not 0 reaches the record's code.
    StULProject old;
    ASSERT_TRUE(LoadFromText("22 serialization::archive 4 0 3 5 0 0 0 ", old));
    EXPECT_EQ(old.ProxyID, 5);

    // Doubles in the forms other writers give them.
    const Malformed doubles[] = {
        {"", kHeader + " 0 0 1 1 1e-05", ""},
        {"", kHeader + " 0 0 1 1 +2.5", ""},
        {"", kHeader + " 0 0 1 1 inf", ""},
    };
    for (const Malformed& c : doubles) {
        Numbers n;
        EXPECT_TRUE(LoadFromText(c.text, n)) << c.text;
    }

    // A stored code unit NUL ends the text.
    StULProject nul;
    ASSERT_TRUE(LoadFromText(kHeader + " 0 0 1 0 0 3 " + U16(std::wstring(L"a\0b", 3)), nul));
    EXPECT_EQ(nul.MD5, L"a");
}

TEST(ReadingRules, LibraryVersion3HasNoItemVersions)
{
    FlrPR floor;
    const std::string text =
        "22 serialization::archive 3 0 0 0 0 1 0 0 0 0 1 " + U16(L"R") + " 0 0 0 0 1 1 " + U16(L"7");
    ASSERT_TRUE(LoadFromText(text, floor));
    EXPECT_EQ(floor.m_mapPR.at(L"R").m_setEntity.count(L"7"), 1u);
}

TEST(ReadingRules, RepeatedKeysKeepTheFirst)
{
    FlrPR floor;
    const std::string text = kHeader + " 0 0 0 0 2 0 0 0 0 0 1 " + U16(L"R") + " 0 0 0 0 1 0 1 " + U16(L"7") + " 1 " +
                             U16(L"R") + " 1 0 1 " + U16(L"8");
    ASSERT_TRUE(LoadFromText(text, floor));
    ASSERT_EQ(floor.m_mapPR.size(), 1u);
    EXPECT_EQ(floor.m_mapPR.at(L"R").m_setEntity, std::set<CString>{L"7"});
}

TEST(ReadingRules, WideTextRefusals)
{
    ReportData r;
    ArchiveError error;
    EXPECT_FALSE(LoadFromWideText("", r, &error));
    EXPECT_FALSE(LoadFromWideText(U16(L"22 serialization::archive 9 0 1") + "x", r, &error));  // odd byte count
    EXPECT_FALSE(LoadFromWideText(U16(L"22 serialization::archivX 9 0 1 0 3 0 0 0 0 0  0  0 0 0 1 0 0 0 0 0 0 0 0\n"),
                                  r, &error));
    EXPECT_EQ(error.message, "invalid signature");
    EXPECT_FALSE(LoadFromWideText(U16(L"22 serialization::archive 10 0 1 0 3 0 0 0 0 0  0  0 0 0 1 0 0 0 0 0 0 0 0\n"),
                                  r, &error));
    EXPECT_EQ(error.message, "unsupported version");
    EXPECT_FALSE(LoadFromWideText(U16(L"22 serialization::archive 9 0 1 0 3 0 0 0 0 9 ab"), r, &error));
    EXPECT_EQ(error.message, "input stream error");
}

TEST(ReadingRules, ErrorsWithoutAHolderGoToStandardOutput)
{
    StULProject p;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadFromText("22 serialization::archive 10 0 0 1 0 0 0 ", p));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "4\nunsupported version\n");
}

TEST(ReadingRules, FileStreamsCloseWithOneLineFeed)
{
    // Written on a stream and closed, as block files are.
    std::ostringstream os;
    {
        TextArchive::TextOArchive oa(os);
        const StULProject p{3, L""};
        oa << p;
    }
    EXPECT_EQ(os.str(), kHeader + " 0 0 3 0 0 0 \n");
    std::istringstream is(os.str());
    TextArchive::TextIArchive ia(is);
    StULProject back;
    ia >> back;
    EXPECT_EQ(back.ProxyID, 3);
}

TEST(ReadingRules, LargeCollectionsFromAFile)
{
    // Large counts are checked against what is left of the stream; on a file that must not lose the
    // read position.
    FlrPR floor;
    for (int i = 0; i < 2000; ++i)
        floor.m_mapPR[CString::Formatted(L"区%d", i)].m_setEntity.insert(CString::Formatted(L"%d", i));
    const std::string path = testing::TempDir() + "TextArchiveLarge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << TextArchive::SaveToText(floor) << '\n';
    }
    FlrPR back;
    {
        std::ifstream in(path, std::ios::binary);
        TextArchive::TextIArchive ia(in);
        ia >> back;
    }
    std::remove(path.c_str());
    EXPECT_EQ(back, floor);
}

// Writes a number, then fails as a full disk would.
struct FailsHalfway {
    template <class A>
    void serialize(A& ar, unsigned)
    {
        int n = 5;
        ar& n;
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error));
    }
};

TEST(ReadingRules, SavingReplacesTheTextOnlyWhenItSucceeds)
{
    StULProject p;
    p.MD5 = L"ab";
    std::string text = "an older text";
    text.reserve(4096);
    ASSERT_TRUE(TextArchive::SaveToText(p, text));
    EXPECT_EQ(text, kHeader + " 0 0 0 0 0 2 " + U16(L"ab"));

    text = "kept";
    ArchiveError error;
    EXPECT_FALSE(TextArchive::SaveToText(FailsHalfway(), text, &error));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(error.code, boost::archive::archive_exception::output_stream_error);
}

TEST(ReadingRules, TokensWrittenInPlaceAreTheStreamsBytes)
{
    // SaveToText's buffer takes numbers and texts in place while they fit; any other stream takes
    // them the stream's way. Texts of every length about the buffer's 4 KB and the in-place limit,
    // one beyond a piece of 16,384 characters, characters beyond U+FFFF, a text cut at a NUL, and
    // doubles both ways.
    BlockData b;
    for (int n = 0; n < 1400; n += 7)
        b.vecQTXM.push_back({CString(static_cast<wchar_t>(n % 2 ? 0x4E00 + n : 0x1F600), n)});
    b.vecQTXM.push_back({CString(L'x', 20000)});
    b.vecQTXM.push_back({CString(std::wstring(L"cut\0here", 8))});
    for (double v : {0.0, -0.0, 0.1, 123.456, -2.5, 1e-5, 1e20, 5e-324, 9007199254740993.0, 3000.5})
        b.vecSysVar.push_back({L"v", v});
    b.stBlockInfo.texts[3] = L"end";
    std::ostringstream os;
    {
        TextArchive::TextOArchive oa(os);
        oa << b;
    }
    EXPECT_EQ(TextArchive::FileText(b), os.str());
}

TEST(ReadingRules, AFailedStreamIsAnOutputStreamError)
{
    // What a full disk gives a block file writer.
    std::ostringstream os;
    TextArchive::TextOArchive oa(os);
    os.setstate(std::ios::badbit);
    Numbers n;
    n.d = 0.5;
    try {
        oa << n;
        FAIL() << "no error";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::output_stream_error);
        EXPECT_STREQ(e.what(), "output stream error");
    }
}

}  // namespace
