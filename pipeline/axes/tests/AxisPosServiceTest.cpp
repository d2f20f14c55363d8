/*
 * Drives the axis position service against small models bound through the test kit and compares
 * the floor elevations and crossing records it returns. A test binds a Model, calls Init with the
 * manager and project, then asks for floors by name; Init has to come before any query that
 * expects data. GetAxisPos appends to its output while GetFloorElevations replaces it, and several
 * tests depend on that difference. Most tests work on GridModel or a changed copy of it, so
 * editing that model shifts many expected records.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AxisLocator/AxisPosMng.h"
#include "ModelDbTestKit/BoundModel.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMModel/QVIMComponentType.h"
#include "core/AxisPosMain.h"

using namespace AxisLocator;
using namespace ModelDbTestKit;
using AxisPosMng_Extract::IAxisPosMng;

namespace {

Curve Segment(double x1, double y1, double x2, double y2) { return {89, {{x1, y1, 0}, {x2, y2, 0}}}; }

// A Value is a text with its unit code. The second elevation is what mode 0 reads, so cases for
// other modes can leave it at the default.
Floor ServiceFloor(const wchar_t* id, const wchar_t* code, Value height, Value elev1, Value elev2 = {L"0", 1})
{
    Floor f = MakeFloor(id, code, L"层");
    f.height = std::move(height);
    f.elev1 = std::move(elev1);
    f.elev2 = std::move(elev2);
    return f;
}

// Model-wide: A (x = 0), 1/A (y = 5000), 3 (x = 9000), a blank label and a line without curve.
// F2 has a grid of its own (B, y = 12000); F3 ("3,5") a floor-bound line X through (9000, 5000).
Model GridModel()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    // Unit 1 multiplies by 1000 and unit 4 keeps the text, so the elevations of these records read
    // "0", "3000", "6000" and "3.6".
    m.floors = {ServiceFloor(L"F1", L"1", {L"3000", 4}, {L"0", 1}), ServiceFloor(L"F2", L"2", {L"3000", 4}, {L"3", 1}),
                ServiceFloor(L"F3", L"3,5", {L"3600", 4}, {L"6", 1}),
                ServiceFloor(L"F6", L"6", {L"3000", 4}, {L"3.6", 4})};
    // The blank label and the line without a curve must leave no trace in any result; they are
    // here to be skipped.
    m.grids = {{L"主轴网",
                std::nullopt,
                {{L"A", Segment(0, 0, 0, 20000)},
                 {L"1/A", Segment(-1000, 5000, 20000, 5000)},
                 {L"3", Segment(9000, 0, 9000, 20000)},
                 {L" ", Segment(1, 1, 2, 2)},
                 {L"N", std::nullopt}}},
               {L"二层轴网", std::wstring(L"F2"), {{L"B", Segment(0, 12000, 20000, 12000)}}}};
    // No floor has the identifier F9, so Y must never show up. X runs diagonally through (9000,
    // 5000), where 1/A and 3 already cross.
    m.floorAxisLines = {{L"F3", L"X", Segment(8000, 4000, 10000, 6000)}, {L"F9", L"Y", Segment(0, 0, 1, 1)}};
    return m;
}

AxisPointRec Rec(const wchar_t* floor, const wchar_t* a1, const wchar_t* a2, const wchar_t* label, const wchar_t* x,
                 const wchar_t* y, const wchar_t* elev)
{
    return {floor, a1, a2, label, x, y, elev};
}

// The service initialised on `m`, which is bound into `bound`; null where the bind or the initialisation fails.
IAxisPosMng* InitialisedOn(BoundModel& bound, const Model& m)
{
    // The model is bound into the caller's object, which has to outlive every use of the returned
    // service.
    if (!bound.Bind(m)) return nullptr;
    IAxisPosMng* service = GetAxisPosMng();
    return service->Init(bound.Manager(), bound.Project(), 1) ? service : nullptr;
}

// The crossings the service gives for the floor name `floor`.
std::vector<AxisPointRec> CrossingsOf(IAxisPosMng* service, const wchar_t* floor)
{
    std::vector<AxisPointRec> out;
    service->GetAxisPos(floor, out);
    return out;
}

// Writes one line per record, with "|" between the fields, so that a failed comparison prints
// readable records in their order.
std::string Show(const std::vector<AxisPointRec>& recs)
{
    std::string s;
    for (const AxisPointRec& r : recs)
        for (const CString* f : {&r.floor, &r.axis1, &r.axis2, &r.label, &r.x, &r.y, &r.elevation})
            s += os::text::ToUtf8(*f) + (f == &r.elevation ? "\n" : "|");
    return s;
}

}  // namespace

TEST(AxisPosServiceTest, FloorElevationsOfEveryKindOfFloorName)
{
    // The elevations that follow come from a base plus a step per single floor. Name "3,5" with
    // elevation 3 in unit 1 and height 3600 gives 3000, 6600, 10200. A descending "5,3" is no
    // range but two names, 5 and 3. Text " -2.9m" in unit 1 is cut to -2 and gives -2000, "abc"
    // gives 0, and unit 6 has the factor 1.
    struct Case {
        const char* name;
        int mode;
        std::vector<Floor> floors;
        std::map<CString, CString> expected;
    } const cases[] = {
        {"range",
         1,
         {ServiceFloor(L"a", L"3,5", {L"3600", 4}, {L"3", 1})},
         {{L"3", L"3000"}, {L"4", L"6600"}, {L"5", L"10200"}}},
        {"full-width comma",
         1,
         {ServiceFloor(L"a", L"1，3", {L"3", 1}, {L"0", 1})},
         {{L"1", L"0"}, {L"2", L"3000"}, {L"3", L"6000"}}},
        {"slash", 1, {ServiceFloor(L"a", L"B1/B2", {L"3", 1}, {L"-6", 1})}, {{L"B1", L"-6000"}, {L"B2", L"-3000"}}},
        {"descending range", 1, {ServiceFloor(L"a", L"5,3", {L"3000", 4}, {L"0", 1})}, {{L"5", L"0"}, {L"3", L"3000"}}},
        {"fraction cut", 1, {ServiceFloor(L"a", L"2", {L"3000", 4}, {L"3.6", 1})}, {{L"2", L"3000"}}},
        {"unit 4 kept", 1, {ServiceFloor(L"a", L"2", {L"3000", 4}, {L"3.6", 4})}, {{L"2", L"3"}}},
        {"mode 0 takes the second", 0, {ServiceFloor(L"a", L"1", {L"1", 4}, {L"1", 1}, {L"2", 1})}, {{L"1", L"2000"}}},
        {"mode 2 takes the first", 2, {ServiceFloor(L"a", L"1", {L"1", 4}, {L"1", 1}, {L"2", 1})}, {{L"1", L"1000"}}},
        {"mode 3 takes the first", 3, {ServiceFloor(L"a", L"1", {L"1", 4}, {L"1", 1}, {L"2", 1})}, {{L"1", L"1000"}}},
        {"unit factors",
         1,
         {ServiceFloor(L"a", L"k", {L"0", 4}, {L"2", 0}), ServiceFloor(L"b", L"d", {L"0", 4}, {L"2", 2}),
          ServiceFloor(L"c", L"c", {L"0", 4}, {L"2", 3}), ServiceFloor(L"d", L"o", {L"0", 4}, {L"2", 6}),
          ServiceFloor(L"e", L"s", {L"0", 4}, {L" -2.9m", 1}), ServiceFloor(L"f", L"z", {L"0", 4}, {L"abc", 1})},
         {{L"k", L"2000000"}, {L"d", L"200"}, {L"c", L"20"}, {L"o", L"2"}, {L"s", L"-2000"}, {L"z", L"0"}}},
        {"later floor overwrites",
         1,
         {ServiceFloor(L"a", L"2,3", {L"1", 1}, {L"0", 1}), ServiceFloor(L"b", L"3", {L"1", 1}, {L"7", 1})},
         {{L"2", L"0"}, {L"3", L"7000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.product = QVIM::QVIM_PRODUCT_TJ;
        m.floors = c.floors;
        BoundModel bound("axespos");
        ASSERT_TRUE(bound.Bind(m));
        CAxisPosMain service;
        ASSERT_TRUE(service.Init(bound.Manager(), bound.Project(), c.mode));
        // The stale entry must be gone afterwards: the map is replaced, not merged into.
        std::map<CString, CString> got{{L"stale", L"1"}};
        service.GetFloorElevations(got);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AxisPosServiceTest, CrossingsOfModelAndFloorAxes)
{
    BoundModel bound("axespos");
    ASSERT_TRUE(bound.Bind(GridModel()));
    IAxisPosMng* service = GetAxisPosMng();
    ASSERT_TRUE(service->Init(bound.Manager(), bound.Project(), 1));

    // Axes come in the grid's label order (1/A, 3, A), a floor's own after the model-wide ones. The
    // floor-bound X passes the crossing of 1/A and 3: the first pair keeps it.
    std::vector<AxisPointRec> out;
    // The floor is asked for by its whole name, and its records carry the record's own elevation,
    // 6000; the height of 3600 plays no part here.
    service->GetAxisPos(L"3,5", out);
    EXPECT_EQ(Show(out), Show({Rec(L"3,5", L"1/A", L"3", L"(1/A)/3", L"9000.000", L"5000.000", L"6000"),
                               Rec(L"3,5", L"1/A", L"A", L"(1/A)/A", L"0.000", L"5000.000", L"6000")}));

    // F2's own grid after the model-wide axes; the output is appended to.
    service->GetAxisPos(L"2", out);
    // Two records from the first call and four from this one. The crossings at (9000, 5000) and
    // (0, 5000) are already in the output for floor "3,5" and must still be added for floor 2. B
    // adds a crossing with 3 and one with A, but none with 1/A, which is parallel to it.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(Show({out.begin() + 2, out.end()}),
              Show({Rec(L"2", L"1/A", L"3", L"(1/A)/3", L"9000.000", L"5000.000", L"3000"),
                    Rec(L"2", L"1/A", L"A", L"(1/A)/A", L"0.000", L"5000.000", L"3000"),
                    Rec(L"2", L"3", L"B", L"3/B", L"9000.000", L"12000.000", L"3000"),
                    Rec(L"2", L"A", L"B", L"A/B", L"0.000", L"12000.000", L"3000")}));

    // Floors in any order and again give the same.
    std::vector<AxisPointRec> again;
    service->GetAxisPos(L"3,5", again);
    EXPECT_EQ(Show(again), Show({out.begin(), out.begin() + 2}));
}

// A grid's labels are walked in UTF-16 unit order, as the design's map hands them out: a label above
// U+FFFF (a surrogate pair; "?" in the local code page) comes before "Ａ" (U+FF21), so it is the first
// axis of their crossing.
TEST(AxisPosServiceTest, LabelsAreWalkedInUtf16Order)
{
    Model m = GridModel();
    // U+20000 is stored in UTF-16 as D840 DC00, and D840 is below FF21. Compared by code point the
    // two labels would change places, and with them the first and second axis of the record.
    m.grids = {{L"主轴网",
                std::nullopt,
                {{L"\uFF21", Segment(0, 0, 0, 20000)}, {L"\U00020000", Segment(-1000, 5000, 20000, 5000)}}}};
    // Without the floor-bound lines the crossing of these two axes is the only one that can be
    // reported.
    m.floorAxisLines.clear();
    BoundModel bound("axespos");
    IAxisPosMng* service = InitialisedOn(bound, m);
    ASSERT_TRUE(service);
    EXPECT_EQ(Show(CrossingsOf(service, L"1")),
              Show({Rec(L"1", L"?", L"\uFF21", L"?/\uFF21", L"0.000", L"5000.000", L"0")}));
}

TEST(AxisPosServiceTest, FloorsWithoutLinesCopyTheDefaultPoints)
{
    BoundModel bound("axespos");
    ASSERT_TRUE(bound.Bind(GridModel()));
    IAxisPosMng* service = GetAxisPosMng();
    ASSERT_TRUE(service->Init(bound.Manager(), bound.Project(), 1));
    std::vector<AxisPointRec> out;
    // F6 has neither a grid nor a bound line of its own, so only the model-wide crossings apply.
    // Its elevation appears as the kept text "3.6", whereas the elevation map would cut such a
    // text to 3.
    service->GetAxisPos(L"6", out);
    service->GetAxisPos(L"6", out);  // no duplicate check on this path
    const AxisPointRec a = Rec(L"6", L"1/A", L"3", L"(1/A)/3", L"9000.000", L"5000.000", L"3.6");
    const AxisPointRec b = Rec(L"6", L"1/A", L"A", L"(1/A)/A", L"0.000", L"5000.000", L"3.6");
    EXPECT_EQ(Show(out), Show({a, b, a, b}));
}

TEST(AxisPosServiceTest, FloorNamesMatchWholeAndTheLastRecordCounts)
{
    Model m = GridModel();
    // A second record with the name "6"; its elevation of 9 in unit 1 becomes 9000 and must win
    // over the "3.6" of the earlier one.
    m.floors.push_back(ServiceFloor(L"F7", L"6", {L"3000", 4}, {L"9", 1}));
    BoundModel bound("axespos");
    ASSERT_TRUE(bound.Bind(m));
    IAxisPosMng* service = GetAxisPosMng();
    ASSERT_TRUE(service->Init(bound.Manager(), bound.Project(), 1));
    const AxisPointRec kept = Rec(L"x", L"x", L"x", L"x", L"x", L"x", L"x");
    // "3" and "4" are single floors inside "3,5", and "3,5 " differs from it by a trailing space.
    // None of them equals a record's whole name, so no lookup may succeed.
    for (const wchar_t* name : {L"4", L"3", L"3,5 ", L"", L"missing"}) {
        std::vector<AxisPointRec> out{kept};
        service->GetAxisPos(name, out);
        // The record put in beforehand must still be the only one: an unknown floor neither adds
        // to the output nor clears it.
        EXPECT_EQ(out.size(), 1u) << os::text::ToUtf8(name);
    }
    std::vector<AxisPointRec> out;
    service->GetAxisPos(L"6", out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].elevation, CString(L"9000"));
}

TEST(AxisPosServiceTest, InitFailsOnlyWithoutManagerOrModel)
{
    BoundModel bound("axespos");
    ASSERT_TRUE(bound.Bind(GridModel()));
    CAxisPosMain service;
    // A successful start comes first so that the failures below have something to clear.
    ASSERT_TRUE(service.Init(bound.Manager(), bound.Project(), 1));
    EXPECT_EQ(service.Mode(), 1);
    EXPECT_FALSE(service.Init(nullptr, bound.Project(), 2));
    // A failed Init goes back to the initial mode 4 and does not take over the 2 it was given. The
    // queries below show that the floors and crossings of the earlier model are gone as well.
    EXPECT_EQ(service.Mode(), 4);
    std::map<CString, CString> floors{{L"x", L"y"}};
    service.GetFloorElevations(floors);
    EXPECT_TRUE(floors.empty());
    std::vector<AxisPointRec> out;
    service.GetAxisPos(L"1", out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(service.Init(bound.Manager(), nullptr, 2));
    EXPECT_EQ(service.Mode(), 4);
}

TEST(AxisPosServiceTest, ModelsWithoutViewCollectionOrFloors)
{
    // Init succeeds in all three cases. Without a selection view or an axis collection the floor
    // elevations are still read but there are no crossings; without a floor source there are no
    // elevations and no floor to match a name against.
    struct Case {
        const char* fault;
        bool floors;
    } const cases[] = {{"no_selection_view", true}, {"no_axis_collection", true}, {"no_floor_source", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Model m = GridModel();
        m.faults = {c.fault};
        BoundModel bound("axespos");
        ASSERT_TRUE(bound.Bind(m));
        IAxisPosMng* service = GetAxisPosMng();
        ASSERT_TRUE(service->Init(bound.Manager(), bound.Project(), 1));
        std::map<CString, CString> floors;
        service->GetFloorElevations(floors);
        EXPECT_EQ(floors.empty(), !c.floors);
        std::vector<AxisPointRec> out;
        service->GetAxisPos(L"1", out);
        // Asked for as well because F3 has a bound line of its own, while F1 has only the
        // model-wide axes.
        service->GetAxisPos(L"3,5", out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(AxisPosServiceTest, ServicesAreIndependentAndReplaceTheirModel)
{
    BoundModel first("axespos"), second("axespos");
    ASSERT_TRUE(first.Bind(GridModel()));
    Model other;
    other.product = QVIM::QVIM_PRODUCT_TJ;
    other.floors = {ServiceFloor(L"Z", L"9", {L"1", 4}, {L"1", 1})};
    ASSERT_TRUE(second.Bind(other));

    IAxisPosMng* a = GetAxisPosMng();
    IAxisPosMng* b = GetAxisPosMng();
    ASSERT_NE(a, b);
    ASSERT_TRUE(a->Init(first.Manager(), first.Project(), 1));
    std::map<CString, CString> floors;
    // b was never initialised, so anything in the map would have come from the model given to a.
    b->GetFloorElevations(floors);
    EXPECT_TRUE(floors.empty());

    ASSERT_TRUE(a->Init(second.Manager(), second.Project(), 1));
    a->GetFloorElevations(floors);
    // The single entry, 1 in unit 1 giving 1000, also proves that no floor of the first model
    // outlived the second Init.
    EXPECT_EQ(floors, (std::map<CString, CString>{{L"9", L"1000"}}));
    a->Reset();
    a->GetFloorElevations(floors);
    EXPECT_TRUE(floors.empty());
}

// A service keeps what it makes of a model's axes for every floor; a new model replaces all of it.
// Both grids meet at a corner (an end on the other line), which is decided on the axes' exact forms.
TEST(AxisPosServiceTest, AServiceInitialisedAgainCrossesTheNewGrid)
{
    // Both axes start at (0, y), so they meet in a shared end point. The labels and the floor are
    // the same for every y, which leaves the Y coordinate of the record as the only sign of which
    // grid was used.
    auto corner = [](double y) {
        Model m;
        m.product = QVIM::QVIM_PRODUCT_TJ;
        m.floors = {ServiceFloor(L"F1", L"1", {L"3000", 4}, {L"0", 1})};
        m.grids = {{L"主轴网", std::nullopt, {{L"1", Segment(0, y, 10000, y)}, {L"A", Segment(0, y, 0, y + 10000)}}}};
        return m;
    };
    BoundModel first("axespos"), second("axespos");
    ASSERT_TRUE(first.Bind(corner(0)));
    ASSERT_TRUE(second.Bind(corner(20000)));
    IAxisPosMng* service = GetAxisPosMng();
    std::vector<AxisPointRec> out;
    ASSERT_TRUE(service->Init(first.Manager(), first.Project(), 1));
    service->GetAxisPos(L"1", out);
    EXPECT_EQ(Show(out), Show({Rec(L"1", L"1", L"A", L"1/A", L"0.000", L"0.000", L"0")}));

    // Needed because GetAxisPos appends; the record of the first grid would otherwise stay in
    // front of the new one.
    out.clear();
    ASSERT_TRUE(service->Init(second.Manager(), second.Project(), 1));
    service->GetAxisPos(L"1", out);
    EXPECT_EQ(Show(out), Show({Rec(L"1", L"1", L"A", L"1/A", L"0.000", L"20000.000", L"0")}));
}

// Each floor's own axes follow the model's at the same places; what was made of one floor's never
// serves the next. X ends on the model's corner, Y on the end of 1: both are decided on exact forms.
TEST(AxisPosServiceTest, AxesOfOneFloorNeverReachTheNext)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    m.floors = {ServiceFloor(L"F1", L"1", {L"3000", 4}, {L"0", 1}), ServiceFloor(L"F2", L"2", {L"3000", 4}, {L"3", 1})};
    m.grids = {{L"主轴网", std::nullopt, {{L"1", Segment(0, 0, 10000, 0)}, {L"A", Segment(0, 0, 0, 10000)}}}};
    // X leaves the corner (0, 0) and belongs to floor 1, Y leaves (10000, 0) and belongs to floor
    // 2. Each is the first axis after the two model axes on its floor, so exact forms kept from X
    // would be mistaken for those of Y.
    m.floorAxisLines = {{L"F1", L"X", Segment(0, 0, -5000, -5000)}, {L"F2", L"Y", Segment(10000, 0, 10000, -5000)}};
    BoundModel bound("axespos");
    IAxisPosMng* service = InitialisedOn(bound, m);
    ASSERT_TRUE(service);

    // X's crossings lie on the corner already recorded.
    EXPECT_EQ(Show(CrossingsOf(service, L"1")), Show({Rec(L"1", L"1", L"A", L"1/A", L"0.000", L"0.000", L"0")}));
    // Y meets 1 at (10000, 0) and runs parallel to A, so it adds exactly one record. A crossing
    // under the label X here would mean that the first floor's axis had been carried over.
    EXPECT_EQ(Show(CrossingsOf(service, L"2")), Show({Rec(L"2", L"1", L"A", L"1/A", L"0.000", L"0.000", L"3000"),
                                                      Rec(L"2", L"1", L"Y", L"1/Y", L"10000.000", L"0.000", L"3000")}));
}

TEST(AxisPosServiceTest, CallOrderThroughTheModel)
{
    BoundModel bound("axespos");
    ASSERT_TRUE(bound.Bind(GridModel()));
    std::vector<std::string> calls;
    // Set before Init so that the calls made while the model is read are caught too. The recorder
    // writes into the local list by reference.
    QVIMDB::SetCallRecorder([&](const std::string& call) { calls.push_back(call); });
    IAxisPosMng* service = GetAxisPosMng();
    ASSERT_TRUE(service->Init(bound.Manager(), bound.Project(), 1));
    std::vector<AxisPointRec> out;
    service->GetAxisPos(L"3,5", out);
    QVIMDB::SetCallRecorder({});
    // Per-line and per-floor reads left out: the order of the collection's and the view's calls.
    std::string joined;
    // rfind with position 0 gives 0 only when the call starts with the prefix, so a call is kept
    // when it starts with none of the four. The "::" matters: "IQVIMAxisGrid::" does not match the
    // calls of IQVIMAxisGridCollection, which have to stay in.
    for (const std::string& c : calls)
        if (c.rfind("IQVIMAxisLine::", 0) && c.rfind("IQVIMFloor::", 0) && c.rfind("IQVIMFloorAxisLine::", 0) &&
            c.rfind("IQVIMAxisGrid::", 0))
            joined += c + "\n";
    // The grids are read before the floors, and the selection is reset before either. The floor
    // query selects by the identifier F3, not by the name "3,5", before it reads the grids again
    // and then the floor's bound lines; Finish and Close end the sequence in that order.
    EXPECT_EQ(joined,
              "CQVIMDBManager::GetBoundQVIMRWProjectObjectPtr()\n"
              "IQVIMRWProjectObject::GetSelectionView()\n"
              "IQVIMSelectionView::ResetSelection()\n"
              "IQVIMProjectObject::GetAxisGridCollection(1)\n"
              "IQVIMAxisGridCollection::GetGrids()\n"
              "IQVIMAxisGridCollection::Finish()\n"
              "IQVIMProjectObject::GetModelData(1)\n"
              "IQVIMModelData::GetFloorObject(1)\n"
              "IQVIMFloorSource::GetFloors()\n"
              "IQVIMSelectionView::SelectFloor(\"F3\")\n"
              "IQVIMAxisGridCollection::GetGrids()\n"
              "IQVIMAxisGridCollection::GetFloorAxisLines()\n"
              "IQVIMAxisGridCollection::Finish()\n"
              "IQVIMAxisGridCollection::Close()\n");
}
