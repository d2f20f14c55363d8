// A program that links SceneKit alone: reading and writing scenes maps no drawing library, the first
// picture loads the painter from beside SceneKit (without cairo), and cairo and the text libraries come with
// the first label.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "SceneKit/Print.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "SceneKitTestScene.h"

namespace {

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + library) != std::string::npos) return true;
    return false;
}

TEST(ScenePainterLoad, ScenesWithoutPicturesMapNoDrawingLibraryAndTheFirstPictureLoadsThePainter)
{
    const scene::Scene model = MakeSmallScene();
    scene::Scene again;
    const std::vector<uint8_t> bytes = scene::WriteScene(model);
    ASSERT_EQ(scene::ReadScene(bytes.data(), bytes.size(), again), scene::kLoaded);
    (void)scene::MetafileText(again, again.Root());
    for (const char* library : {"libScenePaint.so", "libcairo.so", "libpango-1.0.so", "libfontconfig.so"})
        EXPECT_FALSE(Mapped(library)) << library;

    const std::string png = ::testing::TempDir() + "/PainterOnFirstPicture.png";
    scene::Scene unlabelled = again;
    for (size_t key = 1; key <= unlabelled.SegmentCount(); ++key) unlabelled.Get(scene::Key(key))->labels.clear();
    ASSERT_TRUE(scene::RenderScenePng(unlabelled, png, 64, 48, scene::kViewFront));
    EXPECT_TRUE(Mapped("libScenePaint.so"));
    for (const char* library : {"libcairo.so", "libScenePaintText.so", "libpango-1.0.so", "libPaintKit.so"})
        EXPECT_FALSE(Mapped(library)) << library;
    ASSERT_TRUE(scene::RenderScenePng(again, png, 64, 48, scene::kViewFront));
    EXPECT_TRUE(Mapped("libScenePaintText.so"));
    EXPECT_TRUE(Mapped("libcairo.so"));
    EXPECT_TRUE(Mapped("libpango-1.0.so"));
    std::string error;
    const std::string pdf = ::testing::TempDir() + "/PainterOnFirstPicture.pdf";
    EXPECT_TRUE(scene::WriteScenePdf(again, pdf, 200, 100, scene::kViewFront, error)) << error;
    std::remove(png.c_str());
    std::remove(pdf.c_str());
}

// A program that knows it will write PDFs loads the PDF painter beside other work, on a thread of its own.
TEST(ScenePainterLoad, ThePdfPainterLoadsAheadOnAnotherThread)
{
    ASSERT_FALSE(Mapped("libScenePaintText.so"));
    std::thread(scene::LoadPdfPainter).join();
    for (const char* library : {"libScenePaintText.so", "libPaintKit.so", "libpango-1.0.so", "libcairo.so"})
        EXPECT_TRUE(Mapped(library)) << library;
    std::string error;
    const std::string pdf = ::testing::TempDir() + "/PdfPainterAhead.pdf";
    EXPECT_TRUE(scene::WriteScenePdf(MakeSmallScene(), pdf, 200, 100, scene::kViewFront, error)) << error;
    std::remove(pdf.c_str());
}

}  // namespace
