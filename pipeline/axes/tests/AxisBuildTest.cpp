/*
 * Runs CAxisLineMng::BuildAxes over hand-made curves and checks which of them become axes, in what
 * order and with which points and labels. BuildCurves owns the curves and hands the builder plain
 * pointers to them, so the struct must live until Build returns. Expected floats are compared
 * exactly, since the builder's narrowing to single precision is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AxisObj.h"

using namespace AxisLocator;
using namespace QVIM::GeometryPrimitiveResource;

namespace {

// Curves owned by the test; the axis lines point at them as the model's do.
struct BuildCurves {
    // Held by unique_ptr, so growth of the vector moves the owners but not the curves, and the
    // pointers in lines stay valid.
    std::vector<std::unique_ptr<CQVIMCurve>> curves;
    std::vector<AxisLineRef> lines;

    void Add(const wchar_t* label, CQVIMCurve* curve)
    {
        curves.emplace_back(curve);
        lines.push_back({label, curve});
    }
    std::vector<CAxisObj> Build()
    {
        CAxisLineMng mng;
        std::vector<CAxisObj> out{CAxisObj()};  // replaced, not appended to
        mng.BuildAxes(lines, out);
        // The result goes to the output vector alone; the manager's own list must stay untouched.
        EXPECT_TRUE(mng.axes.empty());
        return out;
    }
};

CQVIMPosition P(double x, double y, double z = 0) { return {x, y, z}; }

// Claims to be a line segment without being one.
class WrongClassCurve : public CQVIMCurve {
public:
    // The type code promises a segment while the object is none, so a builder that cast by the
    // code alone would read members that do not exist.
    int GetType() const override { return kCurveLineSegment; }
};

}  // namespace

TEST(AxisBuildTest, PolylinesMakeAnAxisOnlyWithTwoPoints)
{
    BuildCurves b;
    b.Add(L"one", new CQVIMPolyline({P(0, 0)}));
    // The three points lie on one straight line and still make no axis: the point count decides,
    // not the shape.
    b.Add(L"three", new CQVIMPolyline({P(0, 0), P(1, 1), P(2, 2)}));
    b.Add(L"two", new CQVIMPolyline({P(0, 0), P(100, 50)}));
    const std::vector<CAxisObj> axes = b.Build();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].label, "two");
    EXPECT_EQ(axes[0].kind, AXIS_LINE);
    EXPECT_EQ(axes[0].points[1].x, 100.0f);
    EXPECT_EQ(axes[0].points[1].y, 50.0f);
}

TEST(AxisBuildTest, RepeatedGeometryIsDroppedInOrderAndWithZ)
{
    BuildCurves b;
    b.Add(L"A", new CQVIMLineSegment(P(0, 0), P(10, 0)));
    b.Add(L"B", new CQVIMLineSegment(P(0, 0), P(10, 0)));        // same: dropped
    b.Add(L"C", new CQVIMLineSegment(P(10, 0), P(0, 0)));        // reversed: kept
    b.Add(L"D", new CQVIMLineSegment(P(0, 0, 3), P(10, 0, 3)));  // differs in Z: kept
    b.Add(L"E", new CQVIMPolyline({P(0, 0), P(10, 0)}));         // same points in another class: dropped
    const std::vector<CAxisObj> axes = b.Build();
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0].label, "A");
    EXPECT_EQ(axes[1].label, "C");
    EXPECT_EQ(axes[2].label, "D");
    // A and D agree in X at both ends, so it is the curves' Z that kept D from being dropped as a
    // repeat of A.
    EXPECT_EQ(axes[2].points[0].x, axes[0].points[0].x);
    EXPECT_EQ(axes[2].points[1].x, axes[0].points[1].x);
}

TEST(AxisBuildTest, KindsKeepTheirPointsInStoredOrder)
{
    BuildCurves b;
    b.Add(L"arc", new CQVIMArc(P(1, 2), P(3, 4), P(5, 6)));
    // Given here as start, mid, end, centre; the axis must hold start, end, mid, that is (10,0),
    // (30,0), (20,10), and the centre (20,0) appears nowhere.
    b.Add(L"bound", new CQVIMBoundArc(P(10, 0), P(20, 10), P(30, 0), P(20, 0)));
    b.Add(L"circle", new CQVIMCircle(P(0, 0), P(4, 4), P(0, 0), P(4, 0)));
    b.Add(L"plain", new CQVIMLineSegment(P(7, 8), P(9, 10)));
    const std::vector<CAxisObj> axes = b.Build();
    ASSERT_EQ(axes.size(), 4u);
    struct Expect {
        int kind;
        bool thirdIsCentre;
        float pts[6];
    } const expected[] = {
        {AXIS_ARC, true, {1, 2, 3, 4, 5, 6}},       // start, end, centre
        {AXIS_ARC, false, {10, 0, 30, 0, 20, 10}},  // start, end, mid point
        {AXIS_CIRCLE, true, {0, 0, 0, 0, 4, 0}},    // start, end, centre
        {AXIS_LINE, false, {7, 8, 9, 10, 0, 0}},    // a third point unused
    };
    for (size_t i = 0; i < axes.size(); ++i) {
        SCOPED_TRACE(axes[i].label);
        EXPECT_EQ(axes[i].kind, expected[i].kind);
        EXPECT_EQ(axes[i].thirdIsCentre, expected[i].thirdIsCentre);
        // Three points are checked for the line too, whose third one must read as zero.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(axes[i].points[k].x, expected[i].pts[2 * k]);
            EXPECT_EQ(axes[i].points[k].y, expected[i].pts[2 * k + 1]);
        }
        EXPECT_EQ(axes[i].label2, axes[i].label);
        EXPECT_TRUE(axes[i].note.empty());
        EXPECT_TRUE(axes[i].crossings.empty());
    }
}

TEST(AxisBuildTest, CurvesThatMakeNoAxisAreSkipped)
{
    BuildCurves b;
    // Pushed straight into lines because there is no curve to own.
    b.lines.push_back({L"null", nullptr});
    b.Add(L"wrong class", new WrongClassCurve());
    b.Add(L"ok", new CQVIMLineSegment(P(0, 0), P(1, 0)));
    const std::vector<CAxisObj> axes = b.Build();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].label, "ok");
}

TEST(AxisBuildTest, PointsAreSinglePrecisionAndLabelsGbk)
{
    BuildCurves b;
    b.Add(L"轴A\u00e9", new CQVIMLineSegment(P(1234567.9, -0.1), P(2, 3)));
    const std::vector<CAxisObj> axes = b.Build();
    ASSERT_EQ(axes.size(), 1u);
    // Floats near 1234567 are 0.125 apart, so 1234567.9 rounds to 1234567.875.
    EXPECT_EQ(axes[0].points[0].x, 1234567.875f);
    EXPECT_EQ(static_cast<double>(axes[0].points[0].x), 1234567.875);
    EXPECT_EQ(axes[0].points[0].y, -0.1f);
    EXPECT_EQ(axes[0].label, std::string("\xD6\xE1"
                                         "A"
                                         "\xA8\xA6"));  // é is in GBK
    // A character GBK lacks comes back as '?'.
    EXPECT_EQ(LabelFromAnsi(LabelToAnsi(L"B\U0001F600")), CString(L"B?"));
    EXPECT_EQ(LabelFromAnsi(axes[0].label), CString(L"轴A\u00e9"));
}
