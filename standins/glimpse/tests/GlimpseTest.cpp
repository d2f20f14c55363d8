// Glimpse under the display: it ends at once, its picture is read back through the kit's clipboard
// after it has gone, and the child that holds the selection ends when another owner takes it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestKit/ProgramRun.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Clipboard.h"
#include "uikit/ImageList.h"

#include <wx/image.h>

namespace {

// Registered while statics are initialised, so the environment is in place before the test body
// runs.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("GlimpseGuiTests"));

// Signal 0 delivers nothing and only asks whether the process exists. The guard matters because
// kill treats 0 and negative ids as process groups; output that is no number becomes 0 through
// atoi and counts as not alive.
bool Alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }

}  // namespace

TEST(Glimpse, LeavesThePictureOnTheClipboardUntilAnotherOwnerTakesIt)
{
    TestKit::TempFolder folder("glimpse");
    const std::string png = folder.Path() + "shot.png";
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 10, 120, 200);
    // Repaints the top left quarter, so the first and last pixels differ and a flipped picture
    // would be noticed.
    image.SetRGB(wxRect(0, 0, 20, 15), 250, 80, 0);
    ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG));

    std::vector<std::string> env = {"KVX_GLIMPSE_PICTURE=" + png};
    for (const char* name : {"DISPLAY", "XAUTHORITY", "HOME", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    const auto run = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/Feedback/Glimpse", {}, env);
    ASSERT_TRUE(run.Succeeded()) << run.output;
    const int holder = std::atoi(run.values.at("holder").c_str());
    ASSERT_TRUE(Alive(holder));

    const uikit::Picture got = uikit::Clipboard::GetPicture();
    ASSERT_EQ(got.width, 40);
    ASSERT_EQ(got.height, 30);
    EXPECT_EQ(std::vector<int>(got.rgba.begin(), got.rgba.begin() + 3), (std::vector<int>{250, 80, 0}));
    // Four bytes per pixel: (30 * 40 - 1) * 4 = 4796 is where the bottom right pixel starts. Alpha
    // is not compared.
    const std::size_t last = (30 * 40 - 1) * 4;
    EXPECT_EQ(std::vector<int>(got.rgba.begin() + last, got.rgba.begin() + last + 3), (std::vector<int>{10, 120, 200}));

    // The holder checks the owner only every 200 ms, so its end has to be waited for.
    ASSERT_TRUE(uikit::Clipboard::SetText(L"taken"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !Alive(holder); }));
}
