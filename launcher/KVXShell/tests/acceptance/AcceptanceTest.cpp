// The product as a user runs it: `make run`'s script (scripts/run.sh) over a build folder of the test's
// own (the build's program folder linked, a copy of its launcher folder), so PlatformServer with the demo
// data listens on a free loopback port and the launcher comes up on the display under the window
// manager; then the user's road through the real windows, by clicks and keys only: the sign-in, the
// client the launcher downloads, installs and starts, and what the user does in it. Each step leaves a
// screenshot (build/kvx/Acceptance-<n>-<step>.png) and a failure names its step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformServer/ProjectSeed.h"
#include "ServerTestKit/StoreQuery.h"
#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "os/LogFolder.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Clipboard.h"

#include <dlfcn.h>
#include <glib.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("KVXAcceptanceTests"));
// The launcher and the client it starts meet through the runtime folder: one of this program's own.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-acceptance-rt");

// The client's main frame and the launcher's login dialog, by their titles.
constexpr const char* kClientTitle = "Tavrel Polvane";

// The source tree: the test data folder is <source>/launcher/KVXShell/tests/data.
fs::path SourceDir() { return fs::path(KVX_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path(); }

// A loopback port no one listens on now.
int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits up to `seconds` for `done`, 100 ms a round.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// A window of that title the window manager shows (a box gone may stay unmapped a while).
std::optional<unsigned long> ShownWindow(const std::string& title)
{
    for (unsigned long window : TestKit::xwindows::StackingOrder())
        if (TestKit::xwindows::TitleOf(window) == title && TestKit::xwindows::IsMapped(window)) return window;
    return std::nullopt;
}

// A window that may come at any time and go again by itself (the frame's toast stays some seconds): looked
// for at every round of the waits it is given to, so that it is seen whenever it came.
class WindowWatch {
public:
    explicit WindowWatch(std::string title) : m_title(std::move(title)) {}
    // Looks once; true once the window has been seen on the screen.
    bool Look()
    {
        if (!m_seen) m_seen = ShownWindow(m_title);
        return m_seen.has_value();
    }
    // The window seen, while it is still on the screen.
    std::optional<unsigned long> Shown() const
    {
        return m_seen && TestKit::xwindows::IsMapped(*m_seen) ? m_seen : std::nullopt;
    }

private:
    std::string m_title;
    std::optional<unsigned long> m_seen;
};

std::optional<unsigned long> WaitForWindow(const std::string& title, int seconds)
{
    std::optional<unsigned long> window;
    WaitFor([&] { return (window = TestKit::xwindows::FindTopLevel(title)).has_value(); }, seconds);
    return window;
}

// What the window (0: the whole screen) shows settles: still for a while, after `act` changed it. Longer
// where the window fills from the server, yet shorter than the 0.8 s a blinking text cursor stays lit.
constexpr int kQuietMs = 400, kLoadQuietMs = 600;
void UntilStill(unsigned long window, const std::function<void()>& act = {}, int quietMs = kQuietMs)
{
    EXPECT_TRUE(TestKit::xwindows::WaitUntilStill(window, 60, act, quietMs))
        << (window ? TestKit::xwindows::TitleOf(window) : std::string("the screen")) << " did not settle";
}
bool Gone(unsigned long window)
{
    return WaitFor([&] { return !TestKit::xwindows::IsMapped(window); }, 30);
}
// The window on top, where the window manager gives it the keys.
bool InFront(unsigned long window)
{
    return WaitFor(
        [&] {
            const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
            return !stacked.empty() && stacked.back() == window;
        },
        30);
}

// The client's frame as it fills the screen: the top-left corner of its inside. The places on the frame
// below are from there, and clicked where the window manager put the frame (OnFrame).
constexpr uikit::Point kFrameInside{0, 20};

// The ribbon's "工程文件" button of the client's frame.
constexpr uikit::Point kProjectFiles{42, 89};

// The desk: its first project row and its "打开工程" button (from the window's top-left corner; the window
// manager places the desk), where its line lays them out in the kit's font.
constexpr uikit::Point kDeskFirstRow{451, 80};
constexpr uikit::Point kDeskOpen{309, 24};
constexpr int kDeskRowHeight = 19;  // the desk grid's rows

// The ribbon's "上传工程" and "本机处理任务".
constexpr uikit::Point kUpload{118, 92}, kProcessing{270, 92};
// In the upload dialog: "选择" (the site) and "确定"; in the site dialog: 工程部 and "确定"; in the
// processing monitor: the tab "历史记录" (each from the window's top-left corner).
constexpr uikit::Point kUploadChooseSite{293, 58}, kUploadOk{186, 215}, kSiteDepartment{113, 67}, kSiteOk{139, 325},
    kMonitorHistoryTab{124, 18};

// The project tree of the frame: 华东分公司's button and, once open, 工程部's check box.
constexpr uikit::Point kTreeBranchButton{31, 249}, kTreeDepartmentCheck{71, 272};
// In the audit window: "工程量指标表" of its report tree; in the report: "输出", its first item
// "EXCEL文件" and "返回审核管理" (from the window's top-left corner).
constexpr uikit::Point kAuditQuantityReport{932, 134}, kReportExport{296, 20}, kReportExportExcel{290, 46},
    kReportBack{392, 20};

// The data import. In the project tree (its tab "工程量"), below 华东分公司's button (kTreeBranchButton)
// the buttons that open the way down to the demo data's unit project 土建预算 of 1号单项工程 (工程部,
// 一标段, 1号单项工程, 土建预算) and the check box of its model 预算模型; the ribbon's "数据导入".
constexpr uikit::Point kTreeWayToTheCivilModel[] = {{47, 272}, {62, 294}, {76, 316}, {91, 338}};
constexpr uikit::Point kTreeCivilModelCheck{131, 360};
// The model's cockpit icon (the wheel right of its name and its plan icon).
constexpr uikit::Point kTreeCivilModelCockpit{238, 360};
constexpr uikit::Point kIntake{193, 92};
// In "选择导入对象": the property list and its entry "成本", ">>" and "确定"; in the range popup it
// opens, the check boxes "全部" of its two trees.
constexpr uikit::Point kImportProperty{278, 91}, kImportPropertyCost{95, 202}, kImportRange{265, 157},
    kImportObjectOk{163, 197};
constexpr uikit::Point kRangeAll[] = {{50, 39}, {208, 39}};
// In the import window "导入Excel", "确定" and "取消" (from its bottom-left or bottom-right corner) and,
// in its grid of the civil bill items, the rows of 平整场地 and 实心砖墙 and the columns 项目编号, 工程量
// and 综合单价 (from its top-left corner); in the workbook wizard "行匹配" and "下一步"/"完成".
constexpr uikit::Point kImportExcel{222, -26}, kImportOk{-133, -26}, kImportCancel{-47, -26};
constexpr int kGridSiteRow = 97, kGridWallRow = 172, kGridCode = 105, kGridQuantity = 665, kGridPrice = 765;
constexpr uikit::Point kWizardRowMatch{47, -19}, kWizardNext{-57, -19};

// The ribbon's web commands: "Tavrel路", "我的Tavrel" and "WEB-QX" of its "帮助" panel, "管理系统" of "系统".
constexpr uikit::Point kWebCommands[] = {{1125, 64}, {1125, 92}, {1125, 119}, {985, 92}};

// The ribbon's "用户反馈" and "审核分析".
constexpr uikit::Point kFeedback{731, 91}, kFeedbackWide{1048, 91};
constexpr uikit::Point kAudit{436, 63};  // in both forms of the ribbon
// The feedback dialog, centred on the screen: its problem-type list, the list's first entry when it is
// open, the content box and "提交".
constexpr uikit::Point kFeedbackType{651, 362}, kFeedbackFirstType{575, 390}, kFeedbackContent{637, 502},
    kFeedbackSubmit{589, 671};

// A point of the screen (1280 x 1024) from its centre, where the launcher's dialog stands.
uikit::Point ScreenPoint(int dx, int dy) { return uikit::Point{640 + dx, 512 + dy}; }

class Acceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_build.Ok());
        m_root = m_build.Path();
        // The build folder run.sh works in: the program folder and the shipped-file list of the build,
        // a launcher folder of its own (the launcher installs clients beside it, in client/).
        std::error_code error;
        const fs::path bin = fs::canonical(KVX_BIN_DIR);
        fs::create_directory_symlink(bin, m_root + "bin", error);
        ASSERT_FALSE(error) << error.message();
        fs::create_directories(m_root + "kvx");
        fs::create_symlink(bin.parent_path() / "client-files.txt", m_root + "kvx/client-files.txt", error);
        ASSERT_FALSE(error) << error.message();
        fs::copy(bin.parent_path().parent_path() / "shell", m_root + "shell",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        ASSERT_FALSE(error) << error.message();
        // The launcher's settings as the installation ships them: a `make run` before leaves its users and
        // servers in the build's launcher folder, and a remembered name would prefill the sign-in.
        const fs::path seed = fs::path(KVX_TEST_DATA_DIR).parent_path().parent_path() / "shell" / "shconfig";
        fs::remove_all(m_root + "shell/shconfig", error);
        fs::copy(seed, m_root + "shell/shconfig", fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << seed << ": " << error.message();
        m_port = FreePort();
        ASSERT_GT(m_port, 0);
        // The desktop's opener: a script that writes each address it gets on a line of "opened".
        std::ofstream(m_root + "opener") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_root << "opened'\n";
        fs::permissions(m_root + "opener", fs::perms::owner_all);
        // This program has no window of its own: the toolkit's input simulator asks a missing one for its
        // scale (and complains) with every point it moves to. The programs under test are other processes,
        // whose complaints their own output shows.
        using SetHandler = guint (*)(const gchar*, GLogLevelFlags, GLogFunc, gpointer);
        static const auto setHandler = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"));
        ASSERT_NE(setHandler, nullptr);
        setHandler(
            "Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            [](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
                if (std::string(message).find("gtk_widget_get_scale_factor") == std::string::npos)
                    ADD_FAILURE() << domain << " " << message;
            },
            nullptr);
    }
    void TearDown() override
    {
        // The script's own trap stops the server; the launcher and the client end with the test.
        if (m_run && !m_run->Ended()) {
            ::kill(m_run->Pid(), SIGTERM);
            m_run->WaitForEnd(10000);
        }
        m_server.reset();
        for (const wchar_t* name :
             {L"KVXClient", L"KVXShell", L"Ferry", L"Feedback", L"PlatformServer", L"QVLiveUpgrade"})
            for (os::process::ProcessId pid : os::process::FindByName(name))
                if (Ours(pid)) ::kill(pid, SIGKILL);
    }

    // A process whose program lies in this test's build folder, or which works on its data.
    bool Ours(os::process::ProcessId pid) const
    {
        std::error_code error;
        const std::string exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
        const std::string args = FileText("/proc/" + std::to_string(pid) + "/cmdline");
        return exe.rfind(m_root, 0) == 0 || args.find(m_root) != std::string::npos;
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                        "LANG=C.UTF-8",
                                        "TZ=Asia/Shanghai",
                                        "KVX_CONFIG_DIR=" + m_root + "config",
                                        "KVX_SERVER_PORT=" + std::to_string(m_port),
                                        "KVX_SHELL_OPENER=" + m_root + "opener"};
        for (const char* name : {"DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "HOME", "KVX_LOG_DIR"})
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        return env;
    }

    // One step of the road: its screenshot, and a failure that names it. Later steps do not run after a
    // failed one.
    void Step(const std::string& name, const std::function<void()>& body)
    {
        if (HasFailure()) return;
        SCOPED_TRACE("step " + std::to_string(++m_step) + " \"" + name + "\"");
        body();
        Shoot(name);
        if (HasFailure())
            ADD_FAILURE() << "failed at step \"" << name << "\"; the script said:\n"
                          << (m_run ? m_run->Output() : "") << "\nthe launcher's log:\n"
                          << LauncherLog() << "\nthe programs running:\n"
                          << OurPrograms();
    }
    void Shoot(const std::string& name) const
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", m_step);
        const std::string png =
            fs::canonical(KVX_BIN_DIR).parent_path().string() + "/Acceptance-" + number + "-" + name + ".png";
        uikit::SaveScreenArea(uikit::Rect{0, 0, 1280, 1024}, os::text::FromUtf8(png));
    }

    std::string LauncherLog() const
    {
        // The programs the script starts log into this test's log folder.
        return os::text::ToUtf8(os::text::FromGbk(FileText(os::text::ToUtf8(os::GetLogFolder()) + "shell.log")));
    }

    // The client's records: its local.log, in this test's log folder or in a folder of its installation.
    std::string ClientLog() const
    {
        std::string text;
        for (const std::string& folder : {os::text::ToUtf8(os::GetLogFolder()), m_root}) {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(folder, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error))
                if (it->path().filename() == "local.log")
                    text += it->path().string() + ":\n" + os::text::ToUtf8(os::text::FromGbk(FileText(it->path())));
        }
        return text;
    }

    // The lines of the processing's logs (the scheduler's, the workers' and their modules', in this
    // test's log folder) that tell of a failure, for a run that did not end in success.
    std::string ProcessingFailures() const
    {
        std::string text;
        std::error_code error;
        for (auto it = fs::directory_iterator(os::text::ToUtf8(os::GetLogFolder()), error);
             !error && it != fs::directory_iterator(); it.increment(error)) {
            if (it->path().extension() != ".log" || it->path().filename() == "shell.log") continue;
            std::istringstream lines(os::text::ToUtf8(os::text::FromGbk(FileText(it->path()))));
            for (std::string line; std::getline(lines, line);)
                if (line.find("失败") != std::string::npos || line.find("错误") != std::string::npos)
                    text += it->path().filename().string() + ": " + line + "\n";
        }
        return text;
    }

    std::string OurPrograms() const
    {
        std::string list;
        for (const wchar_t* name : {L"KVXClient", L"KVXShell", L"Ferry", L"PlatformServer", L"QVLiveUpgrade"})
            for (os::process::ProcessId pid : os::process::FindByName(name))
                if (Ours(pid)) list += std::to_string(pid) + " " + os::text::ToUtf8(name) + "\n";
        return list;
    }
    std::optional<os::process::ProcessId> ServerPid() const
    {
        for (os::process::ProcessId pid : os::process::FindByName(L"PlatformServer"))
            if (Ours(pid)) return pid;
        return std::nullopt;
    }
    // A warning box ("提示") comes up, and only one: with it answered none is left. The other calls in
    // flight fail meanwhile: those the server answers, within what the screen shows; against a stopped
    // server at the client's own pace, which nothing on the screen shows, so they keep the time they were
    // given (with less, a late call of the desk met the server coming back and failed).
    enum class CallsEnd { Answered, OwnPace };
    void ExpectOneBoxThenDismiss(CallsEnd calls)
    {
        const auto box = WaitForWindow("提示", 60);
        ASSERT_TRUE(box) << "no box";
        if (calls == CallsEnd::OwnPace) std::this_thread::sleep_for(std::chrono::seconds(4));
        UntilStill(0, {}, kLoadQuietMs);
        Shoot("box");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        ASSERT_TRUE(Gone(*box)) << "the box stayed";
        if (calls == CallsEnd::OwnPace) std::this_thread::sleep_for(std::chrono::seconds(3));
        UntilStill(0, {}, kLoadQuietMs);
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a second box";
    }

    // A path typed into the toolkit's file chooser as a user does: in an open box Ctrl+L opens its
    // location entry, in a save box Ctrl+A takes the whole proposed name (its base name alone is
    // selected); the path, Enter.
    enum class FileChooser { Open, Save };
    // A place on the client's frame (given as on the frame that fills the screen) on the screen.
    uikit::Point OnFrame(uikit::Point place) const
    {
        const auto at = m_client ? TestKit::xwindows::PositionOf(*m_client) : std::nullopt;
        if (!at) return place;
        return uikit::Point{place.x - kFrameInside.x + at->first, place.y - kFrameInside.y + at->second};
    }
    // The chooser lists a folder that other programs may keep changing (it shows the changes), so its
    // picture is not waited on: the keys go once it is in front, and the entry takes them in turn.
    static void TypeIntoFileChooser(unsigned long chooser, const std::string& path,
                                    FileChooser kind = FileChooser::Open)
    {
        ASSERT_TRUE(InFront(chooser)) << "the file chooser is not in front";
        {
            wxUIActionSimulator sim;
            sim.Char(kind == FileChooser::Open ? 'l' : 'a', wxMOD_CONTROL);
        }
        // The path's runs of keyboard characters each go in one go, at the display's pace (the kit lets
        // its own windows take each key before the next: a tenth of a second a key); the chooser is another
        // program's window, which takes the keys in their order. Any other character goes through the kit.
        const CString text = os::text::FromUtf8(path);
        std::string run;
        for (int i = 0; i <= text.GetLength(); ++i) {
            const wchar_t c = i < text.GetLength() ? text.GetAt(i) : L'\0';
            if (c >= 0x20 && c <= 0x7E) {
                run += static_cast<char>(c);
                continue;
            }
            if (!run.empty()) {
                wxUIActionSimulator sim;
                ASSERT_TRUE(sim.Text(run.c_str())) << run;
                run.clear();
            }
            if (c) {
                ASSERT_TRUE(uikit::SimulateTyping(text.Mid(i, 1)));
            }
        }
        // The entry looks its completion up after the last key, before Enter takes the path.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
    }

    // A place given from a corner of the window (negative: from its right or bottom edge) on the screen.
    static std::optional<uikit::Point> InWindow(unsigned long window, uikit::Point place)
    {
        const auto at = TestKit::xwindows::PositionOf(window);
        const auto size = TestKit::xwindows::SizeOf(window);
        if (!at || !size) return std::nullopt;
        return uikit::Point{at->first + (place.x < 0 ? size->first : 0) + place.x,
                            at->second + (place.y < 0 ? size->second : 0) + place.y};
    }
    static void ClickInWindow(unsigned long window, uikit::Point place)
    {
        const auto point = InWindow(window, place);
        ASSERT_TRUE(point) << TestKit::xwindows::TitleOf(window) << " is not on the screen";
        ASSERT_TRUE(uikit::SimulateMouseClick(*point));
    }
    // "数据导入" from the ribbon for the model checked in the project tree: "选择导入对象" with the model it
    // proposes, the property 成本 and the data type it proposes (清单), 选择范围 filled through ">>" (the
    // popup's two trees checked whole once it is up, closed by Esc), "确定"; the import window. With
    // `Range::PartitionsFirst` the popup is first closed with the partitions alone: "确定" refuses the
    // range in one box ("有分类未选择！") over the dialog, which stays; ">>" again shows the partitions kept,
    // and the floors are checked too.
    enum class Range { Whole, PartitionsFirst };
    void OpenTheImportWindow(std::optional<unsigned long>& window, const std::string& shots, Range range = Range::Whole)
    {
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kIntake)));
        const auto dialog = WaitForWindow("选择导入对象", 30);
        ASSERT_TRUE(dialog) << "no import-object dialog";
        UntilStill(*dialog, {}, kLoadQuietMs);
        Shoot(shots + "-object");
        // The property list drops open; 成本 taken, it closes.
        UntilStill(*dialog, [&] { ASSERT_NO_FATAL_FAILURE(ClickInWindow(*dialog, kImportProperty)); });
        UntilStill(*dialog, [&] { ASSERT_NO_FATAL_FAILURE(ClickInWindow(*dialog, kImportPropertyCost)); });
        // The popup comes once the structure trees are fetched: a window without a title above the dialog
        // (the fetch's progress box, another, is of the toolbar kind).
        std::optional<unsigned long> popup;
        const auto openThePopup = [&] {
            ASSERT_NO_FATAL_FAILURE(ClickInWindow(*dialog, kImportRange));
            ASSERT_TRUE(WaitFor(
                [&] {
                    const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                    if (stacked.empty() || stacked.back() == *dialog ||
                        !TestKit::xwindows::TitleOf(stacked.back()).empty())
                        return false;
                    const std::vector<std::string> kinds =
                        TestKit::xwindows::AtomsOf(stacked.back(), "_NET_WM_WINDOW_TYPE");
                    if (std::find(kinds.begin(), kinds.end(), "_NET_WM_WINDOW_TYPE_TOOLBAR") != kinds.end())
                        return false;
                    popup = stacked.back();
                    return true;
                },
                30))
                << "no range popup";
            UntilStill(*popup);
        };
        const auto closeThePopup = [&] {
            ASSERT_TRUE(uikit::SimulateTyping(L"\x1b"));
            ASSERT_TRUE(Gone(*popup)) << "the range popup stayed";
            UntilStill(*dialog);
        };
        ASSERT_NO_FATAL_FAILURE(openThePopup());
        std::vector<uikit::Point> toCheck(std::begin(kRangeAll), std::end(kRangeAll));
        if (range == Range::PartitionsFirst) {
            UntilStill(*popup, [&] { ASSERT_NO_FATAL_FAILURE(ClickInWindow(*popup, kRangeAll[0])); });
            ASSERT_NO_FATAL_FAILURE(closeThePopup());
            ASSERT_NO_FATAL_FAILURE(ClickInWindow(*dialog, kImportObjectOk));
            const auto box = WaitForWindow("提示", 30);
            ASSERT_TRUE(box) << "no box for the floors not chosen";
            UntilStill(*box);
            Shoot(shots + "-range-refused");
            const auto at = TestKit::xwindows::PositionOf(*box);
            const auto size = TestKit::xwindows::SizeOf(*box);
            const auto under = TestKit::xwindows::PositionOf(*dialog);
            const auto extent = TestKit::xwindows::SizeOf(*dialog);
            ASSERT_TRUE(at && size && under && extent);
            const int x = at->first + size->first / 2, y = at->second + size->second / 2;
            EXPECT_TRUE(x >= under->first && x < under->first + extent->first && y >= under->second &&
                        y < under->second + extent->second)
                << "the box's centre at " << x << "," << y;
            ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
            ASSERT_TRUE(Gone(*box)) << "the box stayed";
            EXPECT_TRUE(TestKit::xwindows::IsMapped(*dialog)) << "the dialog closed on the refused range";
            EXPECT_FALSE(TestKit::xwindows::FindTopLevel("数据导入")) << "an import window for the refused range";
            UntilStill(*dialog);
            ASSERT_NO_FATAL_FAILURE(openThePopup());
            toCheck.erase(toCheck.begin());
        }
        for (const uikit::Point& all : toCheck)
            UntilStill(*popup, [&] { ASSERT_NO_FATAL_FAILURE(ClickInWindow(*popup, all)); });
        Shoot(shots + "-range-popup");
        ASSERT_NO_FATAL_FAILURE(closeThePopup());
        Shoot(shots + "-range");
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(*dialog, kImportObjectOk));
        window = WaitForWindow("数据导入", 60);
        ASSERT_TRUE(window) << "no import window" << (TestKit::xwindows::FindTopLevel("提示") ? " but a box" : "");
        UntilStill(*window, {}, kLoadQuietMs);
    }
    // A workbook chosen through "导入Excel" of the import window (平整场地 at a new price, 实心砖墙 of a new
    // quantity), bound row by row and matched by the wizard, merged into the window's grid.
    void MergeTheWorkbook(unsigned long window, const std::string& shots)
    {
        const std::string workbook = m_root + "sheets/prices.xlsx";
        {
            fs::create_directories(m_root + "sheets");
            sheet::WorkbookWriter book;
            book.SelectSheet("Sheet1");
            book.WriteText(0, 0, "1号楼土建清单报价");
            const char* const rows[][6] = {{"项目编号", "项目名称", "项目特征", "计量单位", "工程量", "综合单价"},
                                           {"010101001", "平整场地", "二类土", "m2", "503", "4.80"},
                                           {"010401003", "实心砖墙", "M5", "m3", "130", "370.50"}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 6; ++c) book.WriteText(r + 1, c, rows[r][c]);
            sheet::Error error;
            ASSERT_TRUE(book.Save(workbook, error)) << error.detail;
        }
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(window, kImportExcel));
        const auto chooser = WaitForWindow("打开", 30);
        ASSERT_TRUE(chooser) << "no open-file box";
        TypeIntoFileChooser(*chooser, workbook);
        const auto wizard = WaitForWindow("识别Excel数据", 30);
        ASSERT_TRUE(wizard) << "no workbook wizard";
        UntilStill(*wizard, {}, kLoadQuietMs);
        Shoot(shots + "-wizard");
        UntilStill(*wizard, [&] { ASSERT_NO_FATAL_FAILURE(ClickInWindow(*wizard, kWizardRowMatch)); });
        Shoot(shots + "-wizard-rows");
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(*wizard, kWizardNext));
        EXPECT_TRUE(WaitFor([&] { return TestKit::xwindows::TitleOf(*wizard) == "数据匹配"; }, 10))
            << "the second step is captioned " << TestKit::xwindows::TitleOf(*wizard);
        UntilStill(*wizard);
        Shoot(shots + "-wizard-matching");
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(*wizard, kWizardNext));
        ASSERT_TRUE(WaitFor([&] { return !TestKit::xwindows::IsMapped(*wizard); }, 10))
            << "the wizard stayed" << (TestKit::xwindows::FindTopLevel("提示") ? " with a box" : "");
        // The workbook merged into the grid.
        UntilStill(window, {}, kLoadQuietMs);
    }
    // "确定" of the import window: the import sent, the window gone without a box.
    void CommitTheImport(unsigned long window, const std::string& shots)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(window, kImportOk));
        // The click taken and the import not done yet: what the window shows meanwhile, which no still
        // picture marks.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Shoot(shots + "-importing");
        // The window itself gone, by its id: once the look-up by its title missed it while it stayed.
        EXPECT_TRUE(WaitFor(
            [&] { return !TestKit::xwindows::IsMapped(window) || TestKit::xwindows::FindTopLevel("提示"); }, 120));
        ASSERT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a box, not the import's end";
        // The dialog ended is unmapped at once and goes as the module's command returns, a moment later
        // on a loaded machine.
        ASSERT_TRUE(WaitFor([&] { return !TestKit::xwindows::FindTopLevel("数据导入"); }, 60))
            << "the import window stayed";
    }
    // A cell of the import window's grid as the user takes it: clicked, Ctrl+C, the text pasted elsewhere.
    std::string CopiedCell(unsigned long window, int row, int column) const
    {
        const auto at = InWindow(window, uikit::Point{column, row});
        if (!at) return "not clicked";
        // The click handled before the key (the window still: a cell of the row already selected changes
        // nothing on it); the copy is there once the clipboard's text changed (a cell of the text copied
        // before comes when the wait is over).
        if (!uikit::SimulateMouseClick(*at)) return "not clicked";
        UntilStill(window);
        const CString before = uikit::Clipboard::GetText();
        {
            wxUIActionSimulator sim;
            sim.Char('c', wxMOD_CONTROL);
        }
        WaitFor([&] { return uikit::Clipboard::GetText() != before; }, 5);
        std::string text = os::text::ToUtf8(uikit::Clipboard::GetText());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        return text;
    }
    // The status of a plain GET of `path` from the server, 0 when no answer came.
    // The demo server's answer to a GET of the path: its status (0 when none came) and its body.
    struct HttpAnswer {
        int status = 0;
        std::string body;
    };
    HttpAnswer HttpGet(const std::string& path) const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        const timeval wait{10, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            if (::send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
                char buffer[4096];
                for (ssize_t got; (got = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
                    answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(s);
        // "HTTP/1.1 200 OK", the head, an empty line, the body.
        HttpAnswer reply;
        if (answer.size() > 12 && answer.rfind("HTTP/1.", 0) == 0) reply.status = std::atoi(answer.c_str() + 9);
        if (const std::size_t body = answer.find("\r\n\r\n"); body != std::string::npos)
            reply.body = answer.substr(body + 4);
        return reply;
    }
    std::string Store(const std::string& sql) const
    {
        return ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", sql);
    }

    std::optional<unsigned long> m_client;
    std::optional<unsigned long> m_audit;
    std::unique_ptr<TestKit::StartedProgram> m_server;
    TestKit::TempFolder m_build{"kvx-acceptance"};
    std::string m_root;
    int m_port = 0;
    int m_step = 0;
    std::unique_ptr<TestKit::StartedProgram> m_run;
};

}  // namespace

TEST_F(Acceptance, TheProductAsAUserRunsIt)
{
    Step("make-run", [&] {
        m_run = TestKit::StartProgram("/bin/bash", {(SourceDir() / "scripts/run.sh").string(), m_root}, Environment(),
                                      m_root + "run.out");
        ASSERT_TRUE(m_run && m_run->Started());
        ASSERT_TRUE(WaitFor(
            [&] { return m_run->Output().find("KVXShell started") != std::string::npos || m_run->WaitForEnd(0); }, 180))
            << m_run->Output();
        ASSERT_FALSE(m_run->Ended()) << m_run->Output();
        EXPECT_NE(m_run->Output().find("listening on 127.0.0.1:" + std::to_string(m_port)), std::string::npos)
            << m_run->Output();
    });
    // The login dialog, centred on the screen: the user name, the password, Enter.
    Step("sign-in", [&] {
        const auto login = WaitForWindow("用户登录", 60);
        ASSERT_TRUE(login) << "no sign-in dialog";
        UntilStill(*login);
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(-13, -61)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin"));
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(0, -4)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin123\r"));
    });
    // The launcher fetches the server's client, installs it beside its folder and starts it.
    Step("client-started", [&] {
        m_client = WaitForWindow(kClientTitle, 240);
        ASSERT_TRUE(m_client) << LauncherLog();
        EXPECT_TRUE(fs::is_regular_file(m_root + "client/3.2.0/KVXClient")) << LauncherLog();
        UntilStill(*m_client, {}, kLoadQuietMs);
    });
    // The ribbon's web commands open the pages the demo's server serves, handed to the desktop's opener:
    // the addresses `make run` wrote into the user's settings, and the management system's address the
    // server names. The demo's server is the company's: "我的Tavrel" opens its member centre with the
    // token that signs the user in there, not the portal's home page.
    Step("web-commands", [&] {
        const std::string base = "http://127.0.0.1:" + std::to_string(m_port) + "/";
        const std::string memberCentre = base + "web/member-centre?QVUserInfo=";
        const size_t pages = 4;
        for (const uikit::Point& command : kWebCommands) {
            ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(command)));
            UntilStill(*m_client);
        }
        std::vector<std::string> opened;
        WaitFor(
            [&] {
                opened.clear();
                std::ifstream in(m_root + "opened");
                for (std::string line; std::getline(in, line);) opened.push_back(line);
                return opened.size() >= pages;
            },
            10);
        // Which command was lost: the pages opened, a box standing in front, what the client logged.
        ASSERT_EQ(opened.size(), pages) << "opened:\n"
                                        << FileText(m_root + "opened")
                                        << "a box: " << !!TestKit::xwindows::FindTopLevel("提示")
                                        << "\nthe client's log:\n"
                                        << ClientLog();
        EXPECT_EQ(opened[0], base + "web/site");
        EXPECT_EQ(opened[1].rfind(memberCentre, 0), 0u) << opened[1];
        EXPECT_NE(opened[1].find("&KeyInfo="), std::string::npos) << opened[1];
        EXPECT_EQ(opened[2], base + "web/sign-in");
        EXPECT_EQ(opened[3], base + "management");
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a box, not the page";
        for (const std::string& page : opened) EXPECT_EQ(HttpGet(page.substr(base.size() - 1)).status, 200) << page;
        // The member centre reads the token: the user signed in to the client is signed in there.
        EXPECT_NE(HttpGet(opened[1].substr(base.size() - 1)).body.find("欢迎，admin"), std::string::npos) << opened[1];
    });

    // One import to its end, on the demo data's civil model of 1号单项工程 (series 1): the model checked
    // in the project tree, the import window opened for the property 成本, a workbook chosen through
    // "导入Excel" (平整场地 at a new price, 实心砖墙 of a new quantity), bound, matched and merged,
    // "确定". The server applied the import (the price and the quantity under 成本, the property free
    // again), and the import window opened again shows both, as its cells copied show them.
    const std::string series1 =
        "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND process_status = '处理成功')";
    const std::string sitePrice =
        "SELECT price_e4 FROM tj_item_price WHERE dim_key = '010101001' AND attr = 'CB' AND project_id = " + series1;
    const std::string wallQuantity =
        "SELECT SUM(q.qty_e4) FROM tj_row r JOIN tj_row_qty q ON q.row_id = r.id AND q.attr = 'CB' "
        "WHERE r.row_set = 'QD' AND r.item_key = '010401003' AND r.project_id = " +
        series1;
    Step("import-model-checked", [&] {
        // Each branch open (or the box checked) on the frame before the next click.
        UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kTreeBranchButton))); });
        for (const uikit::Point& button : kTreeWayToTheCivilModel)
            UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(button))); });
        UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kTreeCivilModelCheck))); });
    });
    std::optional<unsigned long> importWindow;
    Step("import-window", [&] {
        ASSERT_NO_FATAL_FAILURE(OpenTheImportWindow(importWindow, "import", Range::PartitionsFirst));
        // 成本 held for the import on the server; the grid shows the stored price and quantity.
        EXPECT_EQ(Store("SELECT status FROM inverse_status WHERE serial_id = 1 AND attribute = 'CB'"), "1;");
        EXPECT_EQ(CopiedCell(*importWindow, kGridSiteRow, kGridCode), "010101001");
        EXPECT_EQ(CopiedCell(*importWindow, kGridSiteRow, kGridPrice), "4.28");
        EXPECT_EQ(CopiedCell(*importWindow, kGridWallRow, kGridCode), "010401003");
        EXPECT_EQ(CopiedCell(*importWindow, kGridWallRow, kGridQuantity), "123.9");
    });
    Step("import-workbook", [&] { ASSERT_NO_FATAL_FAILURE(MergeTheWorkbook(*importWindow, "import")); });
    Step("import-done", [&] {
        ASSERT_NO_FATAL_FAILURE(CommitTheImport(*importWindow, "import"));
        EXPECT_EQ(Store("SELECT state, type_text FROM extract_feed_job ORDER BY id DESC LIMIT 1"), "applied|TJQD;");
        EXPECT_EQ(Store(sitePrice), "48000;");
        EXPECT_EQ(Store(wallQuantity), "1300000;");
        EXPECT_EQ(Store("SELECT status FROM inverse_status WHERE serial_id = 1 AND attribute = 'CB'"), "0;");
    });
    Step("import-stored", [&] {
        ASSERT_NO_FATAL_FAILURE(OpenTheImportWindow(importWindow, "import-again"));
        EXPECT_EQ(CopiedCell(*importWindow, kGridSiteRow, kGridPrice), "4.80");
        EXPECT_EQ(CopiedCell(*importWindow, kGridWallRow, kGridQuantity), "130");
        Shoot("import-again-window");
        ASSERT_NO_FATAL_FAILURE(ClickInWindow(*importWindow, kImportCancel));
        ASSERT_TRUE(WaitFor([&] { return !TestKit::xwindows::FindTopLevel("数据导入"); }, 10))
            << "the import window stayed";
        EXPECT_EQ(Store("SELECT status FROM inverse_status WHERE serial_id = 1 AND attribute = 'CB'"), "0;");
    });

    // The new-project package `make fixtures` writes ("new-project/tj/<its name>.kvx"), uploaded from the
    // ribbon's "上传工程": the file chosen in the open-file box, the upload filed into 工程部 through "选择",
    // and handed to the transfer manager; the processing monitor shows it "处理成功" once processed.
    const std::string demoName = platform_server::DemoProjectsOf1001(1).front().name;
    Step("upload-a-new-project", [&] {
        const std::string fixtures = m_root + "fixtures/new-project";
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--variant", "fresh=first-upload", "--variant",
                                         "named-archive", "--out", fixtures},
                                        {"TZ=Asia/Shanghai"})
                        .Succeeded());
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kUpload)));
        const auto chooser = WaitForWindow("打开", 60);
        ASSERT_TRUE(chooser) << "no open-file box";
        EXPECT_TRUE(InFront(*chooser)) << "the open-file box is not in front";
        // The picture shows the box drawn: it waits a few seconds at most for the box to stand still (the
        // folder it lists may keep changing, so it need not).
        TestKit::xwindows::WaitUntilStill(*chooser, 5, {}, kQuietMs);
        Shoot("upload-chooser");
        TypeIntoFileChooser(*chooser, fixtures + "/tj/" + demoName + "-first-upload.kvx");
        const auto dialog = WaitForWindow("上传工程", 30);
        ASSERT_TRUE(dialog) << "no upload dialog";
        UntilStill(*dialog, {}, kLoadQuietMs);
        const auto at = TestKit::xwindows::PositionOf(*dialog);
        ASSERT_TRUE(at);
        Shoot("upload-dialog");
        ASSERT_TRUE(
            uikit::SimulateMouseClick(uikit::Point{at->first + kUploadChooseSite.x, at->second + kUploadChooseSite.y}));
        const auto site = WaitForWindow("上传位置", 30);
        ASSERT_TRUE(site) << "no site dialog";
        UntilStill(*site, {}, kLoadQuietMs);
        const auto siteAt = TestKit::xwindows::PositionOf(*site);
        ASSERT_TRUE(siteAt);
        UntilStill(*site, [&] {
            ASSERT_TRUE(uikit::SimulateMouseClick(
                uikit::Point{siteAt->first + kSiteDepartment.x, siteAt->second + kSiteDepartment.y}));
        });
        Shoot("upload-site");
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{siteAt->first + kSiteOk.x, siteAt->second + kSiteOk.y}));
        ASSERT_TRUE(Gone(*site)) << "the site dialog stayed";
        UntilStill(*dialog);
        Shoot("upload-filled");
        WindowWatch toast(std::string(kClientTitle) + "提醒您");
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{at->first + kUploadOk.x, at->second + kUploadOk.y}));
        // Uploaded, processed on this machine and stored: the server's state and the frame's toast, which the
        // client shows once its poll has seen the state and which goes by itself a few seconds later, so it is
        // looked for from the click on.
        const std::string state =
            "SELECT process_status FROM project WHERE name = '" + demoName + "-first-upload' ORDER BY id DESC LIMIT 1";
        EXPECT_TRUE(WaitFor(
            [&] {
                toast.Look();
                return ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", state).find("处理成功") == 0;
            },
            180))
            << ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", state) << "the processing's failures:\n"
            << ProcessingFailures();
        EXPECT_TRUE(WaitFor([&] { return toast.Look(); }, 30))
            << "no toast; the server's state: " << Store(state) << "\nthe client's log:\n"
            << ClientLog();
        Shoot("upload-processed");
    });
    Step("processing-monitor", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kProcessing)));
        const auto monitor = WaitForWindow("本机处理任务", 30);
        ASSERT_TRUE(monitor);
        UntilStill(*monitor);
        const auto at = TestKit::xwindows::PositionOf(*monitor);
        ASSERT_TRUE(at);
        Shoot("monitor-current");
        // "历史记录": the finished run, as the monitor keeps it in the user's DataProcessRec.xml.
        UntilStill(*monitor, [&] {
            ASSERT_TRUE(uikit::SimulateMouseClick(
                uikit::Point{at->first + kMonitorHistoryTab.x, at->second + kMonitorHistoryTab.y}));
        });
        const std::string history =
            m_root + "data/127.0.0.1 " + std::to_string(m_port) + "/admin/1001/DataProcessRec.xml";
        std::string records;
        EXPECT_TRUE(WaitFor(
            [&] {
                return (records = os::text::ToUtf8(os::text::FromGbk(FileText(history)))).find("处理完成") !=
                       std::string::npos;
            },
            30))
            << history << ":\n"
            << records;
        Shoot("monitor-history");
        TestKit::xwindows::AskToClose(*monitor);
        const auto toast = TestKit::xwindows::FindTopLevel(std::string(kClientTitle) + "提醒您");
        if (toast) TestKit::xwindows::AskToClose(*toast);
        EXPECT_TRUE(Gone(*monitor)) << "the monitor stayed";
        if (toast) {
            EXPECT_TRUE(Gone(*toast)) << "the toast stayed";
        }
        UntilStill(*m_client);
    });

    // The README's second package, the new version of the demo civil-works project ("new-version/tj/<its
    // name>.kvx"): "上传工程" offers it as "更新工程" of that project, and the server books it in the
    // project's series under its name and creation time, processed, with no project renamed after the file.
    Step("upload-a-new-version", [&] {
        const std::string fixtures = m_root + "fixtures/new-version";
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--variant", "md5=5e1f0c2b9a7d4e3f8a6b0c1d2e3f4a5b",
                                         "--variant", "named-archive", "--out", fixtures},
                                        {"TZ=Asia/Shanghai"})
                        .Succeeded());
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kUpload)));
        const auto chooser = WaitForWindow("打开", 60);
        ASSERT_TRUE(chooser) << "no open-file box";
        TypeIntoFileChooser(*chooser, fixtures + "/tj/" + demoName + ".kvx");
        const auto dialog = WaitForWindow("更新工程", 30);
        ASSERT_TRUE(dialog) << "no update dialog";
        UntilStill(*dialog, {}, kLoadQuietMs);
        const auto at = TestKit::xwindows::PositionOf(*dialog);
        ASSERT_TRUE(at);
        Shoot("update-dialog");
        WindowWatch watch(std::string(kClientTitle) + "提醒您");
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{at->first + kUploadOk.x, at->second + kUploadOk.y}));
        const std::string booked =
            "SELECT serial_id, name, create_date, process_status FROM project WHERE md5 = "
            "'5e1f0c2b9a7d4e3f8a6b0c1d2e3f4a5b' ORDER BY id DESC LIMIT 1";
        const std::string expected = "1|" + demoName + "|" +
                                     std::to_string(platform_server::DemoProjectsOf1001(1).front().created) +
                                     "|处理成功;";
        EXPECT_TRUE(WaitFor(
            [&] {
                watch.Look();
                return ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", booked) == expected;
            },
            180))
            << ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", booked);
        EXPECT_EQ(Store("SELECT COUNT(*) FROM project WHERE name = 'tj'"), "0;");
        // The frame's toast of the processing (looked for from the click on), closed while it is there.
        EXPECT_TRUE(WaitFor([&] { return watch.Look(); }, 30))
            << "no toast; the server's state: " << Store(booked) << "\nthe client's log:\n"
            << ClientLog();
        const auto toast = watch.Shown();
        if (toast) {
            UntilStill(*toast);
            Shoot("update-processed");
            TestKit::xwindows::AskToClose(*toast);
            EXPECT_TRUE(Gone(*toast)) << "the toast stayed";
        }
        UntilStill(*m_client);
    });
    // That project's cockpit from its model's cockpit icon in the project tree (the branch the import
    // opened). The new version's 3-D file is not on this machine yet: "是" to the question hands its
    // download to the transfer manager, whose toast tells when it is here; the icon again opens the
    // cockpit of the new version with its model, titled after the unit project and the model.
    const auto clickTheCockpitIcon = [&] {
        UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kTreeCivilModelCockpit))); });
    };
    Step("cockpit-3d-file-downloaded", [&] {
        ASSERT_NO_FATAL_FAILURE(clickTheCockpitIcon());
        const auto question = WaitForWindow("提示", 60);
        ASSERT_TRUE(question) << "no question for the 3-D file";
        UntilStill(*question);
        Shoot("cockpit-question");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        ASSERT_TRUE(Gone(*question)) << "the question stayed";
        const std::string toastTitle = std::string(kClientTitle) + "提醒您";
        std::optional<unsigned long> toast, box;
        ASSERT_TRUE(WaitFor([&] { return (toast = ShownWindow(toastTitle)) || (box = ShownWindow("提示")); }, 120))
            << "the download ended neither with a toast nor with a box";
        if (box) UntilStill(*box);
        ASSERT_FALSE(box) << "a box, not the download's toast";
        UntilStill(*toast);
        Shoot("cockpit-downloaded");
        TestKit::xwindows::AskToClose(*toast);
        EXPECT_TRUE(Gone(*toast)) << "the toast stayed";
        UntilStill(*m_client);
    });
    Step("cockpit", [&] {
        ASSERT_NO_FATAL_FAILURE(clickTheCockpitIcon());
        std::optional<unsigned long> cockpit, box;
        ASSERT_TRUE(WaitFor(
            [&] {
                if ((box = ShownWindow("提示"))) return true;
                for (unsigned long window : TestKit::xwindows::StackingOrder())
                    if (TestKit::xwindows::TitleOf(window).find("(预算模型)") != std::string::npos) cockpit = window;
                return cockpit.has_value();
            },
            60))
            << "neither the cockpit nor a box";
        if (box) UntilStill(*box);
        ASSERT_FALSE(box) << "a box, not the cockpit";
        UntilStill(*cockpit, {}, kLoadQuietMs);
        EXPECT_EQ(TestKit::xwindows::TitleOf(*cockpit), "土建预算(预算模型) ");
        Shoot("cockpit-open");
        TestKit::xwindows::AskToClose(*cockpit);
        EXPECT_TRUE(Gone(*cockpit)) << "the cockpit stayed";
        UntilStill(*m_client);
    });

    // ---- The new version's dispatch bills and data import (after both uploads and its cockpit) ----
    // The README's new version is the project's newest processed version now, whose bills, floors and
    // regions came with its package. Its dispatch bills through the dispatch window's host (WorkOrdersHost,
    // standing for the module that opens the window, beside the installed client so it keeps to the
    // installation's data folder), signed in as the site's builder (施工员; admin's sign-in there would sign the
    // client out): the window opens for editing, no box, and shows a team's report.
    Step("dispatch-bills-of-the-new-version", [&] {
        const std::string host = m_root + "client/3.2.0/WorkOrdersHost";
        std::error_code error;
        fs::copy_file(std::string(KVX_BIN_DIR) + "/WorkOrdersHost", host, fs::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
        const std::string input = m_root + "dispatch.in";
        ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        const auto dispatch =
            TestKit::StartProgram(host,
                                  {"--server", "127.0.0.1:" + std::to_string(m_port), "--user", "builder", "--password",
                                   "builder123", "--enterprise", "1001", "--project", "1", "--edit", "1"},
                                  Environment(), m_root + "dispatch.out", input);
        ASSERT_TRUE(dispatch && dispatch->Started());
        const int commands = ::open(input.c_str(), O_WRONLY);
        ASSERT_GE(commands, 0);
        const auto say = [&](const std::string& line) {
            const std::string text = line + "\n";
            EXPECT_EQ(::write(commands, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        };
        // The host answers "state" once the window has opened; a window that closes at once (its box says
        // why: 获取派工信息失败！) answers nothing, and the host ends.
        EXPECT_TRUE(dispatch->WaitForOutput("dialog=15000", 60000)) << dispatch->Output();
        say("state");
        const bool opened = dispatch->WaitForOutput("editing=1", 60000);
        EXPECT_EQ(dispatch->Output().find("box="), std::string::npos) << dispatch->Output();
        EXPECT_TRUE(opened) << dispatch->Output();
        const auto window = opened ? WaitForWindow("施工管理", 30) : std::nullopt;
        if (window) {
            UntilStill(*window, {}, kLoadQuietMs);
            say("select 钢筋班组");
            EXPECT_TRUE(dispatch->WaitForOutput("selected=1", 30000)) << dispatch->Output();
            UntilStill(*window, {}, kLoadQuietMs);
            Shoot("dispatch-window");
        }
        if (opened) say("close");
        EXPECT_TRUE(dispatch->WaitForOutput("closed=1", 30000)) << dispatch->Output();
        EXPECT_TRUE(dispatch->WaitForEnd(30000));
        ::close(commands);
        // The lock released as the window closed.
        EXPECT_EQ(Store("SELECT COUNT(*) FROM disp_lock"), "0;");
    });
    // The data import into its unit: the range popup's trees list the version's floors and regions (not
    // "全部" alone), the grid its bills; the workbook merged and "确定" apply to the new version.
    const std::string newVersion =
        "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND process_status = '处理成功' AND md5 = "
        "'5e1f0c2b9a7d4e3f8a6b0c1d2e3f4a5b')";
    Step("import-into-the-new-version", [&] {
        // Both README packages brought their floors and regions: the new version and the first upload.
        EXPECT_EQ(
            Store("SELECT COUNT(DISTINCT floor) > 1, COUNT(DISTINCT zone) > 1 FROM tj_struct WHERE project_id = " +
                  newVersion),
            "1|1;");
        EXPECT_EQ(
            Store("SELECT COUNT(DISTINCT t.floor) > 1, COUNT(DISTINCT t.zone) > 1 FROM tj_struct t JOIN project p "
                  "ON p.id = t.project_id WHERE p.name = '" +
                  demoName + "-first-upload'"),
            "1|1;");
        ASSERT_NO_FATAL_FAILURE(OpenTheImportWindow(importWindow, "import-new-version"));
        EXPECT_EQ(CopiedCell(*importWindow, kGridSiteRow, kGridCode), "010101001");
        ASSERT_NO_FATAL_FAILURE(MergeTheWorkbook(*importWindow, "import-new-version"));
        ASSERT_NO_FATAL_FAILURE(CommitTheImport(*importWindow, "import-new-version"));
        EXPECT_EQ(Store("SELECT state, type_text FROM extract_feed_job ORDER BY id DESC LIMIT 1"), "applied|TJQD;");
        EXPECT_EQ(Store("SELECT p.price_e4 FROM tj_item_price p JOIN tj_item i ON i.project_id = p.project_id AND "
                        "i.dim_key = p.dim_key WHERE i.proj_code = '010101001' AND p.attr = 'CB' AND p.project_id = " +
                        newVersion),
                  "48000;");
    });
    // ---- end of the new version's steps ----

    // A demo project from the desk: "打开工程" downloads it through the transfer manager, unpacks it and
    // starts the estimating application (the stand-in make run installed) with the project file.
    std::optional<std::pair<int, int>> deskAt;
    std::optional<unsigned long> desk;
    Step("desk", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kProjectFiles)));
        desk = WaitForWindow("工程文件", 60);
        ASSERT_TRUE(desk);
        UntilStill(*desk, {}, kLoadQuietMs);
        deskAt = TestKit::xwindows::PositionOf(*desk);
        ASSERT_TRUE(deskAt);
    });
    // Rows of the desk's first screen, one of each discipline: the grid sorts by kind (civil works, rebar,
    // installation), and the demo's 工程部 holds ten series of each, so the first screen shows the new
    // version just uploaded (here already), demo projects of civil works, the new project, rebar and
    // installation projects. The demo ones download first (each demo version has its package).
    const struct {
        int row;  // 0 the first
        const char* args;
        const char* name;
    } opened[] = {{0, "tj/QXTJ.args", "万科城市花园1号楼"},
                  {1, "tj/QXTJ.args", "会展中心26号楼"},
                  {11, "gj/QXGJ.args", "万科城市花园3号楼"},
                  {21, "az/QXAZ.args", "万科城市花园2号楼"}};
    for (const auto& o : opened)
        Step(std::string("open-a-demo-project-") + std::to_string(o.row + 1), [&] {
            const uikit::Point row{deskAt->first + kDeskFirstRow.x,
                                   deskAt->second + kDeskFirstRow.y + o.row * kDeskRowHeight};
            const uikit::Point open{deskAt->first + kDeskOpen.x, deskAt->second + kDeskOpen.y};
            ASSERT_TRUE(desk);
            const std::string args = m_root + "run/apps/" + o.args;
            fs::remove(args);
            UntilStill(*desk, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(row)); });
            Shoot("selected");
            ASSERT_TRUE(uikit::SimulateMouseClick(open));
            // The download's question ("服务器上有最新工程版本，是否下载？") takes its default answer, 是; once
            // the copy is here the frame's toast tells it (the row has its tick), and the toast's "打开工程",
            // pressed while the desk is open, opens that row's project (its button stands in the toast's
            // bottom-right corner).
            const std::string toastTitle = std::string(kClientTitle) + "提醒您";
            WaitFor(
                [&] {
                    if (fs::exists(args)) return true;
                    if (const auto question = TestKit::xwindows::FindTopLevel("提示")) {
                        Shoot("question");
                        uikit::SimulateTyping(L"\r");
                        Gone(*question);
                    } else if (const auto toast = ShownWindow(toastTitle)) {
                        UntilStill(*toast);
                        Shoot("downloaded");
                        const auto at = TestKit::xwindows::PositionOf(*toast);
                        const auto size = TestKit::xwindows::SizeOf(*toast);
                        if (at && size)
                            uikit::SimulateMouseClick(
                                uikit::Point{at->first + size->first - 45, at->second + size->second - 16});
                        Gone(*toast);
                    }
                    return false;
                },
                180);
            ASSERT_TRUE(fs::exists(args)) << "the estimating application was not started";
            const std::string file = FileText(args).substr(0, FileText(args).find('\n'));
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
            EXPECT_NE(file.find(o.name), std::string::npos) << file;
            UntilStill(*desk);
        });
    Step("desk-closed", [&] {
        TestKit::xwindows::AskToClose(*desk);
        EXPECT_TRUE(Gone(*desk)) << "the desk stayed";
        UntilStill(*m_client);
    });

    // Losing the server: while it is gone, the calls of "工程文件" fail with one box; once it is back the
    // user is still signed in (the sessions are kept in the store) and the desk opens. A session that then
    // times out signs the user out at the next call with one box, and the launcher comes up for the new
    // sign-in as the client ends.
    Step("server-stopped", [&] {
        const auto server = ServerPid();
        ASSERT_TRUE(server);
        ::kill(*server, SIGTERM);
        ASSERT_TRUE(WaitFor([&] { return !ServerPid(); }, 30));
    });
    Step("one-box-while-the-server-is-gone", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kProjectFiles)));
        ExpectOneBoxThenDismiss(CallsEnd::OwnPace);
        if (const auto desk = TestKit::xwindows::FindTopLevel("工程文件")) TestKit::xwindows::AskToClose(*desk);
    });
    Step("server-back", [&] {
        m_server = TestKit::StartProgram(std::string(KVX_BIN_DIR) + "/PlatformServer",
                                         {"--db", m_root + "run/PlatformServer.db", "--store", m_root + "run/store",
                                          "--seed", "demo", "--port", std::to_string(m_port), "--p2p-port", "0"},
                                         Environment(), m_root + "server-again.out");
        ASSERT_TRUE(m_server && m_server->Started());
        ASSERT_TRUE(WaitFor(
            [&] { return m_server->Output().find("listening on") != std::string::npos || m_server->WaitForEnd(0); },
            60))
            << m_server->Output();
    });
    Step("the-sign-in-outlasts-the-restart", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kProjectFiles)));
        const auto desk = WaitForWindow("工程文件", 60);
        ASSERT_TRUE(desk) << "no desk after the server's restart";
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a box";
        UntilStill(*desk);
        Shoot("desk-after-the-restart");
        TestKit::xwindows::AskToClose(*desk);
        EXPECT_TRUE(Gone(*desk)) << "the desk stayed";
        UntilStill(*m_client);
    });
    Step("one-box-for-the-lost-sign-in", [&] {
        // Every session last used two hours ago: past the time-out.
        const std::string store = m_root + "run/PlatformServer.db";
        ASSERT_NE(ServerTestKit::QueryStore(store, "SELECT COUNT(*) FROM sessions"), "0;") << "no session in the store";
        std::string error;
        ASSERT_TRUE(ServerTestKit::ExecStore(store, "UPDATE sessions SET seen_ms = seen_ms - 7200000", &error))
            << error;
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kProjectFiles)));
        ExpectOneBoxThenDismiss(CallsEnd::Answered);
    });
    Step("launcher-again", [&] {
        EXPECT_TRUE(WaitFor([&] { return !TestKit::xwindows::FindTopLevel(kClientTitle); }, 30))
            << "the client did not end";
        std::optional<os::process::ProcessId> launcher;
        EXPECT_TRUE(WaitFor(
            [&] {
                for (os::process::ProcessId pid : os::process::FindByName(L"KVXShell"))
                    if (Ours(pid) &&
                        FileText("/proc/" + std::to_string(pid) + "/cmdline").find(std::string("-C\0", 3)) !=
                            std::string::npos)
                        launcher = pid;
                return launcher.has_value();
            },
            30))
            << "no launcher started with -C";
        std::optional<unsigned long> login;
        ASSERT_TRUE(WaitFor(
            [&] {
                return (login = TestKit::xwindows::FindTopLevel("用户登录")) && TestKit::xwindows::IsMapped(*login);
            },
            60))
            << "no sign-in dialog";
        UntilStill(*login);
    });
    // The user name is filled in: the password and Enter sign in again, the installed client starts.
    Step("sign-in-again", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(0, -4)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin123\r"));
        m_client = WaitForWindow(kClientTitle, 120);
        ASSERT_TRUE(m_client);
        UntilStill(*m_client, {}, kLoadQuietMs);
    });

    // The feedback tool from the ribbon: its problem types come from the server under the client's
    // product id, and a submission is stored there.
    Step("feedback", [&] {
        const std::string before =
            ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", "SELECT COUNT(*) FROM feedback");
        // The ribbon comes up in its narrow or its wide form (as the frame's first size allows); in the wide
        // one the narrow form's "用户反馈" is "操作日志".
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kFeedback)));
        const std::string caption = "Feedback Tavrel Polvane";
        std::optional<unsigned long> log;
        ASSERT_TRUE(WaitFor(
            [&] {
                return (log = TestKit::xwindows::FindTopLevel("操作日志")) || TestKit::xwindows::FindTopLevel(caption);
            },
            60))
            << "neither the feedback window nor the log";
        if (log) {
            TestKit::xwindows::AskToClose(*log);
            ASSERT_TRUE(Gone(*log)) << "the log stayed";
            UntilStill(*m_client);
            ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kFeedbackWide)));
        }
        const auto tool = WaitForWindow(caption, 60);
        ASSERT_TRUE(tool) << "no feedback window of the design's caption";
        UntilStill(*tool, {}, kLoadQuietMs);
        Shoot("feedback-window");
        // The problem type: the list's first entry; the content; 提交.
        UntilStill(*tool, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackType)); });
        Shoot("feedback-types");
        UntilStill(*tool, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackFirstType)); });
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackContent));
        ASSERT_TRUE(uikit::SimulateTyping(L"acceptance"));
        Shoot("feedback-filled");
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackSubmit));
        ASSERT_TRUE(WaitFor(
            [&] {
                return ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", "SELECT COUNT(*) FROM feedback") !=
                       before;
            },
            30))
            << "no feedback row on the server";
        // The tool's box of the same caption in front of it, when it tells of the submission.
        std::optional<unsigned long> told;
        if (WaitFor(
                [&] {
                    const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                    if (stacked.empty() || stacked.back() == *tool ||
                        TestKit::xwindows::TitleOf(stacked.back()) != caption)
                        return false;
                    told = stacked.back();
                    return true;
                },
                5)) {
            UntilStill(*told);
            Shoot("feedback-submitted");
            uikit::SimulateTyping(L"\r");
        }
    });

    // "审核分析" from the ribbon with 工程部 checked in the project tree opens the audit window on it; its
    // report "工程量指标表" comes up in front of it, and "输出 → EXCEL文件" writes a workbook where the save
    // dialog is told, which the spreadsheet reader opens.
    Step("audit-window", [&] {
        UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kTreeBranchButton))); });
        UntilStill(*m_client, [&] { ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kTreeDepartmentCheck))); });
        Shoot("audit-checked");
        ASSERT_TRUE(uikit::SimulateMouseClick(OnFrame(kAudit)));
        m_audit = WaitForWindow("工程部", 60);
        ASSERT_TRUE(m_audit) << "no audit window";
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a box over the audit window";
        UntilStill(*m_audit, {}, kLoadQuietMs);
    });
    std::optional<unsigned long> report;
    Step("audit-report-in-front", [&] {
        const auto at = TestKit::xwindows::PositionOf(*m_audit);
        ASSERT_TRUE(at);
        ASSERT_TRUE(uikit::SimulateMouseClick(
            uikit::Point{at->first + kAuditQuantityReport.x, at->second + kAuditQuantityReport.y}));
        // The report carries the product's title: the window of that title that is not the frame.
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
                if (stacked.empty() || stacked.back() == *m_client ||
                    TestKit::xwindows::TitleOf(stacked.back()) != kClientTitle)
                    return false;
                report = stacked.back();
                return true;
            },
            20))
            << "the report is not in front";
        if (report) UntilStill(*report, {}, kLoadQuietMs);
    });
    Step("export-to-xlsx", [&] {
        ASSERT_TRUE(report);
        const auto at = TestKit::xwindows::PositionOf(*report);
        ASSERT_TRUE(at);
        UntilStill(*report, [&] {
            ASSERT_TRUE(
                uikit::SimulateMouseClick(uikit::Point{at->first + kReportExport.x, at->second + kReportExport.y}));
        });
        Shoot("export-menu");
        ASSERT_TRUE(uikit::SimulateMouseClick(
            uikit::Point{at->first + kReportExportExcel.x, at->second + kReportExportExcel.y}));
        const auto save = WaitForWindow("另存为", 30);
        ASSERT_TRUE(save) << "no save dialog";
        EXPECT_TRUE(InFront(*save)) << "the save dialog is not in front";
        Shoot("export-save-dialog");
        // In front of the report, where the user sees it.
        const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
        ASSERT_FALSE(stacked.empty());
        EXPECT_EQ(stacked.back(), *save) << "the save dialog is not in front: "
                                         << TestKit::xwindows::TitleOf(stacked.back());
        const std::string file = m_root + "exports/quantities.xlsx";
        fs::create_directories(m_root + "exports");
        TypeIntoFileChooser(*save, file, FileChooser::Save);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(file) && !TestKit::xwindows::FindTopLevel("另存为"); }, 30))
            << "nothing exported";
        // Written to its end once the reader opens it.
        sheet::Error error;
        decltype(sheet::Workbook::Open(file, error)) book;
        WaitFor([&] { return static_cast<bool>(book = sheet::Workbook::Open(file, error)); }, 30);
        ASSERT_TRUE(book) << error.detail;
        ASSERT_FALSE(book->Sheets().empty());
        // The report's rows, as the window showed them.
        const sheet::Sheet& sheet = book->Sheets().front();
        const sheet::Range used = sheet.UsedRange();
        bool found = false;
        for (int row = used.firstRow; row < used.firstRow + used.rows && !found; ++row)
            for (int column = used.firstColumn; column < used.firstColumn + used.columns && !found; ++column)
                found = sheet.Text(row, column) == "平整场地";
        EXPECT_TRUE(found) << used.rows << " rows, without 平整场地";
        // The civil project's 矩形柱 at the quantity of its newest version, the README's package, as the data import
        // and the dispatch bills show it (the audit kept the seed's 120.65 beside the package's 4.62).
        const std::string planned = Store("SELECT SUM(plan_e4) / 10000.0 FROM tj_row WHERE project_id = " + newVersion +
                                          " AND row_set = 'QD' AND item_key = '010502001'");
        const double quantity = std::atof(planned.c_str());
        EXPECT_GT(quantity, 0) << planned;
        std::string shown;
        for (int row = used.firstRow; row < used.firstRow + used.rows; ++row) {
            bool column = false;
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c)
                column = column || sheet.Text(row, c) == "010502001";
            for (int c = used.firstColumn; column && c < used.firstColumn + used.columns; ++c)
                shown += sheet.Text(row, c) + "|";
        }
        bool agrees = false;
        for (std::size_t at = 0, bar; (bar = shown.find('|', at)) != std::string::npos; at = bar + 1) {
            const std::string cell = shown.substr(at, bar - at);
            char* end = nullptr;
            const double value = std::strtod(cell.c_str(), &end);
            agrees = agrees || (!cell.empty() && end && *end == '\0' && std::abs(value - quantity) < 0.006);
        }
        EXPECT_TRUE(agrees) << "the audit's 010502001: " << shown << " beside the newest version's " << planned;
        Shoot("export-done");
        UntilStill(0, [&] {
            ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{at->first + kReportBack.x, at->second + kReportBack.y}));
        });
        TestKit::xwindows::AskToClose(*m_audit);
        EXPECT_TRUE(Gone(*m_audit)) << "the audit window stayed";
    });
    Step("quit", [&] {
        ASSERT_TRUE(TestKit::xwindows::AskToClose(*m_client));
        ASSERT_TRUE(WaitForWindow("提示", 30)) << "no question";
        Shoot("quit-question");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        EXPECT_TRUE(WaitFor(
            [&] {
                for (os::process::ProcessId pid : os::process::FindByName(L"KVXClient"))
                    if (Ours(pid)) return false;
                return true;
            },
            10))
            << "the client did not end";
    });
    // The terminal `make run` was typed in shows the script's own lines only: the programs it starts,
    // and those they start in turn, write their progress to their logs, and no toolkit warning comes.
    Step("a-quiet-terminal", [&] {
        static const char* const scriptLines[] = {
            "Program folder: ",  "PlatformServer listening on ", "Demo users and passwords: ",
            "Packing client ",   "Stand-in estimating program ", "KVXShell started: ",
            "it fetches client "};
        std::istringstream lines(m_run->Output());
        std::string others;
        for (std::string line; std::getline(lines, line);)
            if (std::none_of(std::begin(scriptLines), std::end(scriptLines),
                             [&](const char* own) { return line.rfind(own, 0) == 0; }))
                others += line + "\n";
        EXPECT_EQ(others, "") << "lines of the programs on the user's terminal";
    });
}
