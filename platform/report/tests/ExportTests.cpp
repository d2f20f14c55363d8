/*
 * Exercises exports from choosing a file name to reading the result back. Most tests build a small
 * report, run it through the Export helper and inspect the output: workbooks are opened again, PDF
 * goes through command-line tools, and RTF through a small reader below. Other tests cover the
 * dialog, print and preview handlers and the error messages. The last two make writing fail and
 * check that the previous file survives. Handlers are global, so tests that install them hold a
 * Said object, which removes them at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ReportKit/Output.h"
#include "ReportTestSupport.h"
#include "Scenarios.h"
#include "SheetKit/Workbook.h"
#include "TestKit/FileBytes.h"
#include "TestKit/FileSizeLimit.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ReadOnlyFolder.h"
#include "TestKit/TempFolder.h"

namespace {

using namespace reporttest;

// Collects what the engine says while a test runs, and puts the handlers back afterwards.
class Said {
public:
    // The handler captures this, so the object must stay where it was built and must not be
    // copied.
    Said()
    {
        report::SetMessageHandler([this](const CString& m) { messages.push_back(U(m)); });
    }
    ~Said()
    {
        report::SetMessageHandler({});
        // Clears the output handlers as well, although the constructor sets none: tests install
        // lambdas that refer to their local variables, and these must not be called from a later
        // test.
        report::SetOutputHandlers({});
    }
    std::vector<std::string> messages;
};

std::string ToolOutput(const std::string& program, const std::vector<std::string>& args)
{
    // The fixed environment keeps the result independent of the caller's shell, and the UTF-8
    // locale lets the tools print Chinese text that can be compared with the literals here.
    TestKit::ProgramRun run = TestKit::RunProgram(program, args, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(run.Succeeded()) << program;
    return run.output;
}

// Runs the full cycle of prepare, name, switches, export and unprepare. The first entry of
// switches sets switch 1, and at most four may be given, as they index the table of setters.
// Switches left out keep the value PrepareExport gave them.
bool Export(report::Report& r, int type, const std::string& path, std::vector<bool> switches = {})
{
    report::ExportOptions o = r.PrepareExport(type);
    o.SetFileName(W(path));
    // f shares its state with the prepared export, so setting a switch on this local object
    // reaches r.Export. For PDF the Word options are fetched too, but the tests pass no switches
    // there.
    report::FormatOptions f = type == report::kExportWorkbook ? o.ExcelOptions() : o.WordOptions();
    void (report::FormatOptions::*set[])(bool) = {
        &report::FormatOptions::SetSwitch1, &report::FormatOptions::SetSwitch2, &report::FormatOptions::SetSwitch3,
        &report::FormatOptions::SetSwitch4};
    for (size_t i = 0; i < switches.size(); ++i) (f.*set[i])(switches[i]);
    bool ok = r.Export(true);
    r.UnprepareExport();
    return ok;
}

// Exports the report to a workbook with the switches and reads it back (null, with a failure, when
// either fails).
std::unique_ptr<sheet::Workbook> ExportedWorkbook(report::Report& r, const std::string& path,
                                                  std::vector<bool> switches)
{
    // A failed export is recorded and the open still tried, so both errors show. Callers must test
    // the pointer before they use it.
    EXPECT_TRUE(Export(r, report::kExportWorkbook, path, std::move(switches))) << U(r.LastError());
    sheet::Error error;
    auto book = sheet::Workbook::Open(path, error);
    EXPECT_TRUE(book) << error.detail;
    return book;
}

TEST(ReportExport, OptionsByType)
{
    report::Report r = report::Report::Create();
    const struct {
        int type;
        bool made;
        const wchar_t* given;
        const wchar_t* kept;
    } cases[] = {
        {report::kExportWorkbook, true, L"/d/Export.xls", L"/d/Export.xlsx"},
        {report::kExportWorkbook, true, L"/d/Export.XLSX", L"/d/Export.XLSX"},
        {report::kExportRichText, true, L"/d/Export.doc", L"/d/Export.rtf"},
        {report::kExportPdf, true, L"/d/Export.pdf", L"/d/Export.pdf"},
        {2, false, L"", L""},
        {0, false, L"", L""},
    };
    // Types 2 and 0 give an empty options object: it converts to false, and setting a name on it
    // throws. A known extension keeps its spelling, so ".XLSX" is not lowered, whereas ".xls"
    // becomes ".xlsx".
    for (const auto& c : cases) {
        report::ExportOptions o = r.PrepareExport(c.type);
        ASSERT_EQ(static_cast<bool>(o), c.made) << c.type;
        if (!o) {
            EXPECT_THROW(o.SetFileName(L"x"), report::Error);
            continue;
        }
        EXPECT_EQ(o.Type(), c.type);
        o.SetFileName(c.given);
        EXPECT_EQ(o.GetFileName(), CString(c.kept)) << c.type;
    }
    r.UnprepareExport();
    r.UnprepareExport();  // twice is harmless
}

// The file written for a name the user chose: the chosen one when it ends in the type's extension,
// else the older extension swapped or the type's added (which the export dialog then says).
TEST(ReportExport, TheFileNameOfAChosenName)
{
    const struct {
        int type;
        const wchar_t* chosen;
        const wchar_t* written;
    } cases[] = {
        {report::kExportWorkbook, L"/d/r1.xlsx", L"/d/r1.xlsx"},
        {report::kExportWorkbook, L"/d/r1.XLSX", L"/d/r1.XLSX"},
        {report::kExportWorkbook, L"/d/r1.xls", L"/d/r1.xlsx"},
        {report::kExportWorkbook, L"/d/r1.XLS", L"/d/r1.xlsx"},
        {report::kExportWorkbook, L"/d/r1", L"/d/r1.xlsx"},
        {report::kExportWorkbook, L"/d/r1.pdf", L"/d/r1.pdf.xlsx"},
        {report::kExportRichText, L"/d/r1.rtf", L"/d/r1.rtf"},
        {report::kExportRichText, L"/d/r1.doc", L"/d/r1.rtf"},
        {report::kExportRichText, L"/d/r1.docx", L"/d/r1.docx.rtf"},
        {report::kExportPdf, L"/d/第1.5版.pdf", L"/d/第1.5版.pdf"},
        {report::kExportPdf, L"/d/第1.5版", L"/d/第1.5版.pdf"},
        {0, L"/d/r1.doc", L"/d/r1.doc"},
    };
    // A dot alone does not make an extension to swap: ".docx" is no older form of RTF and the
    // ".5版" in "第1.5版" is part of the name, so both get the new extension added. Type 0 leaves the
    // name alone.
    for (const auto& c : cases)
        EXPECT_EQ(report::ExportFileName(c.type, c.chosen), CString(c.written))
            << c.type << " " << U(CString(c.chosen));
}

TEST(ReportExport, SwitchesReadBackAsSet)
{
    report::Report r = report::Report::Create();
    report::ExportOptions o = r.PrepareExport(report::kExportWorkbook);
    // Both sets of switches belong to one export, but they must not mix: sheet switch 2 is on
    // while the word borders stay off, and word switch 3 is on while sheet switch 3 stays off.
    report::FormatOptions sheet = o.ExcelOptions(), word = o.WordOptions();
    sheet.SetSwitch1(false);
    sheet.SetSwitch2(true);
    sheet.SetSwitch3(false);
    sheet.SetSwitch4(true);
    word.SetSwitch3(true);
    // Entries 0 and 5 lie outside the four switches and must read as false.
    const bool expectedSheet[] = {false, false, true, false, true, false};  // switches 0-5
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(sheet.Switch(n), expectedSheet[n]) << n;
    EXPECT_TRUE(word.Switch(report::kWordSwitchLandscape));
    EXPECT_FALSE(word.Switch(report::kWordSwitchBorders));
    EXPECT_TRUE(o.ExcelOptions().Switch(report::kSheetSwitchFreezeTitles)) << "the options share their node";
}

TEST(ReportExport, DialogConfirmsTheNameWithoutAHandlerAndAsksThroughOne)
{
    Said said;
    report::Report r = report::Report::Create();
    report::ExportOptions o = r.PrepareExport(report::kExportPdf);
    o.SetFileName(L"/d/Export.pdf");
    // With no handler installed there is nobody to ask, so the call agrees and keeps the name.
    EXPECT_TRUE(o.ShowDialog());
    EXPECT_EQ(o.GetFileName(), CString(L"/d/Export.pdf"));

    int asked = 0;
    report::SetOutputHandlers({[&](report::ExportOptions& options) {
                                   ++asked;
                                   options.SetFileName(L"/e/报表.pdf");
                                   return true;
                               },
                               {},
                               {}});
    EXPECT_TRUE(o.ShowDialog());
    EXPECT_EQ(o.GetFileName(), CString(L"/e/报表.pdf"));
    // Replaces the first handler with one that counts the call and then refuses. The final count
    // of 2 is one call for each handler.
    report::SetOutputHandlers({[&](report::ExportOptions&) { return ++asked, false; }, {}, {}});
    EXPECT_FALSE(o.ShowDialog());
    EXPECT_EQ(asked, 2);
}

TEST(ReportExport, WithoutPreparationOrHandlersTheOperationsFailAndSaySo)
{
    Said said;
    report::Report r = StatisticsReport();
    // The cases share one report and run in order, so the first finds it unprepared. The third
    // leaves it prepared without a name, which must not matter to print and preview, as these fail
    // for want of a handler.
    const struct {
        const char* what;
        std::function<bool()> run;
        const char* says;
    } cases[] = {
        {"export", [&] { return r.Export(true); }, "PrepareExport comes first"},
        {"export after unprepare",
         [&] {
             r.PrepareExport(report::kExportPdf).SetFileName(L"/tmp/x.pdf");
             r.UnprepareExport();
             return r.Export(true);
         },
         "PrepareExport comes first"},
        {"export without a name",
         [&] {
             r.PrepareExport(report::kExportPdf);
             return r.Export(true);
         },
         "no file name"},
        {"print", [&] { return r.Print(true); }, "cannot print"},
        {"preview", [&] { return r.PrintPreview(report::kPreviewFitPage, true, true); }, "cannot preview"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below proves that one failure gives one message,
        // with the same text as LastError.
        said.messages.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_NE(U(r.LastError()).find(c.says), std::string::npos) << c.what << ": " << U(r.LastError());
        ASSERT_EQ(said.messages.size(), 1u) << c.what;
        EXPECT_EQ(said.messages[0], U(r.LastError()));
    }
}

TEST(ReportExport, PrintAndPreviewHandTheGeneratedReportToTheirHandlers)
{
    Said said;
    report::Report r = StatisticsReport();
    std::vector<std::string> calls;
    // The dialog handler stays empty; print succeeds and preview refuses with its own text. That
    // text must arrive unchanged both as LastError and as the one message.
    report::SetOutputHandlers(
        {{},
         [&](const std::shared_ptr<const report::Generated>& g, bool dialog) {
             calls.push_back("print " + std::to_string(dialog) + " rows " + std::to_string(g->rows.size()));
             return report::OutputOutcome{true, {}};
         },
         [&](const std::shared_ptr<const report::Generated>& g, int mode, bool modal, bool button) {
             calls.push_back("preview " + std::to_string(mode) + std::to_string(modal) + std::to_string(button) +
                             " rows " + std::to_string(g->rows.size()));
             return report::OutputOutcome{false, L"the printer is gone"};
         }});
    EXPECT_TRUE(r.Print(true));
    EXPECT_FALSE(r.PrintPreview(report::kPreviewFitPage, true, true));
    // "311" is the mode printed as 3 followed by modal and button as 1 each. The 4 rows show that
    // both handlers receive the generated report.
    EXPECT_EQ(calls, (std::vector<std::string>{"print 1 rows 4", "preview 311 rows 4"}));
    EXPECT_EQ(U(r.LastError()), "the printer is gone");
    EXPECT_EQ(said.messages, std::vector<std::string>{"the printer is gone"});
}

TEST(ReportExport, PdfHoldsTheTitleTheProjectsAndTheTotalsInOrder)
{
    TestKit::TempFolder dir("report-export-pdf");
    report::Report r = StatisticsReport();
    std::string pdf = dir.Path() + "Export.pdf";
    ASSERT_TRUE(Export(r, report::kExportPdf, pdf)) << U(r.LastError());
    std::string text = ToolOutput("/usr/bin/pdftotext", {pdf, "-"});
    // Each search starts where the previous text was found, so the list checks order as well as
    // presence.
    size_t at = 0;
    for (const char* expected : {"清单工程量对比", "万科城市花园4号楼（造价）", "滨江国际9号楼（造价）", "合价", "合计",
                                 "15509.75", "21112.00"}) {
        size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " after " << at << "\n" << text;
        at = found;
    }
    std::string info = ToolOutput("/usr/bin/pdfinfo", {pdf});
    size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    // Skips the 6 characters of "Pages:"; atoi passes over the blanks that follow. The real page
    // count must agree with what LayOut computes for the same result.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), static_cast<int>(report::LayOut(*r.Result()).pages.size()));
}

TEST(ReportExport, WorkbookReadsBackWithMergesRowsAndWidths)
{
    TestKit::TempFolder dir("report-export-xlsx");
    report::Report r = StatisticsReport();
    // Switches 2 and 4 are on: styles kept and titles frozen. With switch 3 off the report goes
    // onto one sheet.
    auto book = ExportedWorkbook(r, dir.Path() + "Export.xlsx", {false, true, false, true});
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Sheets().size(), 1u);
    const sheet::Sheet& s = book->Sheets()[0];
    // Columns: code name unit qtyp1 sump1 qtyp2 sump2; rows: title, description, two caption rows,
    // the group header, four records, the footer.
    EXPECT_EQ(s.UsedRange(), (sheet::Range{0, 0, 10, 7}));
    EXPECT_EQ(s.Text(0, 0), "清单工程量对比");
    // Asks at a cell inside the merge, not its first one, and expects the whole range back, given
    // as row, column, rows, columns.
    EXPECT_EQ(s.MergeAt(0, 3), (sheet::Range{0, 0, 1, 7}));
    EXPECT_EQ(s.MergeAt(1, 6), (sheet::Range{1, 0, 1, 7}));
    EXPECT_EQ(s.Text(2, 3), "万科城市花园4号楼（造价）");
    EXPECT_EQ(s.MergeAt(2, 4), (sheet::Range{2, 3, 1, 2})) << "the caption spans its two columns";
    EXPECT_EQ(s.Text(2, 5), "滨江国际9号楼（造价）");
    EXPECT_EQ(s.Text(2, 0), "项目编码");
    EXPECT_EQ(s.MergeAt(3, 0), (sheet::Range{2, 0, 2, 1})) << "a title without caption spans both rows";
    EXPECT_EQ(s.Text(3, 3), "工程量");
    EXPECT_EQ(s.Text(3, 4), "合价");
    EXPECT_EQ(s.Text(5, 1), "平整场地");
    EXPECT_EQ(s.Text(5, 0), "010101001001") << "a code with a leading zero stays text";
    EXPECT_EQ(s.Value(5, 3).type, sheet::CellType::Number);
    // An exact comparison is fine here, since 1520.5 has an exact binary form.
    EXPECT_EQ(s.Value(5, 3).number, 1520.5);
    EXPECT_EQ(s.Text(5, 4), "3041.00") << "numbers show as the report printed them";
    EXPECT_EQ(s.Text(7, 1), "分部小计");
    EXPECT_EQ(s.Text(9, 0), "合计");
    EXPECT_EQ(s.Text(9, 4), "15509.75");
    EXPECT_EQ(s.Text(9, 6), "21112.00");
    // The title, the description and the two caption rows make 4; the group header in row 4
    // already scrolls.
    EXPECT_EQ(s.FrozenRows(), 4) << "down to the column titles";
    // 2.6 cm comes to about 13.32 characters and 2.2 cm to about 11.16, by the same formula as
    // CharsOf.
    EXPECT_NEAR(s.ColumnWidth(0), (2.6 / 2.54 * 96 - 5) / 7, 0.1);
    EXPECT_NEAR(s.ColumnWidth(4), (2.2 / 2.54 * 96 - 5) / 7, 0.1);
}

// A report of two records whose texts test the numbers rule.
report::Report NumbersReport()
{
    // "0012" has a leading zero and "1,234" a separator, so both must stay text; "1234.5" and
    // "-0.25" are plain numbers.
    return PlainReport("数字", {"code", "qty"}, 3, {{"0012", "1234.5"}, {"1,234", "-0.25"}});
}

TEST(ReportExport, WorkbookWritesPlainNumbersAsNumbersOnlyWithSwitch2)
{
    TestKit::TempFolder dir("report-export-numbers");
    for (bool keepStyle : {true, false}) {
        report::Report r = NumbersReport();
        auto book = ExportedWorkbook(r, dir.Path() + (keepStyle ? "styled.xlsx" : "plain.xlsx"), {false, keepStyle});
        ASSERT_TRUE(book);
        const sheet::Sheet& s = book->Sheets()[0];
        // The search for the first record begins at the expected row and gives up at 8, so a
        // missing record fails the assertion below instead of looping on.
        int first = 3;  // title, description (empty but shown), titles
        while (first < 8 && s.Text(first, 0) != "0012") ++first;
        ASSERT_EQ(s.Text(first, 0), "0012");
        EXPECT_EQ(s.Value(first, 0).type, sheet::CellType::Text);
        EXPECT_EQ(s.Value(first, 1).type, keepStyle ? sheet::CellType::Number : sheet::CellType::Text);
        // Holds in both passes: as text the cell is copied, and as a number its format has one
        // decimal, matching the source.
        EXPECT_EQ(s.Text(first, 1), "1234.5");
        EXPECT_EQ(s.Value(first + 1, 0).type, sheet::CellType::Text) << "1,234";
        EXPECT_EQ(s.Value(first + 1, 1).type, keepStyle ? sheet::CellType::Number : sheet::CellType::Text);
    }
}

TEST(ReportExport, WorkbookSheetPerPage)
{
    TestKit::TempFolder dir("report-export-pages");
    report::Report r = StatisticsReport();
    // Switches 1 to 3 are on, which adds the page footer and gives each page a sheet of its own.
    auto book = ExportedWorkbook(r, dir.Path() + "pages.xlsx", {true, true, true, false});
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Sheets().size(), report::LayOut(*r.Result()).pages.size());
    const sheet::Sheet& s = book->Sheets()[0];
    EXPECT_EQ(s.Name(), "第1页");
    // The footer comes last and is merged from the first column, so its text is found at column 0
    // of the last used row. Its numbers show that this report fits on one page.
    EXPECT_EQ(s.Text(s.UsedRange().rows - 1, 0), "第1页 共1页") << "switch 1: the page footer row";
}

// The cell texts of an RTF table, decoded: a small reader for what our writer makes.
std::vector<std::string> RtfCells(const std::string& rtf)
{
    std::vector<std::string> cells;
    std::string cell;
    bool inText = false;
    for (size_t i = 0; i < rtf.size();) {
        char c = rtf[i];
        if (c == '\\') {
            size_t j = i + 1;
            // A backslash before a character that is not a letter yields that character, so "\{"
            // adds a brace to the text where a bare one is dropped below.
            if (j < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[j]))) {
                cell += rtf[j];
                i = j + 1;
                continue;
            }
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            std::string word = rtf.substr(i + 1, j - i - 1);
            size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
            }
            int arg = k > j ? std::atoi(rtf.c_str() + j) : 0;
            // One blank after a control word only ends the word and is not text; a second one
            // would be.
            if (k < rtf.size() && rtf[k] == ' ') ++k;
            if (word == "u") {
                // RTF writes the code as a signed 16-bit number, so values above 32767 arrive
                // negative: -26503 becomes 39033, which is U+9879 and encodes as E9 A1 B9.
                unsigned u = static_cast<unsigned short>(arg);
                // The question mark is the substitute for readers without Unicode and must not end
                // up in the text.
                if (k < rtf.size() && rtf[k] == '?') ++k;
                // UTF-8 of a BMP character (the tests use no others).
                if (u < 0x800) cell += static_cast<char>(0xC0 | (u >> 6)), cell += static_cast<char>(0x80 | (u & 0x3F));
                else
                    cell += static_cast<char>(0xE0 | (u >> 12)), cell += static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                        cell += static_cast<char>(0x80 | (u & 0x3F));
            } else if (word == "intbl") {
                // Clearing here drops whatever stood between the rows, such as the text of a
                // paragraph outside the table.
                inText = true;
                cell.clear();
            } else if (word == "cell") {
                cells.push_back(cell);
                cell.clear();
            }
            i = k;
            continue;
        }
        // Braces only group and line breaks in the source mean nothing in RTF, so neither belongs
        // to a cell.
        if (c != '{' && c != '}' && c != '\n' && inText) cell += c;
        ++i;
    }
    return cells;
}

TEST(ReportExport, RichTextHoldsTheCellsWithChineseIntactAndTurnsByItsSwitch)
{
    TestKit::TempFolder dir("report-export-rtf");
    for (bool landscape : {false, true}) {
        report::Report r = StatisticsReport();
        std::string path = dir.Path() + "Export.rtf";
        ASSERT_TRUE(Export(r, report::kExportRichText, path, {true, true, landscape})) << U(r.LastError());
        std::string rtf = TestKit::FileBytes(path);
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
        EXPECT_NE(rtf.find("\\fcharset134"), std::string::npos);
        std::vector<std::string> cells = RtfCells(rtf);
        for (const char* expected : {"万科城市花园4号楼（造价）", "项目编码", "合价", "平整场地",
                                     "挖沟槽土方，三类土，深度2米以内", "010101001001", "1520.5", "合计", "21112.00"})
            EXPECT_NE(std::find(cells.begin(), cells.end(), expected), cells.end()) << expected;
        EXPECT_NE(rtf.find("\\clmgf"), std::string::npos) << "the caption merges over its columns";
        EXPECT_NE(rtf.find("\\brdrs"), std::string::npos) << "switch 2: borders";
        EXPECT_NE(rtf.find("{\\footer"), std::string::npos) << "switch 1: the page footer";
        // The statistics template is landscape already; the switch keeps it so.
        EXPECT_NE(rtf.find("\\landscape"), std::string::npos);
        // The sizes are in twips, 1440 to the inch: 29.7 cm gives 16838 and 21 cm gives 11906, so
        // this is A4 lying on its side.
        EXPECT_NE(rtf.find("\\paperw16838\\paperh11906"), std::string::npos);
    }
    // A portrait template turns with switch 3 only.
    report::Report r = NumbersReport();
    r.Start();
    // A copy, so the paper can be reshaped without touching the report's own result.
    report::Generated portrait = *r.Result();
    std::swap(portrait.paperWidth, portrait.paperHeight);
    // Together the two swaps leave the width no greater than the height, whichever way the
    // template had it: 21 by 29.7 is turned and turned back, 29.7 by 21 is turned once.
    if (portrait.paperWidth > portrait.paperHeight) std::swap(portrait.paperWidth, portrait.paperHeight);
    EXPECT_EQ(report::RichText(portrait, {}).find("\\landscape"), std::string::npos);
    EXPECT_NE(report::RichText(portrait, {false, false, true}).find("\\landscape"), std::string::npos);
}

// Each export type against a target that must stay as it was.
const int kTypes[] = {report::kExportPdf, report::kExportWorkbook, report::kExportRichText};

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // The directory iterator promises no order, so sorting keeps results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReportExport, AReadOnlyFolderFailsLoudlyAndKeepsTheOldFile)
{
    TestKit::TempFolder dir("report-export-readonly");
    const std::string old = "the export of yesterday";
    for (int type : kTypes) {
        // A new collector for each type, so the single message expected below belongs to this
        // export alone.
        Said said;
        std::string target = dir.Path() + "Export." + std::to_string(type);
        // The temporary stream closes at the end of the statement, so the old content is on disk
        // before the export starts.
        std::ofstream(target) << old;
        report::Report r = StatisticsReport();
        {
            // Limited to the inner block, because the next round has to create its own file in the
            // same folder.
            TestKit::ReadOnlyFolder readOnly(dir.Path());
            EXPECT_FALSE(Export(r, type, target)) << type;
        }
        EXPECT_NE(U(r.LastError()).find("Export." + std::to_string(type)), std::string::npos) << U(r.LastError());
        EXPECT_EQ(said.messages, std::vector<std::string>{U(r.LastError())}) << type;
        EXPECT_EQ(TestKit::FileBytes(target), old);
    }
    // One target for each of the three types; a fourth entry would be something an export left
    // behind.
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 3u) << "no temporary file left";
}

TEST(ReportExport, AWriteFailingHalfWayKeepsTheOldFile)
{
    TestKit::TempFolder dir("report-export-full");
    const std::string old = "the export of yesterday";
    for (int type : kTypes) {
        std::string target = dir.Path() + "Export." + std::to_string(type);
        std::ofstream(target) << old;
        // The disk fills after 2 KB: each export is larger. The child reports whether the export
        // failed and said so.
        int outcome = TestKit::RunUnderFileSizeLimit(2048, [&] {
            Said said;
            report::Report r = StatisticsReport();
            return !Export(r, type, target) && said.messages.size() == 1 && said.messages[0] == U(r.LastError()) &&
                   !r.LastError().empty();
        });
        // 1 is the callback's true: the export failed and gave exactly one message, equal to a
        // LastError that is not empty.
        EXPECT_EQ(outcome, 1) << type;
        // Read in the parent, where the limit does not apply. The old content must be whole, so a
        // failed export may neither truncate nor replace it.
        EXPECT_EQ(TestKit::FileBytes(target), old) << type;
    }
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 3u) << "no temporary file left";
}

}  // namespace
