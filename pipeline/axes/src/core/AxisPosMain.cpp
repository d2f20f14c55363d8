/*
 * Lists the crossings of a model's axes on a floor as text records. Init comes first: it crosses
 * the grid axes among themselves and reads the floors. GetAxisPos then puts a floor's axes behind
 * a copy of the model axes, crosses only the new pairs and has Crossings write the records. The
 * model axes and their exact forms are shared by index between these calls, so their order must
 * not change.
 */
#include "AxisPosMain.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <set>

#include "FloorValues.h"
#include "QVIMDB/QVIMDBManager.h"
#include "os/NumberFormat.h"
#include "os/Utf16Order.h"

namespace AxisLocator {

namespace QI = QVIMEXPIMP::Interface;

namespace {

// An empty label is blank too; a tab is not.
bool BlankLabel(const CString& label) { return label.find_first_not_of(L' ') == CString::npos; }

// The labels are left out, so two label pairs that meet at one place count as the same record.
std::array<CString, 4> Place(const AxisPointRec& r) { return {r.floor, r.x, r.y, r.elevation}; }

}  // namespace

// A label that holds a slash itself is bracketed to keep the two parts apart: "1/A" and "B" give
// "(1/A)/B".
CString PointLabel(const CString& first, const CString& second)
{
    auto part = [](const CString& label) { return label.Find(L'/') >= 0 ? CString(L"(" + label + L")") : label; };
    return part(first) + L"/" + part(second);
}

CAxisPosMain::CAxisPosMain() : lineMng_(std::make_shared<CAxisLineMng>()) {}

CAxisPosMain::~CAxisPosMain() = default;

void CAxisPosMain::Reset()
{
    mode_ = 4;
    model_ = nullptr;
    axisCollection_ = nullptr;
    floorView_ = nullptr;
    floors_.clear();
    floorElevations_.clear();
    defaultPoints_.clear();
    modelAxes_.clear();
    // The forms are found by index alone, so any left from an earlier model would stand in for the
    // new model's axes.
    modelForms_.KeepFirst(0);
}

bool CAxisPosMain::Init(QI::CQVIMDBManager* db, QI::IQVIMProjectObject* model, int mode)
{
    // Resetting before the null check means a failed Init leaves nothing of the previous model
    // behind.
    Reset();
    if (!db || !model) return false;
    model_ = model;
    mode_ = mode;
    QI::IQVIMRWProjectObject* project = db->GetBoundQVIMRWProjectObjectPtr();
    floorView_ = project ? project->GetSelectionView() : nullptr;
    if (floorView_) {
        floorView_->ResetSelection();
        axisCollection_ = model_->GetAxisGridCollection(1);
        if (axisCollection_) {
            modelAxes_.clear();
            std::vector<AxisLineRef> lines;
            CollectGridLines(lines);
            lineMng_->BuildAxes(lines, modelAxes_);
            // Every floor's axes cross the model's: their crossings among themselves are made once.
            IntersectAll(modelAxes_, 0, &modelForms_);
            // Floor and elevation stay empty here; GetAxisPos fills them into its copies for a
            // floor without lines.
            Crossings(modelAxes_, CString(), CString(), defaultPoints_);
            axisCollection_->Finish();
        }
    }
    ReadFloors();
    return true;
}

void CAxisPosMain::CollectGridLines(std::vector<AxisLineRef>& lines) const
{
    // Grids by name and lines by label in UTF-16 unit order, as the design's maps hand them out: the
    // order of the axes decides which pair labels a crossing and the order of the records.
    auto grids = axisCollection_->GetGrids();
    for (const auto& g : os::text::InUtf16Order(grids)) {
        if (!g->second) continue;
        auto labelled = g->second->GetLines();
        for (const auto& l : os::text::InUtf16Order(labelled)) {
            QVIM::GeometryPrimitiveResource::CQVIMCurve* curve = l->second ? l->second->GetCurve() : nullptr;
            if (!BlankLabel(l->first) && curve) lines.push_back({CString(l->first), curve});
        }
    }
}

void CAxisPosMain::ReadFloors()
{
    QI::IQVIMModelData* data = model_->GetModelData(1);
    QI::IQVIMFloorSource* source = data ? data->GetFloorObject(1) : nullptr;
    if (!source) return;
    for (QI::IQVIMFloor* floor : source->GetFloors()) {
        if (!floor) continue;
        const QI::QVIMValue height = floor->GetHeight();
        const QI::QVIMValue elevation = mode_ == 0 ? floor->GetElevation2() : floor->GetElevation1();
        FloorElevRec rec{CString(floor->GetId()), CString(floor->GetCode()),
                         ConvertValue(elevation.text, elevation.unit)};
        AddFloorElevations(rec.name, rec.elevation, ConvertValue(height.text, height.unit), floorElevations_);
        floors_.push_back(std::move(rec));
    }
}

void CAxisPosMain::GetAxisPos(const CString& floorName, std::vector<AxisPointRec>& out)
{
    // Without a floor view or axes read there is nothing to select or to cross.
    if (!floorView_ || !axisCollection_) return;
    // Searched from the back: of several floors with one name, the last read is used.
    auto found =
        std::find_if(floors_.rbegin(), floors_.rend(), [&](const FloorElevRec& f) { return f.name == floorName; });
    if (found == floors_.rend()) return;
    const FloorElevRec& floor = *found;
    if (!floorView_->SelectFloor(floor.id)) return;

    std::vector<AxisLineRef> lines;
    CollectGridLines(lines);
    for (QI::IQVIMFloorAxisLine* line : axisCollection_->GetFloorAxisLines()) {
        if (!line || line->GetFloorId() != floor.id) continue;
        if (QVIM::GeometryPrimitiveResource::CQVIMCurve* curve = line->GetCurve())
            lines.push_back({CString(line->GetLabel()), curve});
    }
    if (lines.empty()) {
        for (AxisPointRec point : defaultPoints_) {
            point.floor = floorName;
            point.elevation = floor.elevation;
            out.push_back(std::move(point));
        }
    } else {
        std::vector<CAxisObj> floorAxes;
        lineMng_->BuildAxes(lines, floorAxes);
        lineMng_->axes.reserve(modelAxes_.size() + floorAxes.size());
        lineMng_->axes = modelAxes_;
        // The model axes come first, with the crossings they already hold, so their indexes match
        // the kept forms. With 10 model axes and 3 floor axes, 33 pairs are crossed instead of all
        // 78.
        lineMng_->axes.insert(lineMng_->axes.end(), std::make_move_iterator(floorAxes.begin()),
                              std::make_move_iterator(floorAxes.end()));
        // Only the pairs that reach the floor's axes are new; the model axes' exact forms are kept.
        IntersectAll(lineMng_->axes, modelAxes_.size(), &modelForms_);
        // Without this the next floor's axes, which start at the same index, would be given this
        // floor's forms.
        modelForms_.KeepFirst(modelAxes_.size());
        Crossings(lineMng_->axes, floorName, floor.elevation, out);
        lineMng_->axes.clear();
    }
    axisCollection_->Finish();
    axisCollection_->Close();
}

// Each distinct float is formatted once and found again by its bits, so 0 and -0 have separate
// entries. The result refers into the cache, which Reset leaves alone.
const CString& CAxisPosMain::Coordinate(float v)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof v, "a float of 32 bits");
    std::memcpy(&bits, &v, sizeof v);
    auto found = coordinates_.find(bits);
    if (found == coordinates_.end())
        found = coordinates_.emplace(bits, CString(os::FormatNumber("%.3f", static_cast<double>(v)))).first;
    return found->second;
}

void CAxisPosMain::Crossings(const std::vector<CAxisObj>& axes, const CString& floor, const CString& elevation,
                             std::vector<AxisPointRec>& out)
{
    // Places (floor, X, Y, elevation) the output already holds.
    std::set<std::array<CString, 4>> places;
    // Places are compared as formatted text: X values of 1.0001 and 1.0004 both read 1.000 and can
    // fall together. The first record at a place wins, including those the caller passed in.
    for (const AxisPointRec& r : out) places.insert(Place(r));
    for (const CAxisObj& axis : axes) {
        const CString first = LabelFromAnsi(axis.label);
        for (const auto& [other, point] : axis.crossings) {
            const CString second = LabelFromAnsi(other);
            AxisPointRec rec{
                floor, first, second, PointLabel(first, second), Coordinate(point.x), Coordinate(point.y), elevation};
            if (places.insert(Place(rec)).second) out.push_back(std::move(rec));
        }
    }
}

// Replaces the caller's map with what the last Init read, which is nothing if that Init failed.
void CAxisPosMain::GetFloorElevations(std::map<CString, CString>& out)
{
    if (&out == &floorElevations_) return;
    out = floorElevations_;
}

}  // namespace AxisLocator
