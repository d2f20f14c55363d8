/*
 * Runs the built chart-render program as a separate process and judges it by exit status, messages
 * and the PNG it leaves. One test renders the demo charts and reads the picture size back from the
 * file's header; the other feeds it bad chart files, bad arguments and an unwritable path. Both go
 * through RenderWith, which merges stderr into the captured output so that messages can be
 * searched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace {

const std::string kProgram = std::string(KVX_BIN_DIR) + "/chart-render";
const std::string kDemo = KVX_CHART_DEMO;

// Runs the program with its messages (stderr) in the run's output.
TestKit::ProgramRun RenderWith(std::vector<std::string> args)
{
    // The shell takes the program path as $0 and the arguments as "$@"; the quotes keep an
    // argument with spaces in one piece.
    std::vector<std::string> all{"-c", "\"$0\" \"$@\" 2>&1", kProgram};
    all.insert(all.end(), args.begin(), args.end());
    return TestKit::RunProgram("/bin/sh", all, {"LANG=C.UTF-8"});
}

// The demo charts, left in the build's kvx folder for a person to look at.
TEST(ChartRender, DemoSpecsRenderToPng)
{
    const std::pair<const char*, const char*> demos[] = {
        {"pie-eight-slices.json", "ChartRenderPie.png"},
        {"bar-five-projects.json", "ChartRenderBar.png"},
        {"line-two-curves.json", "ChartRenderLine.png"},
    };
    for (const auto& [chart, png] : demos) {
        SCOPED_TRACE(chart);
        const std::string out = std::string(KVX_BIN_DIR) + "/../" + png;
        // Removes the picture of an earlier run, so the bytes checked below can only come from
        // this one.
        std::filesystem::remove(out);
        TestKit::ProgramRun run = RenderWith({"--spec", kDemo + "/" + chart, "--png", out, "--size", "560x360"});
        EXPECT_TRUE(run.Succeeded()) << run.output;
        const std::string bytes = TestKit::FileBytes(out);
        // Has to be an ASSERT: be(20) reads up to byte 23, which a shorter file would not have.
        ASSERT_GT(bytes.size(), 24u);
        // Byte 0 of a PNG is not a letter, so the comparison starts at byte 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        // Width and height in the header, big-endian.
        auto be = [&](size_t at) {
            // The casts stop bytes above 127 from turning negative where char is signed. Width 560
            // is stored as 0, 0, 2, 48, which gives 2 * 256 + 48.
            return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                   (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
        };
        EXPECT_EQ(be(16), 560);
        EXPECT_EQ(be(20), 360);
    }
}

TEST(ChartRender, BadInputGivesAMessageAndNoPicture)
{
    TestKit::TempFolder dir("chart-render-bad");
    const std::string png = dir.Path() + "out.png";
    struct Case {
        std::string text;  // empty: no such file
        std::vector<std::string> extra;
        int exit;
        std::string message;
    } cases[] = {
        {"", {}, 1, "chart.json: cannot be read: No such file or directory"},
        {"[1, 2]", {}, 1, "not a JSON object"},
        {R"({"category": "radar", "series": [{"points": []}]})", {}, 1, "pie, bar or line"},
        {R"({"category": "pie", "series": []})", {}, 1, "non-empty array"},
        {R"({"category": "pie", "series": [{"points": [{"label": "a"}]}]})", {}, 1, "numeric"},
        {R"({"category": "pie", "series": [{"points": [{"value": 1, "fill": {"color": "Mauve"}}]}]})",
         {},
         1,
         "not a colour"},
        {R"({"category": "bar", "axes": {"y": {"format": "%s%s"}}, "series": [{"points": []}]})",
         {},
         1,
         "exactly one %"},
        {R"({"category": "bar", "series": [{"points": []}]})", {"--size", "10x10"}, 2, "chart-render: --size is WxH"},
        {R"({"category": "bar", "series": [{"points": []}]})", {"--colour", "red"}, 2, "unknown option"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const std::string file = dir.Path() + "chart.json";
        // Each case reuses the same file name, so the previous chart file must go first, or the
        // case with empty text would find it.
        std::filesystem::remove(file);
        if (!k.text.empty()) std::ofstream(file) << k.text;
        std::vector<std::string> args{"--spec", file, "--png", png};
        args.insert(args.end(), k.extra.begin(), k.extra.end());
        TestKit::ProgramRun run = RenderWith(args);
        EXPECT_EQ(run.exitCode, k.exit) << run.output;
        EXPECT_NE(run.output.find(k.message), std::string::npos) << run.output;
        // Holds for each case although they share one path, since none of them may create the
        // picture.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    // The chart file is a good one here; only the folder "no" is missing, so the run gets as far
    // as writing the PNG and fails there.
    TestKit::ProgramRun run =
        RenderWith({"--spec", kDemo + "/pie-eight-slices.json", "--png", dir.Path() + "no/such.png"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "no/such.png"));
}

}  // namespace
