/*
 * Checks the decoder against texts written by the production side: records are filled, saved with
 * TextArchive and read back through DecodeOutput. UnescapeField and SplitTable are also called
 * directly for edge cases, and the last test feeds in texts that must be refused.
 */
#include <gtest/gtest.h>

#include "BlockOutputTestKit/OutputDecoder.h"

using namespace BlockOutputTestKit;

namespace {

TEST(OutputDecoder, TablesComeBackAsUnescapedColumns)
{
    BlockOutput out;
    out.projectId = 5;
    out.blockKey1 = L"1,2";
    out.blockKey2 = L"Other";
    out.checkCodes[L"block"] = L"c";
    CString rows;
    // Holds a real TAB, an empty column and a literal backslash followed by t; after decoding, the
    // first and last must still differ.
    BlockText::AppendRow(rows, {L"a\tb", L"", L"c\\t"}, true);
    // The CR LF inside this column is escaped by AppendRow, so it does not end the row.
    BlockText::AppendRow(rows, {L"x\r\ny"}, true);
    out.tables.push_back(new ImportTableData{L"tjqd_model", rows});
    out.tables.push_back(new ImportTableData{L"floordim", L"1\t2\r\n"});
    out.serialFiles.push_back(new SerialFileData{L"rhdata", "bytes"});
    std::string text;
    ASSERT_TRUE(TextArchive::SaveToText(out, text));

    DecodedOutput decoded;
    ASSERT_TRUE(DecodeOutput(text, decoded));
    EXPECT_EQ(decoded.projectId, 5);
    EXPECT_EQ(decoded.blockKey2, L"Other");
    EXPECT_EQ(decoded.checkCodes.at(L"block"), L"c");
    ASSERT_EQ(decoded.tables.size(), 2u);
    EXPECT_EQ(decoded.Rows(L"tjqd_model"), (std::vector<Row>{{L"a\tb", L"", L"c\\t"}, {L"x\r\ny"}}));
    EXPECT_EQ(decoded.Rows(L"floordim"), (std::vector<Row>{{L"1", L"2"}}));
    EXPECT_EQ(decoded.Find(L"nograph_tj"), nullptr);
    EXPECT_EQ(decoded.serialFiles.at(L"rhdata"), "bytes");
}

TEST(OutputDecoder, Unescape)
{
    const struct {
        std::wstring in, out;
    } cases[] = {{L"\\\\t", L"\\t"}, {L"\\t", L"\t"},      {L"\\n\\r", L"\n\r"},
                 {L"\\x", L"\\x"},   {L"end\\", L"end\\"}, {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(UnescapeField(c.in), c.out) << CString(c.in);
    // Without unescaping, the backslash and t stay two characters, and only the real TAB splits
    // the row.
    EXPECT_EQ(SplitTable(L"a\\tb\tc\r\n", false), (std::vector<Row>{{L"a\\tb", L"c"}}));
    EXPECT_TRUE(SplitTable(L"").empty());
}

TEST(OutputDecoder, RefusesWhatIsNotAnOutput)
{
    DecodedOutput decoded;
    std::string error;
    EXPECT_FALSE(DecodeOutput("", decoded, &error));
    // The header is right but the text breaks off inside the record, so loading fails.
    EXPECT_FALSE(DecodeOutput("22 serialization::archive 9 0 0 1", decoded, &error));
    EXPECT_FALSE(error.empty());

    BlockOutput out;
    // This one is a valid archive: it loads, and is refused only because its table text lacks the
    // closing CR LF.
    out.tables.push_back(new ImportTableData{L"t", L"row without end"});
    std::string text;
    ASSERT_TRUE(TextArchive::SaveToText(out, text));
    EXPECT_FALSE(DecodeOutput(text, decoded, &error));
}

}  // namespace
