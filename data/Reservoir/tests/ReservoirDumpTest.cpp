// ReservoirDump as admin on the demo data: the program signs in to the suite's server by itself and
// prints the trees the data layer built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "TestKit/ProgramRun.h"

namespace {

// One output row, cut at its tabs into depth, kind, key and name. Dump runs ReservoirDump as a
// separate process against the fixture's server and returns the rows in printed order, so the
// tests judge the tree from a row's depth and the row before it.
struct DumpLine {
    int depth;
    int kind;
    std::string key, name;
};

class ReservoirDumpTest : public SignInFixture {
protected:
    std::vector<DumpLine> Dump(const std::vector<std::string>& what)
    {
        std::vector<std::string> args = {
            "--server", "127.0.0.1:" + std::to_string(s_server->Port()), "--user", "admin", "--password", "admin123"};
        args.insert(args.end(), what.begin(), what.end());
        // getenv gives null when HOME is unset, and a std::string cannot be built from null, hence
        // the fallback.
        const char* home = std::getenv("HOME");
        const TestKit::ProgramRun run =
            TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ReservoirDump", args,
                                {std::string("HOME=") + (home ? home : "/tmp"), "TZ=Asia/Shanghai"});
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a vector does not allow. After a failed run the parsing still goes on.
        EXPECT_TRUE(run.Succeeded()) << run.exitCode << run.output;
        std::vector<DumpLine> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            DumpLine d;
            std::string depth, kind;
            std::getline(fields, depth, '\t');
            std::getline(fields, kind, '\t');
            std::getline(fields, d.key, '\t');
            // No delimiter here, so the name takes the rest of the line, further tabs included.
            std::getline(fields, d.name);
            // atoi gives 0 for text that is no number, so a stray message line becomes a row of
            // depth 0.
            d.depth = std::atoi(depth.c_str());
            d.kind = std::atoi(kind.c_str());
            lines.push_back(d);
        }
        return lines;
    }
};

TEST_F(ReservoirDumpTest, ProjectStructureModeShowsCompanyDepartmentsItemsAndUnitModels)
{
    const auto lines = Dump({"--org", "2"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].depth, 0);
    EXPECT_EQ(lines[0].kind, 1);
    EXPECT_EQ(lines[0].name, "演示建设集团有限公司");
    bool dept = false, section = false, unit = false, model = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const DumpLine& l = lines[i];
        // Depth may fall by any amount but rise by only one: after 2, a row at 3 or 0 passes and 4
        // fails.
        EXPECT_LE(l.depth, lines[i - 1].depth + 1) << l.key;
        dept = dept || (l.kind == 3 && l.name == "工程部");
        section = section || (l.kind == 5 && l.name == "一标段");
        unit = unit || (l.kind == 7 && l.name == "土建预算");
        // The model counts only when the row just above it has kind 7 or higher, such as a unit or
        // another model.
        model = model || (l.kind == 8 && l.name == "预算模型" && lines[i - 1].kind >= 7);
    }
    // The flags print in this order, so 1101 means that only the unit was not found.
    EXPECT_TRUE(dept && section && unit && model) << dept << section << unit << model;
}

TEST_F(ReservoirDumpTest, CostModeShowsUnitProjectsWithTheirDisciplineParts)
{
    const auto lines = Dump({"--org", "1"});
    std::vector<std::string> parts;
    bool unitProject = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == 17 || lines[i].kind == 18) unitProject = true;
        if (lines[i].kind == 43) {
            EXPECT_EQ(lines[i - 1].kind == 43 ? lines[i - 1].depth : lines[i - 1].depth + 1, lines[i].depth);
            parts.push_back(lines[i].name);
        }
    }
    EXPECT_TRUE(unitProject);
    // Order and extra parts do not matter; each absent name is reported on its own.
    for (const char* part : {"土建", "钢筋", "安装"})
        EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << part;
}

TEST_F(ReservoirDumpTest, WrongArgumentsAreRefused)
{
    const TestKit::ProgramRun run =
        TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ReservoirDump", {"--org", "3", "--server", "x"}, {});
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
