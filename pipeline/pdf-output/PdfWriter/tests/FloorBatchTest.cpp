#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "PdfWriter/PdfWriterAPI.h"
#include "PdfWriterTestKit.h"
#include "TestKit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Results = std::vector<std::shared_ptr<OutputPdfInf>>;

std::vector<std::string> Names(const Results& results)
{
    std::vector<std::string> names;
    for (const auto& r : results) names.push_back(r->pdfFilename);
    return names;
}

}  // namespace

class FloorBatch : public ::testing::Test {
protected:
    TestKit::TempFolder temp_{"kvx-pdfbatch"};
    std::string Src() const { return temp_.Path() + "src"; }
    std::string Out() const { return temp_.Path() + "out"; }
    void SetUp() override
    {
        fs::create_directories(Src());
        fs::create_directories(Out());
    }
    void Floor(const std::string& name, const std::string& type = "土建", float wallY = 0)
    {
        WriteDrawing(Src() + "/" + name, type, 250, 245, 241, wallY);
    }
};

TEST_F(FloorBatch, ScanLeavesTheModelAndRegionFiles)
{
    Floor("EngExp.hsf");
    Floor("region.HSF");
    Floor("B1.hsf");
    {
        std::ofstream(Src() + "/notes.txt") << "x";
    }
    Results results;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"B1.pdf"}));
    EXPECT_TRUE(fs::exists(Out() + "/B1.pdf"));

    Results none;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(temp_.Path() + "missing"), Gbk(Out()), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FloorBatch, FullBatchGivesEveryFloorAResultInNameOrder)
{
    Floor("F2.hsf");
    Floor("F1.hsf");
    Floor("F3.hsf", "");
    Results results;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->pdfFilename, "F1.pdf");
    EXPECT_EQ(results[1]->pdfFilename, "F2.pdf");
    EXPECT_FALSE(results[2]->handled) << "no user options";
    EXPECT_TRUE(results[0]->handled && results[1]->handled);
}

TEST_F(FloorBatch, IncrementalBatchTable)
{
    // The first export: F1, F2, B1.
    Floor("F1.hsf");
    Floor("F2.hsf");
    Floor("b1.hsf");
    Results first;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), first);
    ASSERT_EQ(first.size(), 3u);
    std::vector<OutputPdfInf> previous;
    for (const auto& r : first) previous.push_back(*r);

    // Nothing changed, nothing new: no results.
    Results unchanged;
    PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(previous, Gbk(Src()), Gbk(Out()), unchanged);
    EXPECT_TRUE(unchanged.empty()) << Names(unchanged).size();

    // F2 changed, F0 is new, F1 is gone: the changed floor first (previous order), then the new.
    fs::remove(Src() + "/F1.hsf");
    Floor("F2.hsf", "土建", 1.0f);
    Floor("F0.hsf");
    Results later;
    PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(previous, Gbk(Src()), Gbk(Out()), later);
    EXPECT_EQ(Names(later), (std::vector<std::string>{"F2.pdf", "F0.pdf"}));

    // A previous "B1.pdf" does not match "b1.hsf": the floor counts as vanished, b1 as new.
    std::vector<OutputPdfInf> renamed(1);
    renamed[0].pdfFilename = "B1.pdf";
    renamed[0].pdfChecksum = previous[0].pdfChecksum;
    fs::remove(Src() + "/F0.hsf");
    fs::remove(Src() + "/F2.hsf");
    Results cased;
    PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(renamed, Gbk(Src()), Gbk(Out()), cased);
    ASSERT_EQ(Names(cased), (std::vector<std::string>{"b1.pdf"}));
    EXPECT_TRUE(cased[0]->changed);
}

// Each result is handed over in the floors' order once its floor is done: its PDF is written.
TEST_F(FloorBatch, EachResultIsHandedOverOnceItsPdfIsWritten)
{
    Floor("F1.hsf");
    Floor("F2.hsf");
    Floor("F3.hsf", "");
    std::vector<std::string> made;
    const auto check = [&](const std::shared_ptr<OutputPdfInf>& r) {
        made.push_back(r->pdfFilename);
        if (r->handled) {
            EXPECT_TRUE(fs::exists(Out() + "/" + r->pdfFilename)) << r->pdfFilename;
        }
    };
    Results first;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), first, check);
    EXPECT_EQ(made, Names(first));
    ASSERT_EQ(made.size(), 3u);

    std::vector<OutputPdfInf> previous;
    for (const auto& r : first) previous.push_back(*r);
    Floor("F2.hsf", "土建", 1.0f);
    Floor("F0.hsf");
    made.clear();
    Results later;
    PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(previous, Gbk(Src()), Gbk(Out()), later, check);
    // The changed floor, then the new ones by name (F3 still without user options).
    EXPECT_EQ(made, (std::vector<std::string>{"F2.pdf", "F0.pdf", ""}));
    EXPECT_EQ(made, Names(later));
}

