// A generated layout of 20 pages x 50 controls built headless and relaid out 100 times, beside the
// same kit controls created at rectangles computed beforehand and moved as often, in the same run.
// Both sides on screen (their windows made by the toolkit); without a display the program runs itself
// again under xvfb-run. Prints both times and their ratios (goals: at most 1.5x to build, 2x to relay
// out).
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FormBuilder/AutoLayout.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XvfbRerun.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"

using namespace AutoUI;

namespace {

// 20 pages of 5 rows with 10 controls each make 1000 controls per build.
constexpr int kPageCount = 20;
constexpr int kRowsPerPage = 5;
constexpr int kPerRow = 10;
constexpr int kRelayouts = 100;
// KitControl's cases keep this order, and both sides choose by index modulo 5: index 7 is a text
// in either. A type added here needs a case there and a new divisor in both places.
const char* const kTypes[] = {"button", "edit", "text", "checkbox", "combox"};

// The shares fill the design exactly: 20 pages of 5% take the 2000 pixels of height, and five rows
// of 20% take a page. A page is thus 100 high and a row 20, enough for controls of 16.
std::string Layout()
{
    std::string x =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><DialogRes ver=\"1\"><Pages width=\"1200\" height=\"2000\" "
        "style=\"DT_Modeless|DT_Vertical|DT_Left|DT_Top\">";
    for (int p = 0; p < kPageCount; ++p) {
        x += "<Page type=\"Dialog\" width=\"100%\" height=\"5%\" style=\"DT_Vertical|DT_Left|DT_Top\">";
        for (int r = 0; r < kRowsPerPage; ++r) {
            x += "<Container width=\"100%\" height=\"20%\" style=\"DT_Horizontal|DT_Left|DT_VCenter\" space=\"2\">";
            // The index runs on through the rows of a page, so row 2, column 7 of page 3 gets the
            // identity c3_27. The page number keeps identities distinct over the whole layout.
            for (int c = 0; c < kPerRow; ++c)
                x += std::string("<Control type=\"") + kTypes[(r * kPerRow + c) % 5] + "\" identity=\"c" +
                     std::to_string(p) + "_" + std::to_string(r * kPerRow + c) +
                     "\" caption=\"控件\" width=\"9%\" height=\"16\"/>";
            x += "</Container>";
        }
        x += "</Page>";
    }
    return x + "</Pages></DialogRes>";
}

// The index restarts on each page, so ids starting at 16 repeat from page to page, under different
// parents.
std::unique_ptr<uikit::Window> KitControl(int index)
{
    switch (index % 5) {
    case 0: return std::make_unique<uikit::Button>(16 + index, L"控件");
    case 1: return std::make_unique<uikit::Edit>(16 + index);
    case 2: return std::make_unique<uikit::StaticText>(0xFFFF, L"控件");
    case 3: return std::make_unique<uikit::CheckBox>(16 + index, L"控件");
    default: return std::make_unique<uikit::ComboBox>(16 + index);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TestKit::HaveDisplayOrRerunUnderXvfb(argv, "FormBuilderBench")) return 0;
    if (!uikit::InitUi(argc, argv)) {
        std::printf("FormBuilderBench: no display\n");
        return 0;
    }
    TestKit::TempFolder folder("formbuilder-bench");
    const std::string path = folder.Path() + "bench.xml";
    // The stream is a temporary, closed at the end of this statement, so the layout is completely
    // on disk before the template is registered.
    std::ofstream(path) << Layout();
    const CString layoutPath = os::text::FromUtf8(path);

    // The peer's rectangles, computed before its clock starts: every page's controls at two sizes.
    const unsigned id = RegisterTemplate(layoutPath);
    CAutoUIBase* root = Root(id);
    // The two widths, 1200 and 1000, are the ones the timed relayouts switch between, so both
    // sides move to the same places.
    auto pagesA = RunLayout(root, 1.0, CRect{0, 0, 1200, 2000});
    auto pagesB = RunLayout(root, 1.0, CRect{0, 0, 1000, 2000});
    std::vector<std::pair<CRect, std::vector<CRect>>> atA, atB;
    for (auto [list, out] : {std::make_pair(pagesA.get(), &atA), std::make_pair(pagesB.get(), &atB)})
        for (const auto& [page, rect] : list->pages) {
            // Each page is laid out from its own origin, because its controls are placed inside
            // the page's window. A page at top 100 still gives its first row a position near 0.
            auto controls = RunLayout(page, 1.0, CRect{0, 0, rect.Width(), rect.Height()});
            std::vector<CRect> rects;
            for (const auto& c : controls->controls) rects.push_back(c.second);
            out->emplace_back(rect, rects);
        }
    // From here on just the copied rectangles are used; the node pointers in pagesA and pagesB are
    // not read again.
    UnregisterTemplate(id);

    TestKit::BenchRounds buildOurs, buildKit, relayOurs, relayKit;
    for (int round = 0; round < 5; ++round) {
        // Declared outside the timed lambda so that the dialog lives on for the relayouts and its
        // destruction is not timed.
        std::unique_ptr<CGraphDialogMgr> mgr;
        buildOurs.seconds.push_back(TestKit::Seconds([&] {
            mgr = std::make_unique<CGraphDialogMgr>();
            mgr->BuildDialog(layoutPath, nullptr, nullptr, nullptr, nullptr, nullptr);
        }));
        auto* frame = dynamic_cast<CDialogFrame*>(mgr->GetDialog());
        relayOurs.seconds.push_back(TestKit::Seconds([&] {
            // Even passes go to 1000 and odd ones to 1200, so each pass after the first changes
            // the width; a repeated size could be skipped and would measure nothing.
            for (int i = 0; i < kRelayouts; ++i) frame->Resize(i % 2 ? 1200 : 1000, 2000);
        }));
        // The built dialog goes before the kit's windows are made, so the two sets never share the
        // screen.
        mgr.reset();

        uikit::Dialog dialog;
        dialog.SetInitialSize(uikit::Size{1200, 2000});
        std::vector<std::unique_ptr<uikit::View>> pages;
        std::vector<std::unique_ptr<uikit::Window>> controls;
        buildKit.seconds.push_back(TestKit::Seconds([&] {
            dialog.CreateModeless(nullptr);
            for (const auto& [rect, rects] : atA) {
                auto page = std::make_unique<uikit::View>(0);
                // The placement callback does nothing: the page's children are placed by the
                // explicit moves below.
                page->SetPlacement([](uikit::Size) {});
                page->Create(&dialog);
                page->MoveWindow(rect);
                for (size_t i = 0; i < rects.size(); ++i) {
                    auto c = KitControl(static_cast<int>(i));
                    c->Create(page.get());
                    c->MoveWindow(rects[i]);
                    // Stored as one flat list in page order, which the relayout loop depends on.
                    controls.push_back(std::move(c));
                }
                pages.push_back(std::move(page));
            }
        }));
        relayKit.seconds.push_back(TestKit::Seconds([&] {
            for (int i = 0; i < kRelayouts; ++i) {
                // Same order as the Resize calls above: 1000 wide on even passes, 1200 on odd
                // ones.
                const auto& at = i % 2 ? atA : atB;
                // Counts on across pages: with 50 controls a page, the second page starts at
                // controls[50].
                size_t n = 0;
                for (size_t p = 0; p < at.size(); ++p) {
                    pages[p]->MoveWindow(at[p].first);
                    for (const CRect& r : at[p].second) controls[n++]->MoveWindow(r);
                }
            }
        }));
        // Controls go before the pages that are their parents, and the pages before the dialog,
        // which ends with the round. None of this is timed.
        controls.clear();
        pages.clear();
    }
    std::printf("FormBuilderBench: %d pages x %d controls, %d relayouts, best of 5\n", kPageCount,
                kRowsPerPage * kPerRow, kRelayouts);
    std::printf("  build:    ours %.4f s, kit controls %.4f s, ratio %.2f (goal <= 1.5)\n", buildOurs.Best(),
                buildKit.Best(), buildOurs.Best() / buildKit.Best());
    std::printf("  relayout: ours %.4f s, kit moves %.4f s, ratio %.2f (goal <= 2)\n", relayOurs.Best(),
                relayKit.Best(), relayOurs.Best() / relayKit.Best());
    TestKit::PrintGoalRow("form build beside the kit controls alone (best)", buildOurs.Best(), buildKit.Best(), "s",
                          "<= 1.5x", buildOurs.Best() <= 1.5 * buildKit.Best());
    TestKit::PrintGoalRow("form relayout beside the kit's moves alone (best)", relayOurs.Best(), relayKit.Best(), "s",
                          "<= 2x", relayOurs.Best() <= 2 * relayKit.Best());
    uikit::ShutdownUi();
    // The exit code does not depend on the goals; a missed one shows in the printed rows alone.
    return 0;
}
