// The adjustment grid's cell rules and the dispatch reports as the engine generates them (goldens).
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdjustQuantityDlg.h"
#include "DispatchEvent.h"
#include "ReportKit/Generated.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace WorkOrders;

// Feeds typed texts straight into Recalculate and checks the adjustment cell, its colour, the
// remaining quantity, the validity and the quantity collected for sending.
TEST(DispatchAdjust, TypedAdjustmentsTheirCellsAndWhatIsSent)
{
    // With 10 adjusted and 5 remaining, 15 can be shared out, and an accepted quantity leaves 15
    // minus itself: 0 leaves 15.00, 5 leaves 10.00 and 1.23 leaves 13.77.
    StDispQDItem loaded;
    loaded.code = L"010502001001";
    loaded.planQty = 10;
    loaded.adjustQty = 10;
    loaded.remainByPlan = 5;
    loaded.remainByAdjust = 5;
    loaded.taskQty = 25;
    const uikit::Colour blue = uikit::Rgb(0, 0, 255), red = uikit::Rgb(255, 0, 0);
    const struct {
        const wchar_t* typed;
        const wchar_t* cell;
        uikit::Colour colour;
        const wchar_t* remain;
        bool valid;
        double sent;
    } cases[] = {
        {L"", L"", blue, L"5.00", true, 10},
        {L"0", L"0.00", blue, L"15.00", true, 0},
        {L"0.0", L"0.0", red, L"5.00", true, 0},
        {L"5abc", L"5.00", blue, L"10.00", true, 5},
        {L"-1", L"-1", red, L"5.00", false, 0},
        {L"abc", L"abc", red, L"5.00", false, 0},
        {L"1.234", L"1.23", blue, L"13.77", true, 1.23},
    };
    for (const auto& c : cases) {
        // A new dialog and a new copy of the row for every case, so no text or colour carries over
        // from the case before.
        CAdjustQuantityDlg dialog(nullptr);
        std::vector<StDispQDItem> rows{loaded};
        dialog.Grid().Fill(rows);
        EXPECT_EQ(dialog.Grid().Text(0, CAdjustQtyGrid::kColAdjust), CString());  // equal to the plan: empty
        dialog.Grid().Recalculate(0, c.typed);
        EXPECT_EQ(dialog.Grid().Text(0, CAdjustQtyGrid::kColAdjust), CString(c.cell)) << os::text::ToUtf8(c.typed);
        EXPECT_EQ(dialog.Grid().Item(0, CAdjustQtyGrid::kColAdjust)->textColour, c.colour) << os::text::ToUtf8(c.typed);
        EXPECT_EQ(dialog.Grid().Text(0, CAdjustQtyGrid::kColRemain), CString(c.remain)) << os::text::ToUtf8(c.typed);
        EXPECT_EQ(dialog.IsInputValid(), c.valid) << os::text::ToUtf8(c.typed);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(dialog.CollectAdjusted().front().adjustQty, c.sent) << os::text::ToUtf8(c.typed);
        }
    }
}

