/*
 * Runs ReadProjectFile on small text files, one task per line with level, name, start and end
 * between tabs, and checks the resulting tree, the numbering and the error boxes. Files writes an
 * ini file that maps the schedule program id to a library, and its path goes into the reads as the
 * last argument. A read appends to the list it is given, so tests that read twice clear it in
 * between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "PlanNames.h"
#include "ScheduleReader.h"
#include "TestKit/TempFolder.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace planintake;

namespace {

struct Files {
    // Declared before the table, as the constructor needs the folder's path to build it.
    TestKit::TempFolder folder{"schedule"};
    CString table;
    Files()
    {
        table = os::text::FromUtf8(folder.Path() + "Automation.ini");
        // EXPECT, because googletest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(automation::MapServer(table, automation::schedule::kProgId, automation::schedule::kStandInLibrary));
    }
    CString Write(const std::string& name, const std::string& content) const
    {
        // Binary mode keeps line ends and raw bytes as given. The temporary stream closes at the
        // end of the statement, so the content is written before the path is returned.
        std::ofstream(folder.Path() + name, std::ios::binary) << content;
        return os::text::FromUtf8(folder.Path() + name);
    }
};

}  // namespace

TEST(ScheduleReader, NestsByOutlineLevelSkippingBlankLines)
{
    Files f;
    const CString path =
        f.Write("计划.mpp",
                "KVX-SCHEDULE close=1\n1\t主体\t2015-03-05\t2015-04-01 17:00\n2\t一层\t2015-03-05\t2015-03-10\n\n"
                "2\t二层\t2015-03-11\t2015-03-20\n3\t墙\t2015-03-11\t2015-03-12\n");
    PlanItemList tasks{std::make_shared<PlanItem>()};
    ASSERT_TRUE(ReadProjectFile(path, L"计划.mpp", tasks, f.table));
    ASSERT_EQ(tasks.size(), 2u);  // appended after what was there
    const PlanItemPtr& top = tasks[1];
    EXPECT_EQ(top->name, L"主体");
    EXPECT_EQ(top->hasChildren, 1);
    EXPECT_EQ(top->planStart, L"2015-03-05");
    EXPECT_EQ(top->planEnd, L"2015-04-01");  // no time part
    EXPECT_EQ(top->actualStart, L"2200-1-1 00:00:00");
    EXPECT_EQ(top->outlineLevel, 1);
    // A task goes under the nearest earlier one that is a level higher: with levels 1, 2, 2, 3 墙
    // lands under 二层, not 一层.
    ASSERT_EQ(Names(top->children), (std::vector<CString>{L"一层", L"二层"}));
    EXPECT_EQ(top->children[0]->hasChildren, 0);
    EXPECT_EQ(top->children[1]->hasChildren, 1);
    EXPECT_EQ(Names(top->children[1]->children), std::vector<CString>{L"墙"});
    EXPECT_EQ(top->orderNo, 1);
    EXPECT_EQ(top->children[1]->orderNo, 4);  // its line, counting the blank one
    EXPECT_EQ(top->matchState, -1);
}

TEST(ScheduleReader, TheFileNameMustMatchExactlyAndASecondProjectDoublesTheNumbers)
{
    Files f;
    const CString first = f.Write("其他.mpp", "KVX-SCHEDULE close=0\n1\t别的\t2015-03-05\t2015-03-06\n");
    const CString plan = f.Write(
        "Plan.mpp",
        "KVX-SCHEDULE "
        "close=1\n1\t甲\t2015-03-05\t2015-03-06\n1\t乙\t2015-03-05\t2015-03-06\n1\t丙\t2015-03-05\t2015-03-06\n");
    PlanItemList tasks;
    // The first file stays open (its close flag is 0).
    ASSERT_TRUE(ReadProjectFile(first, L"其他.mpp", tasks, f.table));
    ASSERT_EQ(tasks.size(), 1u);
    tasks.clear();
    ASSERT_TRUE(ReadProjectFile(plan, L"Plan.mpp", tasks, f.table));
    ASSERT_EQ(tasks.size(), 3u);
    // With the first project still open the three lines count 2, 4, 6 instead of 1, 2, 3. The
    // numbers keep the order but cannot serve as an index.
    EXPECT_EQ(tasks[0]->orderNo, 2);
    EXPECT_EQ(tasks[1]->orderNo, 4);
    EXPECT_EQ(tasks[2]->orderNo, 6);
    tasks.clear();
    // Only the case of the P differs. No project is picked, yet the read reports success, so true
    // does not mean that tasks were found.
    EXPECT_TRUE(ReadProjectFile(plan, L"plan.mpp", tasks, f.table));
    EXPECT_TRUE(tasks.empty());
}

TEST(ScheduleReader, FailuresShowTheirBoxes)
{
    Files f;
    const CString binary = f.Write("二进制.mpp", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8));
    const CString failing = f.Write(
        "坏.mpp",
        "KVX-SCHEDULE close=1\n1\t甲\t2015-03-05\t2015-03-06\n!error\t任务读取失败\n1\t乙\t2015-03-05\t2015-03-06\n");
    struct Case {
        const char* what;
        CString path, name, table, box;
        size_t kept;
    } cases[] = {
        {"no mapping", binary, L"二进制.mpp", os::text::FromUtf8(f.folder.Path() + "none.ini"), L"Office Project未安装",
         0},
        {"not a schedule file", binary, L"二进制.mpp", f.table, L"Office Project打开失败！", 0},
        {"an error inside", failing, L"坏.mpp", f.table, L"任务读取失败", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uikit::ScriptedPrompter prompter;
        // The answer has to be queued before the read, which shows the box while it runs.
        prompter.ExpectBox(c.box, uikit::IDOK);
        PlanItemList tasks;
        EXPECT_FALSE(ReadProjectFile(c.path, c.name, tasks, c.table));
        // A failure part-way keeps what was read before it: 甲 stays, 乙 after the error line is not
        // reached. A caller cannot count on an empty list after false.
        EXPECT_EQ(tasks.size(), c.kept);
        EXPECT_TRUE(prompter.AllAnswered());
    }
}
