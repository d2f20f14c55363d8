#pragma once

#include <memory>
#include <string>

#include "os/CString.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
}  // namespace QVIMEXPIMP::Interface

// What the preprocessing modules read of a bound model through the attribute and axis libraries,
// as UTF-8 text: floor by floor, each part's records, then what each part holds for the whole model.
namespace AttrAxisDump {

enum class Discipline { TJ, AZ, GJ, Revit };

// "tj", "az", "gj", "revit".
bool ParseDiscipline(const std::string& name, Discipline& out);
const char* NameOf(Discipline d);
// The model database's product of the discipline (QVIM::EQVIMPruductType).
int ProductOf(Discipline d);
// The attribute catalogue's discipline: 0 rebar, 1 civil works, 2 installation (-1 for Revit).
int CatalogueDisciplineOf(Discipline d);
// The axis service's mode: 0 rebar, 1 civil works, 2 installation, 3 Revit.
int AxisModeOf(Discipline d);

std::string Utf8(const CString& text);

// One part of the dump, over one bound model.
class DumpPart {
public:
    virtual ~DumpPart() = default;
    // Reads the model; false when the library refused it (the part then prints one line and nothing more).
    virtual bool Init(QVIMEXPIMP::Interface::CQVIMDBManager& manager,
                      QVIMEXPIMP::Interface::IQVIMProjectObject& project, Discipline discipline, std::string& out) = 0;
    // The records of one floor, by the floor's name ("3,5").
    virtual void Floor(const CString& floorName, std::string& out) = 0;
    // What the part holds for the whole model, after the floors.
    virtual void Tail(std::string& out) = 0;
};

// The attribute catalogue's keys and texts with the section categories per floor, or for Revit the
// template records and each floor's component records.
std::unique_ptr<DumpPart> MakeAttributePart(Discipline discipline);
// The axis locator's crossings per floor and its floor elevations.
std::unique_ptr<DumpPart> MakeAxisPart();

std::string Dump(QVIMEXPIMP::Interface::CQVIMDBManager& manager, QVIMEXPIMP::Interface::IQVIMProjectObject& project,
                 Discipline discipline);

}  // namespace AttrAxisDump
