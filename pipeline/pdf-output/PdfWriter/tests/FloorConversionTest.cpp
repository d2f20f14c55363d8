/*
 * Converts small generated floor drawings through PdfWriterAPI and checks both the result record
 * and the files left on disk. A test writes its drawing with WriteDrawing, passes the paths in
 * GBK, then reads the .hmf metafile as text or the PDF through pdftotext. The incremental run
 * compares against the record of an earlier full run, so that test has to convert in full first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PdfWriter/PdfWriterAPI.h"
#include "PdfWriterTestKit.h"
#include "TestKit/TempFolder.h"

namespace fs = std::filesystem;

class FloorConversion : public ::testing::Test {
protected:
    TestKit::TempFolder temp_{"kvx-pdfwriter"};
    // File names are appended straight to this path, so it has to end with a separator.
    std::string Dir() const { return temp_.Path(); }
};

TEST_F(FloorConversion, DisciplineLabels)
{
    // The lone "+" shows that the sign by itself gives the multi-discipline label, with no
    // discipline named on either side; 给排水 without it comes back unchanged.
    const struct {
        const char* type;
        const char* label;
    } kCases[] = {{"土建", "建筑"}, {"给排水+电气", "安装多专业"}, {"给排水", "给排水"}, {"+", "安装多专业"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        WriteDrawing(Dir() + "F1.hsf", c.type);
        OutputPdfInf r;
        EXPECT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F1.hsf"), Gbk(Dir()), r));
        EXPECT_EQ(r.discipline, Gbk(c.label));
        EXPECT_TRUE(r.handled);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.pdfFilename, "F1.pdf");
        EXPECT_EQ(r.pdfWidth, 612.0);
        EXPECT_EQ(r.pdfHeight, 792.0);
        EXPECT_EQ(r.pdfChecksum.size(), 32u);
        EXPECT_EQ(r.pdfChecksum.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST_F(FloorConversion, NearWhiteColoursPrintBlack)
{
    // The cases pin the limit at 240 for the lowest channel: 240, 240, 240 turns black, while 239,
    // 255, 255 keeps its colour although two channels are full. Kept channels print as value /
    // 255, so 200 becomes 0.784313738.
    const struct {
        int r, g, b;
        const char* line;
    } kCases[] = {{250, 245, 241, "(Color line black)"},
                  {250, 245, 200, "(Color line 0.980392158 0.960784316 0.784313738)"},
                  {240, 240, 240, "(Color line black)"},
                  {239, 255, 255, "(Color line 0.937254906 1 1)"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        WriteDrawing(Dir() + "F1.hsf", "土建", c.r, c.g, c.b);
        OutputPdfInf r;
        ASSERT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F1.hsf"), Gbk(Dir()), r));
        const std::string metafile = ReadAll(Dir() + "F1.hmf");
        const std::string note = metafile.substr(metafile.find("(Segment \"/object/note\""));
        // The colour has to be the segment's first entry: one past the newline starts the second
        // line, and one more skips a single indent character. The same text further down gives
        // another position and fails.
        EXPECT_EQ(note.find(c.line), note.find('\n') + 2) << note.substr(0, 120);
    }
}

TEST_F(FloorConversion, AxisTextsStayAndOtherTextsAreHidden)
{
    WriteDrawing(Dir() + "F1.hsf", "土建");
    OutputPdfInf r;
    ASSERT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F1.hsf"), Gbk(Dir()), r));
    const std::string metafile = ReadAll(Dir() + "F1.hmf");
    // Cuts out the segment's block, from its header to the first closing parenthesis alone on a
    // line. The quote after the name keeps /object/axis/axis from matching /object/axis/axis/axis.
    // An absent segment makes substr throw, so it can't pass as "unset".
    const auto visibilityOf = [&](const std::string& segment) {
        const size_t at = metafile.find("(Segment \"" + segment + "\"\n");
        const size_t end = metafile.find("\n)\n", at);
        const std::string block = metafile.substr(at, end - at);
        return block.find("(Visibility text on)") != std::string::npos    ? "on"
               : block.find("(Visibility text off)") != std::string::npos ? "off"
                                                                          : "unset";
    };
    EXPECT_STREQ(visibilityOf("/object/axis/axis/axis"), "on");
    EXPECT_STREQ(visibilityOf("/object/axis/axis"), "off");
    EXPECT_STREQ(visibilityOf("/object/room"), "off");
    EXPECT_STREQ(visibilityOf("/"), "off");
    const std::string text = Poppler("pdftotext", {Dir() + "F1.pdf", "-"});
    // Poppler returns a failure note when the tool fails; this check catches that, since the
    // absence check below would pass on it.
    EXPECT_NE(text.find("A1"), std::string::npos) << text;
    EXPECT_EQ(text.find("客厅"), std::string::npos) << text;
}

TEST_F(FloorConversion, IncrementalRunWithTheFirstChecksumWritesNothing)
{
    WriteDrawing(Dir() + "F1.hsf", "土建");
    OutputPdfInf first;
    ASSERT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F1.hsf"), Gbk(Dir()), first));
    const std::string metafile = ReadAll(Dir() + "F1.hmf");
    // With the PDF removed, its absence after the second run proves that the run wrote none.
    fs::remove(Dir() + "F1.pdf");
    OutputPdfInf again;
    EXPECT_FALSE(PdfWriterAPI::IncrementFlrHsfTo2dPdf(first, Gbk(Dir() + "F1.hsf"), Gbk(Dir()), again));
    EXPECT_TRUE(again.handled);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.pdfChecksum, first.pdfChecksum);
    EXPECT_EQ(again.pdfFilename, "");
    EXPECT_FALSE(fs::exists(Dir() + "F1.pdf"));
    EXPECT_EQ(ReadAll(Dir() + "F1.hmf"), metafile) << "the same floor, the same metafile bytes";

    // A moved line is a changed drawing.
    WriteDrawing(Dir() + "F1.hsf", "土建", 250, 245, 241, 0.5f);
    OutputPdfInf moved;
    // Only the wall moved, from y 0 to 0.5; the colour arguments repeat the defaults.
    EXPECT_TRUE(PdfWriterAPI::IncrementFlrHsfTo2dPdf(first, Gbk(Dir() + "F1.hsf"), Gbk(Dir()), moved));
    EXPECT_TRUE(moved.changed);
    EXPECT_NE(moved.pdfChecksum, first.pdfChecksum);
    EXPECT_TRUE(fs::exists(Dir() + "F1.pdf"));
}

TEST_F(FloorConversion, AnOutputPathNamingAPdfMeansItsFolder)
{
    fs::create_directories(Dir() + "out");
    WriteDrawing(Dir() + "首层.hsf", "土建");
    OutputPdfInf r;
    ASSERT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "首层.hsf"), Gbk(Dir() + "out/all.pdf"), r));
    EXPECT_EQ(r.pdfFilename, Gbk("首层.pdf"));
    EXPECT_TRUE(fs::exists(fs::u8path(Dir() + "out/首层.pdf")));
    EXPECT_TRUE(fs::exists(fs::u8path(Dir() + "out/首层.hmf")));
    EXPECT_FALSE(fs::exists(Dir() + "out/all.pdf"));
}

TEST_F(FloorConversion, FailuresTellHowFarTheyGot)
{
    OutputPdfInf empty;
    EXPECT_FALSE(PdfWriterAPI::TransformFlrHsfTo2dPdf("", Gbk(Dir()), empty));
    EXPECT_FALSE(empty.handled);
    EXPECT_EQ(empty.pdfChecksum, "");

    WriteDrawing(Dir() + "F2.hsf", "");
    OutputPdfInf noOptions;
    EXPECT_FALSE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F2.hsf"), Gbk(Dir()), noOptions));
    EXPECT_FALSE(noOptions.handled);
    EXPECT_EQ(noOptions.discipline, "");
    EXPECT_FALSE(fs::exists(Dir() + "F2.pdf"));

    OutputPdfInf missing;
    EXPECT_FALSE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "none.hsf"), Gbk(Dir()), missing));
    EXPECT_FALSE(missing.handled);

    // A PDF that cannot be written whole leaves none at its path, not an older one.
    WriteDrawing(Dir() + "F3.hsf", "土建");
    {
        std::ofstream(Dir() + "F3.pdf") << "an older drawing";
    }
    // Mode 0444 stops a user bound by file modes from opening the file for writing, but deleting
    // it needs only write access to the folder, so the path can still be cleared.
    ASSERT_EQ(chmod((Dir() + "F3.pdf").c_str(), 0444), 0);
    OutputPdfInf unwritable;
    EXPECT_FALSE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(Dir() + "F3.hsf"), Gbk(Dir()), unwritable));
    // Set here but clear in the cases above: the drawing itself was dealt with and only its output
    // failed.
    EXPECT_TRUE(unwritable.handled);
    EXPECT_EQ(unwritable.pdfFilename, "F3.pdf");
    EXPECT_FALSE(fs::exists(Dir() + "F3.pdf"));
}
