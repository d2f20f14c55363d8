/*
 * Supplies the axis half of the dump from the library's axis service. Init binds the service to
 * the model in the discipline's mode, Floor prints the crossings of one floor, and Tail prints the
 * elevations of all floors together. Floor and Tail use the service pointer unchecked, so they may
 * run only after Init returned true.
 */
#include <map>
#include <vector>

#include "AttrAxisDump.h"
#include "AxisLocator/AxisPosMng.h"

namespace AttrAxisDump {

namespace {

class AxisPart : public DumpPart {
public:
    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager& manager, QVIMEXPIMP::Interface::IQVIMProjectObject& project,
              Discipline discipline, std::string& out) override
    {
        service_ = GetAxisPosMng();
        if (service_->Init(&manager, &project, AxisModeOf(discipline))) return true;
        out += "axes: not read\n";
        return false;
    }

    void Floor(const CString& floorName, std::string& out) override
    {
        std::vector<AxisPosMng_Extract::AxisPointRec> points;
        service_->GetAxisPos(floorName, points);
        out += "  crossings " + std::to_string(points.size()) + "\n";
        for (const AxisPosMng_Extract::AxisPointRec& p : points)
            out += "    " + Utf8(p.label) + " | " + Utf8(p.axis1) + " | " + Utf8(p.axis2) + " | " + Utf8(p.x) + " | " +
                   Utf8(p.y) + " | " + Utf8(p.elevation) + "\n";
    }

    void Tail(std::string& out) override
    {
        // Printed in the map's key order, which need not be the model's floor order used for the
        // crossings.
        std::map<CString, CString> elevations;
        service_->GetFloorElevations(elevations);
        out += "floor elevations " + std::to_string(elevations.size()) + "\n";
        for (const auto& [floor, elevation] : elevations) out += "  " + Utf8(floor) + " = " + Utf8(elevation) + "\n";
    }

private:
    AxisPosMng_Extract::IAxisPosMng* service_ = nullptr;  // owned by the library
};

}  // namespace

std::unique_ptr<DumpPart> MakeAxisPart() { return std::make_unique<AxisPart>(); }

}  // namespace AttrAxisDump
