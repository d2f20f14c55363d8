/*
 * Opens workbooks from the test data folder, or variants built in a temporary folder, and checks
 * the sheets, values, texts and errors that come back. Repack makes the variants: it copies
 * basic.xlsx and swaps single parts of the zip, so a test can feed hand-written XML to
 * Workbook::Open. OpenOk and OpenFails wrap that call for the two outcomes. The last test goes the
 * other way, saving through WorkbookWriter, reading the file back and loading it into a writer
 * again. Rows and columns are zero-based throughout, so B1 is row 0, column 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <zip.h>

#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"
#include "TestKit/TempFolder.h"

using namespace sheet;

namespace {

// With this style 1234.5 has to read back as "1,234.50", which shows that a number format survives
// the trip through a file.
CellStyle Money()
{
    CellStyle style;
    style.numberFormat = "#,##0.00";
    return style;
}

// KVX_TEST_DATA_DIR has to expand to a string; the slash is added here.
std::string Data(const char* name) { return std::string(KVX_TEST_DATA_DIR) + "/" + name; }

// May return null: the ASSERT macros need a function that returns void, so a failure is only
// recorded here. Callers must run ASSERT_TRUE on the result before they use it.
std::unique_ptr<Workbook> OpenOk(const std::string& path)
{
    Error error;
    auto book = Workbook::Open(path, error);
    EXPECT_TRUE(book) << error.detail;
    return book;
}

// Also requires a detail text with each refusal. The kind goes back to the caller for comparison,
// so that a mismatch is reported at the line of the case that failed.
ErrorKind OpenFails(const std::string& path)
{
    Error error;
    auto book = Workbook::Open(path, error);
    EXPECT_FALSE(book) << path;
    EXPECT_FALSE(error.detail.empty());
    return error.kind;
}

// A copy of the basic workbook with parts replaced (or added).
std::string Repack(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& parts)
{
    // The folder must end in a separator, as it is joined without one. The name is the same on
    // each call, so a second Repack in one folder overwrites the first result; open each file
    // before making the next.
    const std::string out = folder + "repacked.xlsx";
    std::ifstream in(Data("basic.xlsx"), std::ios::binary);
    // The stream is a temporary, closed at the end of this statement, so the whole copy is on disk
    // before zip_open reads it.
    std::ofstream(out, std::ios::binary) << in.rdbuf();
    int error = 0;
    zip_t* zip = zip_open(out.c_str(), 0, &error);
    EXPECT_TRUE(zip);
    for (const auto& [part, content] : parts) {
        // libzip reads the buffer at close, so the contents stay where they are until then.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        // The overwrite flag replaces a part of that name and adds the part if there is none. Once
        // added, the source belongs to the archive and is not freed here.
        EXPECT_GE(zip_file_add(zip, part.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // libzip packs and writes the new parts only now, so this is where a failed write shows up.
    EXPECT_EQ(zip_close(zip), 0);
    return out;
}

std::string Repack(const std::string& folder, const std::string& part, const std::string& content)
{
    return Repack(folder, {{part, content}});
}

// Leaves both worksheet and sheetData open: whoever appends rows has to close the two elements.
const std::string kSheetHead =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";

// The basic workbook with `sheets` sheets that all show one part, packed once.
std::string PackedSheets(const std::string& folder, int sheets, const std::string& part)
{
    // Serves twice: as the namespace behind the r: prefix and as the start of each relationship
    // type.
    const std::string relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string book = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                       relations + "\"><sheets>";
    // Names and sheetIds differ, but every sheet carries the same r:id and so leads to the same
    // part. The file stays small while the reader's work grows with the number of sheets.
    for (int i = 1; i <= sheets; ++i)
        book += "<sheet name=\"表" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rIdP\"/>";
    book += "</sheets></workbook>";
    // Replaces the workbook's whole relationship list, so whatever is not named here is no longer
    // linked. Targets are relative to xl/, which makes the first one xl/worksheets/packed.xml, the
    // part added below.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdP\" Type=\"" +
        relations +
        "/worksheet\" Target=\"worksheets/packed.xml\"/>"
        "<Relationship Id=\"rIdSst\" Type=\"" +
        relations +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    return Repack(
        folder, {{"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/packed.xml", part}});
}

TEST(Workbook, ReadsTheSheetsInOrderWithTheirRangesAndMerges)
{
    auto book = OpenOk(Data("basic.xlsx"));
    ASSERT_TRUE(book);
    // ASSERT, because the lines below index the sheets.
    ASSERT_EQ(book->Sheets().size(), 3u);
    EXPECT_EQ(book->Sheets()[0].Name(), "数据");
    EXPECT_EQ(book->Sheets()[1].Name(), "范围");
    EXPECT_EQ(book->Sheets()[2].Name(), "格式");
    EXPECT_FALSE(book->Date1904());

    const Sheet& data = book->Sheets()[0];
    // A Range is first row, first column, row count, column count. The two areas together span
    // rows 1 to 5 and columns 0 to 3, hence 1, 0, 5, 4, although A2 and others within belong to
    // neither.
    EXPECT_EQ(data.UsedRange(), (Range{1, 0, 5, 4}));  // B2:D3 merge and A5:C6
    const Range merge{1, 1, 2, 3};
    // Any cell of a merge finds the whole merge, here its first and its last corner; a cell just
    // below it finds none.
    EXPECT_EQ(data.MergeAt(1, 1), merge);
    EXPECT_EQ(data.MergeAt(2, 3), merge);
    EXPECT_FALSE(data.MergeAt(3, 1));
    EXPECT_EQ(data.Text(1, 1), "工程量清单");
    // Only the top left cell of a merge holds the text. The cells it covers read as empty and
    // don't repeat it.
    for (auto [r, c] : {std::pair{1, 2}, {1, 3}, {2, 1}, {2, 3}}) EXPECT_EQ(data.Text(r, c), "") << r << "," << c;
    // The leading zero would be lost if this code were read as a number.
    EXPECT_EQ(data.Text(5, 0), "010101001001");
    EXPECT_EQ(data.Text(5, 2), "1234.5");
    EXPECT_DOUBLE_EQ(data.ColumnWidth(1), 23.29);  // openpyxl writes 24 with the padding in it
    EXPECT_EQ(data.ColumnWidth(2), 0);
    EXPECT_EQ(data.FrozenRows(), 5);
    EXPECT_EQ(data.FrozenColumns(), 0);

    const Sheet& ranged = book->Sheets()[1];
    EXPECT_EQ(ranged.UsedRange(), (Range{4, 2, 3, 3}));  // C5:E7
    EXPECT_EQ(RangeName(ranged.UsedRange()), "C5:E7");
    EXPECT_EQ(ranged.Text(5, 4), "  两边有空格  ");
}

TEST(Workbook, CellsShowTheirFormattedTexts)
{
    auto book = OpenOk(Data("basic.xlsx"));
    ASSERT_TRUE(book);
    const Sheet& formats = book->Sheets()[2];
    const struct {
        const char* cell;
        const char* shown;
    } cases[] = {
        {"B1", "2015/3/5"},
        {"B2", "2015年3月5日"},
        {"B3", "2015/3/5"},
        {"B4", "1,234.50"},
        {"B5", "0.333333333"},
        {"B6", "1E+12"},
        {"B7", "2015-03-05 14:30:05"},
        {"B8", "12.5%"},
        {"B9", "TRUE"},
        {"B10", "#DIV/0!"},
        {"B11", "粗体 与正常"},
        {"C11", "共享文本"},
        {"B12", "内联文本"},
        {"B13", "2"},
        {"B14", "001"},
        {"AA1", "AA列"},
        {"AAA2", "AAA列"},
    };
    for (const auto& c : cases) {
        int row = 0, column = 0;
        // Without a parsed name row and column would stay 0 and the check would silently look at
        // A1. "AAA2" gives row 1 and column 26 * 26 + 26 = 702.
        ASSERT_TRUE(ParseCellName(c.cell, row, column)) << c.cell;
        EXPECT_EQ(formats.Text(row, column), c.shown) << c.cell;
    }
    // Rows 8, 9 and 13 are B9, B10 and B14. The last one shows "001" because it is text, not
    // because of a number format.
    EXPECT_EQ(formats.Value(8, 1).type, CellType::Boolean);
    EXPECT_EQ(formats.Value(9, 1).type, CellType::Error);
    EXPECT_EQ(formats.Value(13, 1).type, CellType::Text);
    // Formatting touches only the text: B1 shows 2015/3/5 while its value stays the serial number.
    EXPECT_DOUBLE_EQ(formats.Value(0, 1).number, 42068);
    // B14 is the lowest cell and AAA the rightmost column, index 702, so there are 14 rows and 703
    // columns.
    EXPECT_EQ(formats.UsedRange(), (Range{0, 0, 14, 703}));
}

TEST(Workbook, The1904SystemShowsTheSameDates)
{
    auto book = OpenOk(Data("basic1904.xlsx"));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->Date1904());
    // The workbook's date flag has to reach the formatting of each cell: the same serial read in
    // the 1900 system would show a day 1,462 days earlier.
    EXPECT_EQ(book->Sheets()[2].Text(0, 1), "2015/3/5");
    EXPECT_EQ(book->Sheets()[2].Text(1, 1), "2015年3月5日");
}

TEST(Workbook, ReadsXlsValuesWithoutMergesOrFormats)
{
    auto book = OpenOk(Data("basic.xls"));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Sheets().size(), 3u);
    EXPECT_EQ(book->Sheets()[0].Name(), "数据");
    EXPECT_EQ(book->Sheets()[2].Name(), "格式");
    const Sheet& data = book->Sheets()[0];
    EXPECT_EQ(data.Text(1, 1), "工程量清单");
    EXPECT_TRUE(data.Merges().empty());
    EXPECT_DOUBLE_EQ(data.Value(5, 2).number, 1234.5);
    EXPECT_EQ(data.Text(5, 0), "010101001001");
    EXPECT_EQ(book->Sheets()[1].UsedRange(), (Range{4, 2, 3, 2}));
    const Sheet& formats = book->Sheets()[2];
    // The cell's own format is not read from an xls file, so the date shows in a fixed form and
    // not as the 2015/3/5 of the xlsx workbook. For the same reason the numbers below are mostly
    // compared as values.
    EXPECT_EQ(formats.Text(0, 1), "2015-03-05");
    EXPECT_DOUBLE_EQ(formats.Value(3, 1).number, 1234.5);
    EXPECT_DOUBLE_EQ(formats.Value(4, 1).number, 1.0 / 3);
    EXPECT_EQ(formats.Text(4, 1), "0.333333333");
    EXPECT_EQ(formats.Text(5, 1), "1E+12");
}

TEST(Workbook, RefusesWhatItCannotOrMustNotRead)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    EXPECT_EQ(OpenFails(folder.Path() + "missing.xlsx"), ErrorKind::NotFound);
    EXPECT_EQ(OpenFails(Data("encrypted.xlsx")), ErrorKind::Unsupported);

    const std::string text = folder.Path() + "notes.xlsx";
    std::ofstream(text) << "项目编码,项目名称\n";
    // A file of some other kind is Unsupported, while the empty file below counts as Damaged.
    EXPECT_EQ(OpenFails(text), ErrorKind::Unsupported);
    const std::string empty = folder.Path() + "empty.xlsx";
    std::ofstream(empty).close();
    EXPECT_EQ(OpenFails(empty), ErrorKind::Damaged);

    // Truncated in the middle.
    std::ifstream in(Data("basic.xlsx"), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = folder.Path() + "cut.xlsx";
    // A zip keeps its directory at the end, so the first half of the file has none.
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
    EXPECT_EQ(OpenFails(cut), ErrorKind::Damaged);

    // A part that inflates far beyond what it packs (20 MiB of blanks).
    const std::string bomb =
        std::string("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">") +
        std::string(20 << 20, ' ') + "<sheetData/></worksheet>";
    // The XML is well-formed and would make an empty sheet, so only the size check can refuse it.
    EXPECT_EQ(OpenFails(Repack(folder.Path(), "xl/worksheets/sheet1.xml", bomb)), ErrorKind::TooLarge);

    // Entity expansion needs a DTD; no workbook part has one.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    // The entities expand to just 8 * 10 = 80 characters, so no size limit is involved: the DTD
    // itself leads to Damaged.
    EXPECT_EQ(OpenFails(Repack(folder.Path(), "xl/worksheets/sheet1.xml", laughs)), ErrorKind::Damaged);

    // Addresses beyond the grid, and a used range larger than the reader takes.
    EXPECT_EQ(
        OpenFails(Repack(folder.Path(), "xl/worksheets/sheet1.xml",
                         kSheetHead + "<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row></sheetData></worksheet>")),
        ErrorKind::TooLarge);
    // "1A" is not a cell name at all, which is Damaged; the address above is well formed but one
    // row past 1,048,576, which is TooLarge.
    EXPECT_EQ(OpenFails(Repack(folder.Path(), "xl/worksheets/sheet1.xml",
                               kSheetHead + "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>")),
              ErrorKind::Damaged);
    // One cell holds a value, but merges count towards the used range, and this one spans the full
    // 1,048,576 by 16,384 grid.
    EXPECT_EQ(OpenFails(Repack(
                  folder.Path(), "xl/worksheets/sheet1.xml",
                  kSheetHead + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                               "</sheetData><mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells></worksheet>")),
              ErrorKind::TooLarge);
    // Two cells in opposite corners make a small file with a huge used range. The save has to
    // succeed, as the limit on the range is the reader's and not the writer's.
    WorkbookWriter corners;
    corners.WriteText(0, 0, "左上");
    corners.WriteText(Limits::kMaxRows - 1, Limits::kMaxColumns - 1, "右下");
    const std::string grid = folder.Path() + "grid.xlsx";
    Error error;
    ASSERT_TRUE(corners.Save(grid, error)) << error.detail;
    EXPECT_EQ(OpenFails(grid), ErrorKind::TooLarge);
}

TEST(Workbook, LimitsHoldOverAllSheetsOfAWorkbook)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    // A small part is read by every sheet that names it.
    const std::string row = kSheetHead + "<row r=\"1\"><c><v>1</v></c><c><v>2</v></c></row></sheetData></worksheet>";
    // The cells in this part carry no r attribute and take their columns from their order, so the
    // second one is read at column 1.
    auto book = OpenOk(PackedSheets(folder.Path(), 3, row));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Sheets().size(), 3u);
    EXPECT_EQ(book->Sheets()[2].Name(), "表3");
    EXPECT_EQ(book->Sheets()[2].Text(0, 1), "2");

    // 5,000 cells, each sheet well inside its own limit, shown by 1,000 sheets.
    std::string cells = kSheetHead + "<row r=\"1\">";
    // Over 1,000 sheets this makes 5,000,000 cells, though the reader meets the same 5,000 each
    // time.
    for (int i = 0; i < 5000; ++i) cells += "<c><v>" + std::to_string(i % 97) + "</v></c>";
    cells += "</row></sheetData></worksheet>";
    // A megabyte of blanks, under the ratio cap of one part, shown by 600 sheets.
    const std::string blanks = kSheetHead + "</sheetData>" + std::string(1000000, ' ') + "</worksheet>";
    // The part is held by reference, so the strings above must outlive the table. The last row
    // goes one sheet past the limit with a part that is tiny.
    const struct {
        const char* what;
        int sheets;
        const std::string& part;
    } cases[] = {{"cells", 1000, cells}, {"bytes", 600, blanks}, {"sheets", Limits::kMaxSheets + 1, row}};
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(Workbook::Open(PackedSheets(folder.Path(), c.sheets, c.part), error)) << c.what;
        EXPECT_EQ(error.kind, ErrorKind::TooLarge) << c.what;
        // The kind alone would not tell a limit of one sheet or part from a limit of the whole
        // workbook; the wording does.
        EXPECT_NE(error.detail.find("the workbook"), std::string::npos) << c.what << ": " << error.detail;
    }
}

TEST(Workbook, ASharedStringTheWorkbookLacksIsDamage)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    auto cell = [](const std::string& index) {
        return kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + index + "</v></c></row></sheetData></worksheet>";
    };
    // Indexes count from 0, so 1 is the second and last of the two strings. This shows that the
    // part itself is fine and that the refusals below come from the index.
    auto book = OpenOk(Repack(folder.Path(), "xl/worksheets/sheet1.xml", cell("1")));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Sheets()[0].Text(0, 0), "粗体 与正常");
    // The basic workbook shares two strings.
    for (const char* index : {"-1", "2", "4294967296", "", "x", "1x"}) {
        Error error;
        // 2 is the first index past the end. 4294967296 is 2 to the power of 32 and would become a
        // valid 0 if cut to 32 bits; "1x" would pass as 1 if the rest after the digits were
        // ignored.
        EXPECT_FALSE(Workbook::Open(Repack(folder.Path(), "xl/worksheets/sheet1.xml", cell(index)), error)) << index;
        EXPECT_EQ(error.kind, ErrorKind::Damaged) << index;
        EXPECT_NE(error.detail.find("shared string"), std::string::npos) << error.detail;
    }
}

TEST(Workbook, CellsOutOfOrderOrRepeatedReadAsTheFileLastGivesThem)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    // Rows out of order, a cell given twice, rows without cells between, a style past the styles.
    const std::string part = kSheetHead +
                             "<row r=\"3\"><c r=\"C3\"><v>3</v></c><c r=\"A3\" t=\"s\"><v>1</v></c></row>"
                             "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                             "<row r=\"6\"><c r=\"A6\" s=\"99999999999\"><v>0.5</v></c><c r=\"B6\" t=\"b\"><v>1</v></c>"
                             "<c r=\"C6\" t=\"e\"><v>#DIV/0!</v></c></row></sheetData></worksheet>";
    auto book = OpenOk(Repack(folder.Path(), "xl/worksheets/sheet1.xml", part));
    ASSERT_TRUE(book);
    const Sheet& s = book->Sheets()[0];
    // Row 6 is the last with cells and C the last column, so the range is 6 by 3 from A1, whatever
    // order the rows come in.
    EXPECT_EQ(s.UsedRange(), (Range{0, 0, 6, 3}));
    // B1 is given as 1 and then as 2, and the later value stands. The rows with no cells between
    // read as empty, and so do the positions outside the used range: row 6, row -1 and column 3.
    const struct {
        int row, column;
        CellType type;
        double number;
        const char* text;
    } cases[] = {
        {0, 0, CellType::Empty, 0, ""},           {0, 1, CellType::Number, 2, "2"},
        {2, 0, CellType::Text, 0, "粗体 与正常"}, {2, 1, CellType::Empty, 0, ""},
        {2, 2, CellType::Number, 3, "3"},         {3, 0, CellType::Empty, 0, ""},
        {5, 0, CellType::Number, 0.5, "0.5"},     {5, 1, CellType::Boolean, 1, "TRUE"},
        {5, 2, CellType::Error, 0, "#DIV/0!"},    {6, 0, CellType::Empty, 0, ""},
        {-1, 0, CellType::Empty, 0, ""},          {0, 3, CellType::Empty, 0, ""},
    };
    for (const auto& c : cases) {
        const CellValue value = s.Value(c.row, c.column);
        EXPECT_EQ(value.type, c.type) << c.row << "," << c.column;
        // Exact comparison is fine here, as 0.5 and the small whole numbers have exact binary
        // forms.
        EXPECT_EQ(value.number, c.number) << c.row << "," << c.column;
        EXPECT_EQ(s.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    }
    // The style index of A6 matches no style, so the cell falls back to General and the workbook
    // still opens.
    EXPECT_EQ(s.FormatCode(5, 0), "General");
}

TEST(Workbook, ACellsValueIsItsTextHoweverTheFileWritesIt)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    // Character and entity references, CDATA, text split by elements inside a value, inline strings
    // with runs and phonetic runs, a formula's cached value, the last of two values, a styled empty
    // cell, and a shared string's runs.
    const std::string part =
        kSheetHead +
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a&lt;b&gt;&quot;&apos;&#65;&#x4E2D;</v></c>"
        "<c r=\"B1\"><v><![CDATA[7.5]]></v></c><c r=\"C1\"><v>1<x>2</x>3</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>内联</t><r><t xml:space=\"preserve\"> 文本</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>ルビ</t></rPh><rPh/></is></c>"
        "<c r=\"E1\"><f>SUM(A1:B1)</f><v>3</v></c><c r=\"F1\"><v>5</v><is><t>后者</t></is></c>"
        "<c r=\"G1\" s=\"0\"/><c r=\"H1\" t=\"inlineStr\"><is/></c><c r=\"I1\" t=\"s\"><v>1</v></c></row>"
        "</sheetData></worksheet>";
    auto book = OpenOk(Repack(folder.Path(), "xl/worksheets/sheet1.xml", part));
    ASSERT_TRUE(book);
    const Sheet& s = book->Sheets()[0];
    // In C1 the text around and inside the nested element joins to 123 and still counts as a
    // number. F1 has no type attribute, yet its later inline string wins over the 5 and makes it
    // text. G1 has a style but no value and is Empty, while H1 is an inline string without content
    // and is Text. The phonetic runs of D1 are left out.
    const struct {
        int column;
        CellType type;
        const char* text;
    } cases[] = {
        {0, CellType::Text, "a<b>\"'A中"}, {1, CellType::Number, "7.5"}, {2, CellType::Number, "123"},
        {3, CellType::Text, "内联 文本"},  {4, CellType::Number, "3"},   {5, CellType::Text, "后者"},
        {6, CellType::Empty, ""},          {7, CellType::Text, ""},      {8, CellType::Text, "粗体 与正常"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.Value(0, c.column).type, c.type) << c.column;
        EXPECT_EQ(s.Text(0, c.column), c.text) << c.column;
    }
    // A reference to an entity no part declares is not well-formed.
    EXPECT_EQ(OpenFails(Repack(
                  folder.Path(), "xl/worksheets/sheet1.xml",
                  kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&x;</v></c></row></sheetData></worksheet>")),
              ErrorKind::Damaged);
}

TEST(WorkbookWriter, WhatItWritesReadsBackWithMergesWidthsAndPanes)
{
    TestKit::TempFolder folder("SheetKitTest");
    ASSERT_TRUE(folder.Ok());
    WorkbookWriter writer;
    writer.SelectSheet("清单");
    CellStyle title;
    title.bold = true;
    title.align = HAlign::Center;
    title.border = true;
    title.backColour = 0xDDEEFF;
    // The braces follow the order of Range: row 0, column 0, one row, three columns.
    writer.Merge({0, 0, 1, 3}, "分部分项工程量清单", title);
    writer.WriteText(1, 0, "001");
    writer.WriteNumber(1, 1, 1234.5, Money());
    writer.WriteBoolean(1, 2, true);
    writer.SetColumnWidth(0, 18);
    writer.FreezePanes(1, 0);
    writer.SelectSheet("Notes");
    writer.WriteText(0, 0, "second sheet");
    writer.SelectSheet("清单");  // selected again, not added
    writer.WriteText(2, 0, "末行");
    // Sheet names match regardless of case, so this selects "Notes" again. A third sheet would
    // fail the count below.
    writer.SelectSheet("NOTES");
    writer.WriteNumber(1, 0, 7);

    const std::string path = folder.Path() + "out.xlsx";
    Error error;
    ASSERT_TRUE(writer.Save(path, error)) << error.detail;
    auto book = OpenOk(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Sheets().size(), 2u);
    const Sheet& list = book->Sheets()[0];
    EXPECT_EQ(list.Name(), "清单");
    EXPECT_EQ(list.Text(0, 0), "分部分项工程量清单");
    // Asked from the last cell of the merge, C1.
    EXPECT_EQ(list.MergeAt(0, 2), (Range{0, 0, 1, 3}));
    EXPECT_EQ(list.Text(1, 0), "001");
    // "001" was written as text and has to stay text, or its zeros would go.
    EXPECT_EQ(list.Value(1, 0).type, CellType::Text);
    EXPECT_EQ(list.Text(1, 1), "1,234.50");
    EXPECT_EQ(list.Text(1, 2), "TRUE");
    EXPECT_EQ(list.Text(2, 0), "末行");
    // The width comes back as it was set, so writer and reader must agree on the padding that the
    // file's figure includes.
    EXPECT_DOUBLE_EQ(list.ColumnWidth(0), 18);
    EXPECT_EQ(list.FrozenRows(), 1);
    // The 7 written after selecting "NOTES" landed below the text of "Notes".
    EXPECT_EQ(book->Sheets()[1].Text(1, 0), "7");

    // Into a writer and out again: values, merges, widths and panes stay.
    const std::string again = folder.Path() + "again.xlsx";
    // Saves under a second name, since the first file is needed again at the end.
    ASSERT_TRUE(WorkbookWriter::LoadFrom(*book).Save(again, error)) << error.detail;
    auto reread = OpenOk(again);
    ASSERT_TRUE(reread);
    const Sheet& copy = reread->Sheets()[0];
    EXPECT_EQ(copy.Text(0, 0), "分部分项工程量清单");
    // The list still belongs to the first book, which therefore has to stay open until here.
    EXPECT_EQ(copy.Merges(), list.Merges());
    EXPECT_EQ(copy.Text(1, 0), "001");
    EXPECT_EQ(copy.Text(1, 1), "1,234.50");
    EXPECT_DOUBLE_EQ(copy.ColumnWidth(0), 18);
    EXPECT_EQ(copy.FrozenRows(), 1);

    // A save that cannot be made leaves the file that was there.
    WorkbookWriter bad;
    bad.SelectSheet("a/b?c*");  // characters a sheet name may not hold
    // Selecting the bad name passes without an error; it is the save that refuses it. The path is
    // that of the good workbook, which must open afterwards, so the save may not truncate it
    // before it fails.
    EXPECT_FALSE(bad.Save(path, error));
    EXPECT_TRUE(OpenOk(path));
}

}  // namespace
