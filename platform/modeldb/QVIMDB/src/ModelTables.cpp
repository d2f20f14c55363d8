#include "BoundModel.h"
#include "ModelLog.h"

// Axes and curves, floors, library settings, rebar lists and installation results.
namespace QVIMEXPIMP::Interface {

using namespace QVIM::GeometryPrimitiveResource;

std::unique_ptr<CQVIMCurve> CBoundModel::LoadCurve(long long curveId)
{
    Stmt stmt(db_, "select type_code, x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4 from curve where id = ?");
    stmt.Bind(1, curveId);
    if (!stmt.Step()) return nullptr;
    auto point = [&stmt](int n) {
        const int at = 1 + 3 * (n - 1);
        return CQVIMPosition(stmt.Double(at), stmt.Double(at + 1), stmt.Double(at + 2));
    };
    switch (stmt.Int(0)) {
    case kCurveLineSegment: return std::make_unique<CQVIMLineSegment>(point(1), point(2));
    case kCurveArc: return std::make_unique<CQVIMArc>(point(1), point(2), point(3));
    case kCurveBoundArc: return std::make_unique<CQVIMBoundArc>(point(1), point(2), point(3), point(4));
    case kCurveCircle: return std::make_unique<CQVIMCircle>(point(1), point(2), point(3), point(4));
    case kCurvePolyline: {
        std::vector<CQVIMPosition> points;
        Stmt pts(db_, "select x, y, z from curve_point where curve_id = ? order by seq");
        pts.Bind(1, curveId);
        while (pts.Step()) points.emplace_back(pts.Double(0), pts.Double(1), pts.Double(2));
        return std::make_unique<CQVIMPolyline>(std::move(points));
    }
    default: return nullptr;
    }
}

std::wstring CAxisLine::GetFloorId()
{
    Trace("IQVIMFloorAxisLine::GetFloorId");
    return floorId_;
}

std::wstring CAxisLine::GetLabel()
{
    Trace("IQVIMAxisLine::GetLabel");
    return label_;
}

CQVIMCurve* CAxisLine::GetCurve()
{
    Trace("IQVIMAxisLine::GetCurve");
    return curve_.get();
}

std::wstring CAxisGrid::GetName()
{
    Trace("IQVIMAxisGrid::GetName");
    return name_;
}

std::map<std::wstring, IQVIMAxisLine*> CAxisGrid::GetLines()
{
    Trace("IQVIMAxisGrid::GetLines");
    if (!loaded_) {
        loaded_ = true;
        Stmt stmt(model_.Db(), "select label, curve_id from axis_line where grid_id = ? order by seq");
        stmt.Bind(1, id_);
        while (stmt.Step())
            lines_.push_back(std::make_unique<CAxisLine>(L"", stmt.Text(0), model_.LoadCurve(stmt.Int(1))));
    }
    std::map<std::wstring, IQVIMAxisLine*> lines;
    for (auto& line : lines_) lines.emplace(line->GetLabel(), static_cast<IQVIMAxisLine*>(line.get()));
    return lines;
}

std::map<std::wstring, IQVIMAxisGrid*> CAxisGridCollection::GetGrids()
{
    Trace("IQVIMAxisGridCollection::GetGrids");
    // With a floor selected only that floor's grids, else only the model-wide ones, so the
    // model-wide grids never come twice.
    Stmt stmt(model_.Db(),
              "select id, name from axis_grid where (?1 = '' and floor_id is null) or floor_id = ?1 "
              "order by seq");
    stmt.Bind(1, model_.SelectedFloor());
    std::map<std::wstring, IQVIMAxisGrid*> grids;
    while (stmt.Step()) {
        auto& slot = grids_[stmt.Int(0)];
        if (!slot) slot = std::make_unique<CAxisGrid>(model_, stmt.Int(0), stmt.Text(1));
        grids.emplace(stmt.Text(1), slot.get());
    }
    return grids;
}

std::vector<IQVIMFloorAxisLine*> CAxisGridCollection::GetFloorAxisLines()
{
    Trace("IQVIMAxisGridCollection::GetFloorAxisLines");
    if (!floorLinesLoaded_) {
        floorLinesLoaded_ = true;
        Stmt stmt(model_.Db(), "select floor_id, label, curve_id from floor_axis_line order by seq");
        while (stmt.Step())
            floorLines_.push_back(
                std::make_unique<CAxisLine>(stmt.Text(0), stmt.Text(1), model_.LoadCurve(stmt.Int(2))));
    }
    std::vector<IQVIMFloorAxisLine*> lines;
    for (auto& line : floorLines_) lines.push_back(line.get());
    return lines;
}

void CAxisGridCollection::Finish() { Trace("IQVIMAxisGridCollection::Finish"); }
void CAxisGridCollection::Close() { Trace("IQVIMAxisGridCollection::Close"); }

std::wstring CFloor::GetId()
{
    Trace("IQVIMFloor::GetId");
    return row_.id;
}

std::wstring CFloor::GetCode()
{
    Trace("IQVIMFloor::GetCode");
    return row_.code;
}

std::wstring CFloor::GetName()
{
    Trace("IQVIMFloor::GetName");
    return row_.name;
}

QVIMValue CFloor::GetHeight() { return Trace("IQVIMFloor::GetHeight"), row_.height; }
QVIMValue CFloor::GetElevation1() { return Trace("IQVIMFloor::GetElevation1"), row_.elev1; }
QVIMValue CFloor::GetElevation2() { return Trace("IQVIMFloor::GetElevation2"), row_.elev2; }
QVIMValue CFloor::GetTopElevation() { return Trace("IQVIMFloor::GetTopElevation"), row_.top; }
QVIMValue CFloor::GetArea() { return Trace("IQVIMFloor::GetArea"), row_.area; }
QVIMValue CFloor::GetCount() { return Trace("IQVIMFloor::GetCount"), row_.count; }

std::vector<IQVIMFloor*> CFloorSource::GetFloors()
{
    Trace("IQVIMFloorSource::GetFloors");
    if (!loaded_) {
        loaded_ = true;
        Stmt stmt(model_.Db(),
                  "select id, code, name, count, height, height_unit, elev1, elev1_unit, elev2, "
                  "elev2_unit, top, top_unit, area, area_unit from floor order by seq");
        auto value = [&stmt](int at, int unit) { return QVIMValue{stmt.Text(at), unit}; };
        while (stmt.Step()) {
            FloorRow row{stmt.Text(0),
                         stmt.Text(1),
                         stmt.Text(2),
                         value(3, 0),
                         value(4, static_cast<int>(stmt.Int(5))),
                         value(6, static_cast<int>(stmt.Int(7))),
                         value(8, static_cast<int>(stmt.Int(9))),
                         value(10, static_cast<int>(stmt.Int(11))),
                         value(12, static_cast<int>(stmt.Int(13)))};
            floors_.push_back(std::make_unique<CFloor>(std::move(row)));
        }
    }
    std::vector<IQVIMFloor*> floors;
    for (auto& floor : floors_) floors.push_back(floor.get());
    return floors;
}

namespace {

constexpr const char* kLibSettingSql =
    "select mode, bill_guid, bill_name, bill_text3, bill_fallback, quota_guid, quota_name, quota_text3, "
    "quota_number, quota_fallback from lib_setting where ?1 < 0 or mode = ?1 order by rowid limit 1";

}  // namespace

int CLibSetting::GetMode()
{
    Trace("IQVIMLibSetting::GetMode");
    Stmt stmt(model_.Db(), kLibSettingSql);
    stmt.Bind(1, -1LL);
    return stmt.Step() ? static_cast<int>(stmt.Int(0)) : 0;
}

bool CLibSetting::GetBillLibInfo(std::wstring& guid, std::wstring& name, std::wstring& text3)
{
    Trace("IQVIMLibSetting::GetBillLibInfo");
    Stmt stmt(model_.Db(), kLibSettingSql);
    stmt.Bind(1, -1LL);
    if (!stmt.Step()) return false;
    guid = stmt.Text(1);
    name = stmt.Text(2);
    text3 = stmt.Text(3);
    return true;
}

bool CLibSetting::GetQuotaLibInfo(int mode, std::wstring& guid, std::wstring& name, std::wstring& text3,
                                  std::wstring& number)
{
    Trace("IQVIMLibSetting::GetQuotaLibInfo", mode);
    Stmt stmt(model_.Db(), kLibSettingSql);
    stmt.Bind(1, static_cast<long long>(mode));
    if (!stmt.Step()) return false;
    guid = stmt.Text(5);
    name = stmt.Text(6);
    text3 = stmt.Text(7);
    number = stmt.Text(8);
    return true;
}

std::wstring CLibSetting::GetBillLibFallback()
{
    Trace("IQVIMLibSetting::GetBillLibFallback");
    Stmt stmt(model_.Db(), kLibSettingSql);
    stmt.Bind(1, -1LL);
    return stmt.Step() ? stmt.Text(4) : std::wstring();
}

std::wstring CLibSetting::GetQuotaLibFallback(int mode)
{
    Trace("IQVIMLibSetting::GetQuotaLibFallback", mode);
    Stmt stmt(model_.Db(), kLibSettingSql);
    stmt.Bind(1, static_cast<long long>(mode));
    return stmt.Step() ? stmt.Text(9) : std::wstring();
}

IQVIMFloorSource* CModelData::GetFloorObject(int load)
{
    Trace("IQVIMModelData::GetFloorObject", load);
    return model_.GetFloorSourceUntraced();
}

int CModelData::GetCheckState(int load)
{
    Trace("IQVIMModelData::GetCheckState", load);
    return model_.HasFault("check_state") ? 0 : 1;
}

IQVIMLibSetting* CModelData::GetLibSetting(int load)
{
    Trace("IQVIMModelData::GetLibSetting", load);
    return model_.HasFault("no_lib_setting") ? nullptr : &libSetting_;
}

int CList::GetCount()
{
    Trace("IQVIMList::GetCount");
    if (count_ < 0) {
        Stmt stmt(model_.Db(), ("select count(*) from " + table_).c_str());
        count_ = stmt.Step() ? static_cast<int>(stmt.Int(0)) : 0;
    }
    return count_;
}

IQVIMListItem* CList::GetItem(int index)
{
    Trace("IQVIMList::GetItem", index);
    if (index < 0 || index >= GetCount()) return nullptr;
    // Walking in order steps one cursor; any other index seeks by seq.
    if (!cursor_ || index != cursorAt_ + 1) {
        cursor_ =
            std::make_unique<Stmt>(model_.Db(), ("select * from " + table_ + " where seq >= ? order by seq").c_str());
        cursor_->Bind(1, static_cast<long long>(index));
    }
    if (!cursor_->Step() || cursor_->Int(0) != index) {
        cursor_.reset();
        cursorAt_ = -1;
        return nullptr;
    }
    cursorAt_ = index;
    return this;
}

int CList::GetFieldCount() { return static_cast<int>(fields_.size()); }

IQVIMListItem::FieldType CList::GetFieldType(int field) { return HasField(field) ? fields_[field - 1] : FIELD_NONE; }

int CList::GetInt(int field) { return cursor_ && HasField(field) ? static_cast<int>(cursor_->Int(field)) : 0; }

double CList::GetDouble(int field) { return cursor_ && HasField(field) ? cursor_->Double(field) : 0.0; }

std::wstring CList::GetText(int field) { return cursor_ && HasField(field) ? cursor_->Text(field) : std::wstring(); }

namespace {

using F = IQVIMListItem::FieldType;
constexpr F I = IQVIMListItem::FIELD_INT;
constexpr F D = IQVIMListItem::FIELD_DOUBLE;
constexpr F T = IQVIMListItem::FIELD_TEXT;

}  // namespace

CRebarModel::CRebarModel(CBoundModel& model)
    : folders_(model, "gj_folder", {I, I, I, T, T, T, T, T, T}),
      components_(model, "gj_component", {I, I, I, T, T, T, T, I, T, T, T, T, T}),
      same_(model, "gj_same", {I, I, T, T}), rebars_(model, "gj_rebar", {I, D, I, I, I, I, T, T, T, D, D, D, I, I, I,
                                                                         I, T, T, T, T, T, T, T, T, T, T, T, T, I, T})
{}

IQVIMList* CRebarModel::GetFolders() { return Trace("IQVIMRebarModel::GetFolders"), &folders_; }
IQVIMList* CRebarModel::GetComponents() { return Trace("IQVIMRebarModel::GetComponents"), &components_; }
IQVIMList* CRebarModel::GetSameComponents() { return Trace("IQVIMRebarModel::GetSameComponents"), &same_; }
IQVIMList* CRebarModel::GetRebars() { return Trace("IQVIMRebarModel::GetRebars"), &rebars_; }

int CResultRows::GetCount()
{
    Trace("IQVIMResultRows::GetCount");
    if (count_ < 0) {
        Stmt stmt(model_.Db(), "select count(*) from az_row where kind = ?");
        stmt.Bind(1, static_cast<long long>(kind_));
        count_ = stmt.Step() ? static_cast<int>(stmt.Int(0)) : 0;
    }
    return count_;
}

IQVIMResultRow* CResultRows::GetRow(int index)
{
    Trace("IQVIMResultRows::GetRow", index);
    // Walking in order steps one cursor over the kind's rows; any other index seeks by seq (as CList).
    if (!row_ || index != rowAt_ + 1) {
        row_ = std::make_unique<Stmt>(model_.Db(),
                                      "select ival, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, "
                                      "t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24, t25, "
                                      "t26, seq from az_row where kind = ? and seq >= ? order by seq");
        row_->Bind(1, static_cast<long long>(kind_)).Bind(2, static_cast<long long>(index));
    }
    if (!row_->Step() || row_->Int(27) != index) {
        row_.reset();
        rowAt_ = -1;
        return nullptr;
    }
    rowAt_ = index;
    return this;
}

std::wstring CResultRows::GetText(int column)
{
    return row_ && column >= 1 && column <= 26 ? row_->Text(column) : std::wstring();
}

int CResultRows::GetInt() { return row_ ? static_cast<int>(row_->Int(0)) : 0; }

std::map<std::wstring, std::wstring> CResults::GetFloorList()
{
    Trace("IQVIMResults::GetFloorList");
    std::map<std::wstring, std::wstring> floors;
    Stmt stmt(model_.Db(), "select floor_text, floor_code from result_floor order by seq");
    while (stmt.Step()) floors.emplace(stmt.Text(0), stmt.Text(1));
    return floors;
}

IQVIMResultRows* CResults::GetRows(int kind)
{
    Trace("IQVIMResults::GetRows", kind);
    if (kind < QVIM_RESULT || kind > QVIM_RESULT_PIPELINK) return nullptr;
    auto& slot = rows_[kind];
    if (!slot) slot = std::make_unique<CResultRows>(model_, kind);
    return slot.get();
}

IQVIMResults* CResults::GetResults(int load)
{
    Trace("IQVIMResultContainer::GetResults", load);
    return this;
}

}  // namespace QVIMEXPIMP::Interface
