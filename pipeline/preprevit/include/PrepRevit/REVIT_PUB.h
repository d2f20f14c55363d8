#pragma once

// The public data "input.pubdata" of a model exported from Revit: the one file the preprocessing
// writes and the common stage reads. The template, element, group and item records are the attribute
// catalogue's (AttrCatalog.h); this header gives them their serialize functions and adds the floor,
// axis-point and top records. Each names its fields in file order: never reorder, insert or remove a
// field. A file is `FileText(record)` (the archive text and the line feed its closing writes); it is
// read back with `TextArchive::LoadFromText`.

#include <string>
#include <vector>

#include "AttrCatalog/AttrCatalog.h"
#include "TextArchive/RecordRules.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace REVIT_PUB {

inline void RefuseNewer(unsigned int version) { TextArchive::RefuseNewerRecord(version, "REVIT_PUB"); }

// The catalogue's records are plain structs without members of the archive's; their functions are
// found by argument-dependent lookup.
template <class A>
void serialize(A& ar, StItemAttr& r, const unsigned int version)
{
    RefuseNewer(version);
    ar& r.name& r.value& r.third& r.nameFromEntry4& r.entry9Set;
}

template <class A>
void serialize(A& ar, StGroupAttr& r, const unsigned int version)
{
    RefuseNewer(version);
    ar& r.name& r.items;
}

template <class A>
void serialize(A& ar, StTmplAttr& r, const unsigned int version)
{
    RefuseNewer(version);
    ar& r.guid& r.category1& r.category2& r.text& r.groups;
}

template <class A>
void serialize(A& ar, StHandleAttr& r, const unsigned int version)
{
    RefuseNewer(version);
    ar& r.category1& r.category2& r.text& r.templateGuid& r.key& r.groups;
}

// The elements of one floor; a floor without elements keeps its record.
struct StFloorAttr {
    CString floorKey;  // the floor's code text
    std::vector<StHandleAttr> elements;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& floorKey& elements;
    }
};

// One crossing of two axes on one floor: the floor key and level the run asked with, then texts 2 to
// 7 of the axis locator's record (its own floor text is not kept).
struct AxisJDPoint {
    CString floorKey;
    CString floorLevel;  // millimetres, from the locator's floor-level map
    CString axis1;
    CString axis2;
    CString label;      // the crossing's name
    CString x, y;       // three decimals
    CString levelText;  // the locator's own text of the floor's level

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& floorKey& floorLevel& axis1& axis2& label& x& y& levelText;
    }
};

// The one object of "input.pubdata". Paths are relative to the program folder.
struct PublicData {
    CString modelFile;     // "pubfiles/EngExp.hsf"; empty without a 3D file
    CString uploadDir;     // "uploadfile/", ending with its separator
    CString scheduleFile;  // "pubfiles/Schedule.rar"; empty without schedule reports
    std::vector<StTmplAttr> templates;
    std::vector<StFloorAttr> floors;
    std::vector<AxisJDPoint> axisPoints;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& modelFile& uploadDir& scheduleFile& templates& floors& axisPoints;
    }
};

// A record as its file holds it.
using TextArchive::FileText;

}  // namespace REVIT_PUB
