/*
 * Runs the report-render program as a separate process and judges it by its exit status, its
 * messages and the files it leaves. Good data must give a PDF, a PNG and a text dump, and loosely
 * written data must give the same dump as its plain form. Bad input must end with the right
 * status, a message that names the fault and no PDF. The tests start the program through
 * RenderWith and keep the files they write in temporary folders.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace {

const std::string kProgram = std::string(KVX_BIN_DIR) + "/report-render";
const std::string kDemo = KVX_REPORT_DEMO;

// Runs the program with its messages (stderr) in the run's output.
TestKit::ProgramRun RenderWith(std::vector<std::string> args)
{
    return TestKit::RunProgramWithMessages(kProgram, args, {"LANG=C.UTF-8"});
}

// A template whose report header is of the given height.
std::string Template(const std::string& height)
{
    // The template has no detailGrid, yet the cases that use it expect the complaint about the
    // height, so the height must be refused first.
    return "<report><reportHeader height=\"" + height +
           "\"><textBox text=\"标题\" width=\"*\"/></reportHeader></report>";
}

// Gives an empty string for a file that cannot be opened; the check that no report was written
// relies on this.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportRender, DemoDataRendersEveryOutput)
{
    TestKit::TempFolder dir("report-render");
    const std::pair<const char*, const char*> demos[] = {
        {"统计分析", "统计分析-两个项目.json"},
        {"钢筋汇总表", "钢筋汇总表-两个项目.json"},
        {"派工报表", "派工报表-万科城市花园4号楼.json"},
    };
    for (const auto& [name, data] : demos) {
        SCOPED_TRACE(name);
        std::string base = dir.Path() + name;
        TestKit::ProgramRun run = RenderWith({"--template", name, "--data", kDemo + "/" + data, "--pdf", base + ".pdf",
                                              "--png", base + ".png", "--dump", base + ".txt"});
        EXPECT_TRUE(run.Succeeded()) << run.output;
        // Only the signatures are checked: a PDF begins with %PDF, and a PNG has the letters PNG
        // after its first byte, hence position 1.
        EXPECT_EQ(ReadAll(base + ".pdf").rfind("%PDF", 0), 0u);
        EXPECT_EQ(ReadAll(base + ".png").substr(1, 3), "PNG");
        EXPECT_NE(ReadAll(base + ".txt").find("rows "), std::string::npos);
    }
    std::string dump = ReadAll(dir.Path() + "钢筋汇总表.txt");
    EXPECT_NE(dump.find("caption Weight \"规格\""), std::string::npos) << dump;
}

// The data file is read as a stream; it reads as the JSON tree reader read it: a byte order mark,
// comments, trailing commas, text after the top value, and of a member given twice the last one (a
// records list before the columns, too).
TEST(ReportRender, LenientDataReadsAsThePlainData)
{
    TestKit::TempFolder dir("report-render-lenient");
    const std::string columns = "\"columns\": [{\"name\": \"code\"}, {\"name\": \"qty\"}]";
    const std::string plain = "{" + columns + ", \"records\": [{\"code\": \"b\", \"qty\": 2}, {\"code\": \"c\"}]}";
    // The second list must win. In its first record code ends as b, and 2.0 is set as the integer
    // 2; the null qty of the second matches the member that the plain text leaves out.
    const std::string lenient = "\xEF\xBB\xBF{\"records\": [{\"code\": \"a\"}], // the first list\n" + columns +
                                ", \"records\": [/* rows */ {\"code\": \"x\", \"qty\": 2.0, \"code\": \"b\",}, "
                                "{\"code\": \"c\", \"qty\": null},],} tail";
    std::string dumps[2];
    int n = 0;
    for (const std::string& text : {plain, lenient}) {
        const std::string data = dir.Path() + std::to_string(n) + ".json",
                          dump = dir.Path() + std::to_string(n) + ".txt";
        std::ofstream(data, std::ios::binary) << text;
        const TestKit::ProgramRun run = RenderWith({"--template", "统计分析", "--data", data, "--dump", dump});
        EXPECT_TRUE(run.Succeeded()) << run.output;
        dumps[n++] = ReadAll(dump);
    }
    // Without this, two dumps that both lack the records would pass as equal.
    EXPECT_NE(dumps[0].find("rows 2"), std::string::npos) << dumps[0];
    EXPECT_EQ(dumps[1], dumps[0]);
}

