#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestKit/TempFolder.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "os/TextCodec.h"

using namespace automation;

namespace {

constexpr const wchar_t* kProgId = L"MSProject.Application";

// The folder is declared before the table because the constructor builds the table's path inside
// it.
struct Server {
    TestKit::TempFolder folder{"automation"};
    CString table;
    Server()
    {
        table = os::text::FromUtf8(folder.Path() + "Automation.ini");
        EXPECT_TRUE(MapServer(table, schedule::kProgId, schedule::kStandInLibrary));
    }
    CString Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(folder.Path() + name, std::ios::binary) << content;
        return os::text::FromUtf8(folder.Path() + name);
    }
};

// Positions left out must still be present as missing-argument variants, since the call is refused
// unless all sixteen are passed. Only the path, the read-only flag at 1 and the pool argument at
// 11 carry values.
std::vector<Variant> OpenArguments(const CString& path)
{
    std::vector<Variant> args(16, Variant::Missing());
    args[0] = Variant::FromText(path);
    args[1] = Variant::FromBool(true);
    args[11] = Variant::FromI4(1);
    return args;
}

}  // namespace

TEST(Automation, ServersComeFromTheTableByProgId)
{
    Server s;
    EXPECT_NE(CreateObjectFrom(kProgId, s.table), nullptr);
    EXPECT_EQ(CreateObjectFrom(L"Excel.Application", s.table), nullptr);
    EXPECT_EQ(CreateObjectFrom(kProgId, os::text::FromUtf8(s.folder.Path() + "none.ini")), nullptr);
    // The installation maps nothing.
    DispatchDriver driver;
    EXPECT_FALSE(driver.CreateDispatch(kProgId));
    // The failed creation left the driver empty, so the driver itself throws here without reaching
    // a server.
    EXPECT_THROW(driver.GetProperty(1), AutomationError);
}

TEST(Automation, TheScheduleStandInOpensItsOwnFilesAndWalksTheirTasks)
{
    Server s;
    // The header's close=1 comes back as the project's close flag. The four lines after it make
    // four task positions: a task, a blank, a task and an error.
    const CString plan = s.Write("计划.sched",
                                 "KVX-SCHEDULE close=1\n1\t主体\t2015-03-05\t2015-04-01\n\n2\t一层\t2015-03-05 "
                                 "08:00\t2015-03-10\n!error\t读取任务失败\n");
    // The explicit length keeps the zero byte, which would otherwise end the string early.
    const CString binary = s.Write("二进制.mpp", std::string("\xd0\xcf\x11\xe0\x00\x01", 6));
    DispatchDriver app(CreateObjectFrom(kProgId, s.table));
    ASSERT_FALSE(app.IsEmpty());
    app.SetProperty(5006, Variant::FromBool(false));
    EXPECT_FALSE(app.InvokeMethod(102, OpenArguments(binary)).boolean);
    ASSERT_TRUE(app.InvokeMethod(102, OpenArguments(plan)).boolean);
    // The member takes exactly its sixteen arguments.
    EXPECT_THROW(app.InvokeMethod(102, {Variant::FromText(plan)}), AutomationError);

    DispatchDriver projects(app.GetProperty(5000).object);
    ASSERT_EQ(projects.GetProperty(65525).integer, 1);
    DispatchDriver project(projects.GetProperty(0, {Variant::FromI4(1)}).object);
    EXPECT_EQ(project.GetProperty(0).text, L"计划.sched");
    EXPECT_TRUE(project.GetProperty(5104).boolean);
    DispatchDriver tasks(project.GetProperty(1).object);
    // Blank and error lines count too, so an index matches its line in the plan. Items start at 1.
    ASSERT_EQ(tasks.GetProperty(65525).integer, 4);
    DispatchDriver first(tasks.GetProperty(0, {Variant::FromI4(1)}).object);
    EXPECT_EQ(first.GetProperty(188743765).type, Variant::I2);
    EXPECT_EQ(first.GetProperty(188743765).integer, 1);
    EXPECT_EQ(first.GetProperty(188743694).text, L"主体");
    EXPECT_EQ(first.GetProperty(188743715).date.Format(L"%Y-%m-%d"), L"2015-03-05");
    EXPECT_EQ(first.GetProperty(188743716).date.Format(L"%Y-%m-%d"), L"2015-04-01");
    EXPECT_EQ(tasks.GetProperty(0, {Variant::FromI4(2)}).type, Variant::Empty);  // the blank line
    DispatchDriver third(tasks.GetProperty(0, {Variant::FromI4(3)}).object);
    EXPECT_EQ(third.GetProperty(188743765).integer, 2);
    try {
        // The error line shows up only when its item is fetched; opening the file and counting the
        // tasks both succeeded.
        tasks.GetProperty(0, {Variant::FromI4(4)});
        ADD_FAILURE() << "no error raised";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Description(), L"读取任务失败");
    }
    EXPECT_THROW(first.GetProperty(42), AutomationError);

    // Open files stay open in the one program until closed: a second application sees them.
    DispatchDriver second(CreateObjectFrom(kProgId, s.table));
    ASSERT_TRUE(second.InvokeMethod(102, OpenArguments(plan)).boolean);
    // The same plan opened twice counts as two open projects.
    EXPECT_EQ(DispatchDriver(second.GetProperty(5000).object).GetProperty(65525).integer, 2);
    EXPECT_TRUE(app.InvokeMethod(103, {Variant::FromI4(0), Variant::FromBool(false)}).boolean);
    EXPECT_TRUE(app.InvokeMethod(103, {Variant::FromI4(0), Variant::FromBool(false)}).boolean);
    // Two closes through the first application also closed the file opened by the second. The
    // collection fetched before them reports the new count, so it is live and not a copy.
    EXPECT_EQ(projects.GetProperty(65525).integer, 0);
}