namespace {

// Quantities that matter to a case are parameters, the rest is fixed. The two remaining quantities
// differ, 1 and 2.5, so that a mix-up of them would change a printed value.
StDispQDItem Row(const wchar_t* code, double plan, double adjust)
{
    StDispQDItem r;
    r.code = code;
    r.name = L"矩形柱";
    r.characteristic = L"C30";
    r.unit = L"m3";
    r.planQty = plan;
    r.adjustQty = adjust;
    r.remainByPlan = 1;
    r.remainByAdjust = 2.5;
    r.taskQty = 120.65;
    return r;
}

// The template with one, two or three report headers.
CString TemplateWithHeaders(const TestKit::TempFolder& folder, const CString& name, int headers)
{
    std::string text;
    os::ReadFile(GetWaypoints()->GetReportTemplateDir() + name, text);
    // The header is found by its literal text, so the height and the order of the attributes must
    // match the template's file.
    const std::string memo = "<reportHeader height=\"0.8\"><textBox name=\"Memo\"";
    const size_t at = text.find(memo);
    // One past the closing tag: the erase takes the whole element, and the insert puts the third
    // header right behind it.
    const size_t end = text.find("</reportHeader>", at) + std::string("</reportHeader>").size();
    if (headers == 1) text.erase(at, end - at);
    if (headers == 3)
        text.insert(end, "\n  <reportHeader height=\"0.6\"><textBox text=\"第三表头\" width=\"*\"/></reportHeader>");
    CString path = os::text::FromUtf8(folder.Path());
    // The count is part of the name, h1.grf and h3.grf, so copies in one folder do not overwrite
    // each other.
    path += CString::Formatted(L"h%d.grf", headers);
    os::WriteFile(path, text);
    return path;
}

// The generated report against tests/data/golden/<name>.txt (KVX_UPDATE_GOLDENS=1 writes it).
void ExpectGolden(const std::string& name, const CString& templatePath, int nodeType, const CString& title,
                  const CString& memo, const std::vector<StDispQDItem>& items)
{
    report::Report r = report::Report::Create();
    ASSERT_TRUE(r.LoadFromFile(templatePath)) << os::text::ToUtf8(r.LastError());
    auto sink = std::make_shared<CDispatchEvent>();
    // The sink is connected and filled before Start, because the events raised while generating
    // read the node type, texts and rows from it.
    CGridppReportEventImpl::Connect(sink, r);
    sink->report = r;
    sink->nodeType = nodeType;
    sink->title = title;
    sink->memo = memo;
    sink->items = items;
    ASSERT_TRUE(r.Start()) << os::text::ToUtf8(r.LastError());
    const std::string dump = report::Dump(*r.Result());
    const std::string path = std::string(KVX_TEST_DATA_DIR) + "/golden/" + name + ".txt";
    // Written before the golden is read back, so an updating run compares the dump with itself.
    // The variable's presence decides, not its value.
    if (std::getenv("KVX_UPDATE_GOLDENS")) os::WriteFile(os::text::FromUtf8(path), dump);
    std::string golden;
    ASSERT_TRUE(os::ReadFile(os::text::FromUtf8(path), golden)) << path;
    EXPECT_EQ(dump, golden) << name;
    // Generated again (a preview, an export): the positions start at 1 once more.
    ASSERT_TRUE(r.Start()) << os::text::ToUtf8(r.LastError());
    // Compared with the first dump, not the golden, so a failure here points to state left over
    // from the first run.
    EXPECT_EQ(report::Dump(*r.Result()), dump) << name;
    sink->Disconnect();
}

}  // namespace

TEST(DispatchReport, BillsTeamsProjectsAndHeaderSections)
{
    const CString dir = GetWaypoints()->GetReportTemplateDir();
    // The first row's adjustment equals its plan of 12.5, the second's is 0.01 below it, so the
    // goldens hold both an unchanged and a barely changed quantity.
    const std::vector<StDispQDItem> items = {Row(L"010502001001", 12.5, 12.50), Row(L"010503002001", 12.5, 12.49)};
    ExpectGolden("DispatchBill", dir + L"派工单结点报表.grf", 2, L"住宅楼土建工程派工单", L"班组：钢筋班组   A；",
                 items);
    // This template serves both teams and projects; the node type, 1 or 0, is passed along with
    // the texts.
    ExpectGolden("DispatchTeam", dir + L"派工报表.grf", 1, L"钢筋班组", L"", items);
    ExpectGolden("DispatchProject", dir + L"派工报表.grf", 0, L"", L"说明", items);
    // A report without rows must still start and match its golden.
    ExpectGolden("DispatchNoItems", dir + L"派工报表.grf", 0, L"空", L"", std::vector<StDispQDItem>());
    TestKit::TempFolder folder("kvx-dispatch-templates");
    // Two headers are left out because that is the template as it stands, which the team case
    // above already generates.
    for (int headers : {1, 3})
        ExpectGolden("DispatchHeaders" + std::to_string(headers), TemplateWithHeaders(folder, L"派工报表.grf", headers),
                     1, L"", L"", items);
}