namespace {
// A floor of `lines` lines in the test's source folder.
void BigFloor(const std::string& path, int lines)
{
    scene::Scene s;
    s.Get(s.Create("/object"))->attrs.options["type"] = "土建";
    scene::Segment* walls = s.Get(s.Create("/object/wall"));
    for (int i = 0; i < lines; ++i)
        walls->lines.push_back({{0, float(i % 500), 0, 12, float(i % 500) + 0.5f, float(i)}});
    scene::WriteSceneFile(s, path);
}
}  // namespace

// One floor at a time while the setting holds: the second floor waits for the first (bigger) one, which two
// at once would have finished after it. Let go at the first result, the floors left go two at once again: a
// small third floor is done beside the big second one.
TEST_F(FloorBatch, OneFloorAtATimeUntilLetGoAtAResult)
{
    BigFloor(Src() + "/A.hsf", 40000);
    BigFloor(Src() + "/B.hsf", 20000);
    Floor("C.hsf");
    std::vector<std::string> seen;  // at each result, the PDFs of the floors after it that are there
    PdfWriterAPI::ConvertOneFloorAtATime(true);
    Results results;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), results, [&](const std::shared_ptr<OutputPdfInf>& r) {
        std::string there = r->pdfFilename + ":";
        for (const char* later : {"B.pdf", "C.pdf"})
            if (later > r->pdfFilename && fs::exists(Out() + "/" + later)) there += later;
        seen.push_back(there);
        PdfWriterAPI::ConvertOneFloorAtATime(false);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A.pdf:", "B.pdf:C.pdf", "C.pdf:"}));
}

namespace {
// The nice values of this process's threads but the calling one's.
std::multiset<int> OtherThreadsNice()
{
    std::multiset<int> nice;
    const std::string self = std::to_string(::gettid());
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string field;
        for (int i = 3; i <= 19 && rest >> field; ++i)
            if (i == 19) nice.insert(std::stoi(field));
    }
    return nice;
}
}  // namespace

// Behind other work, a batch's converting threads run at nice 10 (the caller's thread as it was); otherwise at the
// caller's priority. Seen at the first (small) floor's result, while the second thread converts a big floor.
TEST_F(FloorBatch, ConvertingThreadsGoBehindOtherWorkWhileAsked)
{
    BigFloor(Src() + "/B.hsf", 40000);
    Floor("A.hsf");
    const int callerNice = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    // A suite run under nice 10 or more (`nice make test`) has its threads there already: going behind changes
    // nothing a test could see.
    if (callerNice >= 10) GTEST_SKIP() << "the tests run at nice " << callerNice;
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind" : "not behind");
        PdfWriterAPI::ConvertBehindOtherWork(behind);
        std::multiset<int> seen;
        Results results;
        PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), results,
                                             [&](const std::shared_ptr<OutputPdfInf>& r) {
                                                 if (r->pdfFilename == "A.pdf") seen = OtherThreadsNice();
                                             });
        PdfWriterAPI::ConvertBehindOtherWork(false);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(seen.count(10) > 0, behind) << "the thread on the big floor";
        EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(::gettid())), callerNice);
    }
}

// The drawings and metafiles of a batch are the same bytes whether its floors are converted one at a time or two at
// once (each thread's first drawing sets up its own text painter), but the PDF's creation date: the server stores
// the PDFs and keeps their digests.
TEST_F(FloorBatch, TheDrawingsAreTheSameBytesOneOrTwoAtOnce)
{
    const std::string fixture = temp_.Path() + "fixture";
    for (const char* kind : {"tj", "az"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(
            TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen", {"--kind", kind, "--out", fixture}, {})
                .Succeeded());
        const std::string tree = fixture + "/" + kind + "/tree";
        std::map<bool, std::map<std::string, std::string>> files;  // one at a time or not: each file's bytes
        for (const bool one : {true, false}) {
            const std::string out = Out() + "/" + kind + (one ? "-one" : "-two");
            fs::create_directories(out);
            PdfWriterAPI::ConvertOneFloorAtATime(one);
            Results results;
            PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(tree), Gbk(out), results);
            PdfWriterAPI::ConvertOneFloorAtATime(false);
            for (const auto& r : results) EXPECT_TRUE(r->handled && r->changed) << r->pdfFilename;
            for (const auto& e : fs::directory_iterator(out))
                files[one][e.path().filename().u8string()] =
                    e.path().extension() == ".pdf" ? UndatedPdf(e.path()) : ReadAll(e.path());
        }
        EXPECT_FALSE(files[true].empty());
        EXPECT_EQ(files[true].size(), files[false].size());
        for (const auto& [name, bytes] : files[true]) EXPECT_TRUE(bytes == files[false][name]) << name;
    }
}