TEST(ReportRender, BadInputGivesAMessageAndNoReport)
{
    TestKit::TempFolder dir("report-render-bad");
    // Writes a file and returns its path, so the cases create their files while the table is being
    // built.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() + name, std::ios::binary) << text;
        return dir.Path() + name;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // The program opens the data before the template, so the template cases carry the valid data
    // {}. Wrong texts and records show up only when the report is generated. The last case lacks
    // --data as well, but the unknown option is refused first.
    const Case cases[] = {
        {"no such template", {"--template", "没有的模板", "--data", write("a.json", "{}")}, 1, "没有的模板.grf"},
        {"a data file that is not there",
         {"--template", "统计分析", "--data", dir.Path() + "missing.json"},
         1,
         "missing.json: cannot be read: No such file or directory"},
        {"data not JSON",
         {"--template", "统计分析", "--data", write("b.json", "{\"records\": [")},
         1,
         "not a JSON object"},
        {"records not a list",
         {"--template", "统计分析", "--data", write("c.json", "{\"records\": 5}")},
         1,
         "\"records\" must be a list"},
        {"a field the template lacks",
         {"--template", "派工报表", "--data", write("d.json", "{\"records\": [{\"nope\": 1}]}")},
         1,
         "record 1: the template has no field \"nope\""},
        {"a text the template lacks",
         {"--template", "派工报表", "--data", write("e.json", "{\"texts\": {\"Desc\": \"x\"}}")},
         1,
         "no text item or parameter \"Desc\""},
        {"a bad record after good ones",
         {"--template", "派工报表", "--data", write("i.json", "{\"records\": [{}, {}, {\"nope\": 1}]}")},
         1,
         "record 3: the template has no field \"nope\""},
        {"a value of the wrong kind",
         {"--template", "派工报表", "--data", write("f.json", "{\"records\": [{\"code\": [1]}]}")},
         1,
         "neither text nor a number"},
        {"data nested deeper than the reader takes",
         {"--template", "统计分析", "--data", write("g.json", "{\"records\": " + std::string(100000, '[') + "]}")},
         1,
         "not a JSON object"},
        {"a height of nan",
         {"--template", write("nan.grf", Template("nan")), "--data", write("h.json", "{}")},
         1,
         "\"height\" is not a length: \"nan\""},
        {"a height of inf",
         {"--template", write("inf.grf", Template("inf")), "--data", write("h.json", "{}")},
         1,
         "\"height\" is not a length: \"inf\""},
        {"a negative height",
         {"--template", write("neg.grf", Template("-1")), "--data", write("h.json", "{}")},
         1,
         "\"height\" is not a length: \"-1\""},
        {"missing arguments", {"--template", "统计分析"}, 2, "report-render: --template and --data are needed"},
        {"an unknown option",
         {"--template", "统计分析", "--colour", "red"},
         2,
         "report-render: unknown option --colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        // The PDF makes the program generate the report: with no output option it would end with 0
        // once the data and the template had loaded.
        args.insert(args.end(), {"--pdf", dir.Path() + "out.pdf"});
        TestKit::ProgramRun run = RenderWith(args);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Holds for an absent file and an empty one. It matters most for the bad third record,
        // since the PDF is drawn while the rows are made. The cases share this path, so a file
        // left by one would fail the later ones too.
        EXPECT_TRUE(ReadAll(dir.Path() + "out.pdf").empty()) << "no report";
    }
}

}  // namespace

TEST(ReportRender, HelpPrintsTheUsageWithTheTemplatesAndEndsWithZero)
{
    // Help is answered before the options are parsed, so the required ones may be missing here.
    for (const char* help : {"--help", "-h"}) {
        const TestKit::ProgramRun run = RenderWith({help});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.rfind("usage: report-render --template NAME", 0), 0u) << run.output;
        // The line breaks and the two spaces match one whole line of the list. The program reads
        // the names from common/rpttempl in its own folder, so the templates must be in place
        // there for this test.
        EXPECT_NE(run.output.find("\n  审核分析\n"), std::string::npos) << run.output;
    }
}
