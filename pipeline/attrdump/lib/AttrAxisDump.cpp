/*
 * Builds the text dump of one bound model by taking an attribute part and an axis part through the
 * same steps: Init, one Floor call per floor, then Tail. The parts append to one shared string, so
 * the order of calls is the order of the output. A table turns a discipline into the numbers that
 * the database, the catalogue and the axis service know it by.
 */
#include "AttrAxisDump.h"

#include <vector>

#include "QVIMDB/QVIMDBManager.h"
#include "os/TextCodec.h"

namespace AttrAxisDump {

namespace QI = QVIMEXPIMP::Interface;

namespace {

struct DisciplineInfo {
    Discipline discipline;
    const char* name;
    int product;    // QVIM::EQVIMPruductType
    int catalogue;  // the attribute catalogue's discipline (Revit has a catalogue of its own)
    int axisMode;   // the axis service's mode of the discipline's preprocessing module
};

// The three numberings agree for tj (1), az (2) and gj (0) but split for Revit: 3, -1 and 3.
constexpr DisciplineInfo kDisciplines[] = {{Discipline::TJ, "tj", 1, 1, 1},
                                           {Discipline::AZ, "az", 2, 2, 2},
                                           {Discipline::GJ, "gj", 0, 0, 0},
                                           {Discipline::Revit, "revit", 3, -1, 3}};

const DisciplineInfo& Info(Discipline d)
{
    for (const DisciplineInfo& info : kDisciplines)
        if (info.discipline == d) return info;
    return kDisciplines[0];
}

}  // namespace

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

// The match is exact, so "TJ" is refused; on false, out keeps its old value.
bool ParseDiscipline(const std::string& name, Discipline& out)
{
    for (const DisciplineInfo& info : kDisciplines) {
        if (name == info.name) {
            out = info.discipline;
            return true;
        }
    }
    return false;
}

const char* NameOf(Discipline d) { return Info(d).name; }

int ProductOf(Discipline d) { return Info(d).product; }

int CatalogueDisciplineOf(Discipline d) { return Info(d).catalogue; }

int AxisModeOf(Discipline d) { return Info(d).axisMode; }

std::string Dump(QI::CQVIMDBManager& manager, QI::IQVIMProjectObject& project, Discipline discipline)
{
    std::string out = std::string("discipline ") + NameOf(discipline) + "\n";
    std::vector<std::unique_ptr<DumpPart>> parts;
    parts.push_back(MakeAttributePart(discipline));
    parts.push_back(MakeAxisPart());
    // Borrowed pointers into parts. A part that fails Init has already written its line and is
    // left out here, while the other part still runs.
    std::vector<DumpPart*> ready;
    for (const auto& part : parts)
        if (part->Init(manager, project, discipline, out)) ready.push_back(part.get());

    // Floors in the model's order, by the name the libraries key them with.
    QI::IQVIMModelData* data = project.GetModelData(1);
    QI::IQVIMFloorSource* floors = data ? data->GetFloorObject(1) : nullptr;
    // Without model data or a floor source this stays empty, and the dump goes straight to the
    // tails.
    std::vector<CString> names;
    if (floors)
        for (QI::IQVIMFloor* floor : floors->GetFloors())
            if (floor) names.push_back(CString(floor->GetCode()));
    for (const CString& name : names) {
        out += "floor " + Utf8(name) + "\n";
        for (DumpPart* part : ready) part->Floor(name, out);
    }
    for (DumpPart* part : ready) part->Tail(out);
    return out;
}

}  // namespace AttrAxisDump