// The floors are converted side by side: a first floor far bigger than the next ones is done after them, and
// its result still comes first, each result once its own PDF is there.
TEST_F(FloorBatch, ABigFirstFloorKeepsItsPlace)
{
    {
        scene::Scene s;
        s.Get(s.Create("/object"))->attrs.options["type"] = "土建";
        scene::Segment* walls = s.Get(s.Create("/object/wall"));
        for (int i = 0; i < 20000; ++i)
            walls->lines.push_back({{0, float(i % 500), 0, 12, float(i % 500) + 0.5f, float(i)}});
        scene::WriteSceneFile(s, Src() + "/A.hsf");
    }
    Floor("B.hsf");
    Floor("C.hsf");
    Floor("D.hsf");
    std::vector<std::string> made;
    Results results;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(Src()), Gbk(Out()), results, [&](const std::shared_ptr<OutputPdfInf>& r) {
        made.push_back(r->pdfFilename);
        EXPECT_TRUE(fs::exists(Out() + "/" + r->pdfFilename)) << r->pdfFilename;
    });
    EXPECT_EQ(made, (std::vector<std::string>{"A.pdf", "B.pdf", "C.pdf", "D.pdf"}));
    EXPECT_EQ(Names(results), made);
    for (const auto& r : results) EXPECT_TRUE(r->handled && r->changed) << r->pdfFilename;
}

TEST_F(FloorBatch, CivilFixtureDrawingsPrintTheirAxisLabelsOnALetterPage)
{
    const std::string fixture = temp_.Path() + "fixture";
    ASSERT_TRUE(
        TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen", {"--kind", "tj", "--out", fixture}, {})
            .Succeeded());
    const std::string tree = fixture + "/tj/tree";
    EXPECT_EQ(PdfWriterAPI::InitJournal(), 1);
    Results results;
    PdfWriterAPI::TransformAllHsfTo2dPdf(Gbk(tree), Gbk(Out()), results);
    ASSERT_EQ(results.size(), 5u);
    for (const auto& r : results) {
        EXPECT_EQ(r->discipline, Gbk("建筑"));
        const fs::path pdf = fs::u8path(Out() + "/" + os::text::ToUtf8(os::text::FromGbk(r->pdfFilename)));
        const std::string info = Poppler("pdfinfo", {pdf.string()});
        EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1) << info;
        EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
        const std::string text = Poppler("pdftotext", {pdf.string(), "-"});
        const std::string floor = os::text::ToUtf8(os::text::FromGbk(r->pdfFilename));
        scene::Scene drawing;
        ASSERT_EQ(scene::LoadSceneFile(tree + "/" + floor.substr(0, floor.size() - 4) + ".hsf", drawing),
                  scene::kLoaded);
        const scene::Segment* axes = drawing.Get(drawing.Find("/object/axis/axis/axis"));
        ASSERT_TRUE(axes);
        for (const scene::Label& label : axes->labels)
            EXPECT_NE(text.find(label.text), std::string::npos) << label.text << "\n" << text;
        EXPECT_EQ(text.find("房间"), std::string::npos) << text;
    }
    // Two conversions of one floor give the same metafile bytes.
    const std::string metafile = ReadAll(fs::u8path(Out() + "/首层.hmf"));
    OutputPdfInf again;
    ASSERT_TRUE(PdfWriterAPI::TransformFlrHsfTo2dPdf(Gbk(tree + "/首层.hsf"), Gbk(Out()), again));
    EXPECT_EQ(ReadAll(fs::u8path(Out() + "/首层.hmf")), metafile);
}

// An exception of the caller's hand for a result ends the batch as a floor's own does: it comes out, and no
// floor starts after it (the export gives its drawings up this way). Behind a small first floor, eleven
// big ones: the two under way at most are converted after the throw, never the rest.
TEST_F(FloorBatch, AnExceptionOfTheCallersHandStartsNoFurtherFloor)
{
    Floor("F01.hsf");
    for (int f = 2; f <= 12; ++f) BigFloor(Src() + (f < 10 ? "/F0" : "/F") + std::to_string(f) + ".hsf", 20000);
    Results results;
    EXPECT_THROW(PdfWriterAPI::TransformAllHsfTo2dPdf(
                     Gbk(Src()), Gbk(Out()), results,
                     [](const std::shared_ptr<OutputPdfInf>&) { throw std::runtime_error("given up"); }),
                 std::runtime_error);
    int pdfs = 0;
    for (const auto& e : fs::directory_iterator(Out())) pdfs += e.path().extension() == ".pdf";
    EXPECT_LT(pdfs, 12);
}
