#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AxisIntersect.h"
#include "AxisLocator/AxisPosMng.h"
#include "AxisObj.h"

namespace QVIMEXPIMP::Interface {
class IQVIMAxisGridCollection;
class IQVIMSelectionView;
}  // namespace QVIMEXPIMP::Interface

namespace AxisLocator {

using AxisPosMng_Extract::AxisPointRec;

// One floor record of the model: identifier, name (may list several floors, "3,5") and the
// converted elevation.
struct FloorElevRec {
    CString id, name, elevation;
};

class CAxisPosMain : public AxisPosMng_Extract::IAxisPosMng {
public:
    CAxisPosMain();
    ~CAxisPosMain() override;

    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* db, QVIMEXPIMP::Interface::IQVIMProjectObject* model,
              int mode) override;
    void GetAxisPos(const CString& floorName, std::vector<AxisPointRec>& out) override;
    void GetFloorElevations(std::map<CString, CString>& out) override;
    void Reset() override;

    int Mode() const { return mode_; }

private:
    void CollectGridLines(std::vector<AxisLineRef>& lines) const;
    void ReadFloors();
    // The crossings the (crossed) `axes` hold, for one floor, appended to `out` unless already there.
    void Crossings(const std::vector<CAxisObj>& axes, const CString& floor, const CString& elevation,
                   std::vector<AxisPointRec>& out);
    // A coordinate as the records write it ("%.3f"), formatted once per value.
    const CString& Coordinate(float v);

    int mode_ = 4;
    QVIMEXPIMP::Interface::IQVIMProjectObject* model_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMAxisGridCollection* axisCollection_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMSelectionView* floorView_ = nullptr;
    std::shared_ptr<CAxisLineMng> lineMng_;
    std::vector<FloorElevRec> floors_;
    std::vector<AxisPointRec> defaultPoints_;
    std::vector<CAxisObj> modelAxes_;  // with their crossings among themselves, made once at Init
    ExactForms modelForms_;            // the model axes' exact forms, made once for every floor
    std::unordered_map<std::uint32_t, CString> coordinates_;  // by the float's bits
    std::map<CString, CString> floorElevations_;
};

// The point label of two axes: "A/1", a label holding "/" in parentheses ("(1/A)/3").
CString PointLabel(const CString& first, const CString& second);

}  // namespace AxisLocator
