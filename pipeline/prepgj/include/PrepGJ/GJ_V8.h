#pragma once

// The records of the rebar block files ("%d.block") and of the public data file "input.pubdata". The
// preprocessing writes them, the blocking module reads a block and writes a sorted copy into memory
// for its check code, and the common stage reads the public data; so each record has one serialize
// function naming its fields in file order: never reorder, insert or remove a field.
// Sets and maps of texts order by UTF-16 code units, records field by field (TextArchive::FieldsLess).
// A file is `FileText(record)` (the archive text and the line feed its closing writes); the text a
// check code is taken over is `TextArchive::SaveToText(record)` alone.
//
// Fields the model gives without a meaning of their own keep their field number in their name
// (`Int1`, `Text7`, `Real10`), counted from 1 in file order.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "TextArchive/RecordRules.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace GJ_V8 {

using TextLess = os::text::Utf16Less;
using TextMap = std::map<CString, CString, TextLess>;

inline void RefuseNewer(unsigned int version) { TextArchive::RefuseNewerRecord(version, "GJ_V8"); }

// Bar kinds: 1 a main bar; 2 and 3 the two kinds the model flags apart, both stirrups to the rules.
constexpr int kMainBar = 1;
constexpr int kStirrupBar = 2;
constexpr int kOtherStirrupBar = 3;

// One rebar row (30 fields).
struct SteelBar_Rec {
    int Int1 = 0;
    double Diameter = 0;     // 2
    int BarKind = kMainBar;  // 3
    int Grade = 0;           // 4: grade code
    int Count = 0;           // 5
    int Int6 = 0;
    CString Text7;
    CString JointType;  // 8
    CString Text9;
    double Real10 = 0, Real11 = 0, Real12 = 0;
    int Int13 = 0, Int14 = 0, Int15 = 0, Int16 = 0;
    CString Text17, Text18, Text19, Text20, Text21, Text22, Text23;
    CString Text24;  // lower case
    CString Text25, Text26, Text27, Text28;
    CString Region;    // 29: "未分区" when the model gives none
    CString Category;  // 30: "未分类" when the model gives none

    auto Fields() const
    {
        return std::tie(Int1, Diameter, BarKind, Grade, Count, Int6, Text7, JointType, Text9, Real10, Real11, Real12,
                        Int13, Int14, Int15, Int16, Text17, Text18, Text19, Text20, Text21, Text22, Text23, Text24,
                        Text25, Text26, Text27, Text28, Region, Category);
    }
    // The order a block's check code is taken in: field 14 first, then 1 to 13 and 15 to 30.
    auto SortFields() const
    {
        return std::tie(Int14, Int1, Diameter, BarKind, Grade, Count, Int6, Text7, JointType, Text9, Real10, Real11,
                        Real12, Int13, Int15, Int16, Text17, Text18, Text19, Text20, Text21, Text22, Text23, Text24,
                        Text25, Text26, Text27, Text28, Region, Category);
    }
    bool operator<(const SteelBar_Rec& o) const { return TextArchive::FieldsLess(SortFields(), o.SortFields()); }
    bool operator==(const SteelBar_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Int1& Diameter& BarKind& Grade& Count& Int6& Text7& JointType& Text9& Real10& Real11& Real12& Int13& Int14&
            Int15& Int16& Text17& Text18& Text19& Text20& Text21& Text22& Text23& Text24& Text25& Text26& Text27&
                Text28& Region& Category;
    }
};

// One component row (13 fields).
struct Component_Rec {
    int Int1 = 0;
    int FolderId = 0;  // 2: the folder that holds it
    int Count = 0;     // 3: multiplied by the counts of the enclosing folders
    CString Text4;
    CString Kind;  // 5: "piccom" for a drawing component
    CString Text6;
    CString Text7;  // lower case
    int Int8 = 0;
    CString Text9, Text10, Text11, Text12, Text13;

    auto Fields() const
    {
        return std::tie(Int1, FolderId, Count, Text4, Kind, Text6, Text7, Int8, Text9, Text10, Text11, Text12, Text13);
    }
    bool operator<(const Component_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const Component_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Int1& FolderId& Count& Text4& Kind& Text6& Text7& Int8& Text9& Text10& Text11& Text12& Text13;
    }
};

// One folder of the tree that holds the components (9 fields).
struct Fold_Rec {
    int Id = 0;
    int ParentId = 0;
    int Count = 0;
    CString Name;
    CString Type;  // "myfloor", "buiding", "userfold", "comtypeflod", "ecadype"
    CString Text6;
    CString FloorName;  // 7: a floor folder's name
    CString Text8, Text9;

    auto Fields() const { return std::tie(Id, ParentId, Count, Name, Type, Text6, FloorName, Text8, Text9); }
    bool operator<(const Fold_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const Fold_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Id& ParentId& Count& Name& Type& Text6& FloorName& Text8& Text9;
    }
};

// One row of the identical-component list.
struct SameData_Rec {
    int Int1 = 0, Int2 = 0;
    CString Text3;
    CString Handle;  // 4: lower case

    auto Fields() const { return std::tie(Int1, Int2, Text3, Handle); }
    bool operator<(const SameData_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const SameData_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Int1& Int2& Text3& Handle;
    }
};

// Public and private attribute entries: two texts each, ordered by both.
template <int Kind>
struct AttrRec {
    CString Text1, Text2;

    auto Fields() const { return std::tie(Text1, Text2); }
    bool operator<(const AttrRec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const AttrRec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Text1& Text2;
    }
};
using PubAttrRec = AttrRec<1>;
using PriAttrRec = AttrRec<2>;

// Texts 2 to 7 of one axis intersection of the axis locator.
struct AxisJDPoint {
    CString Text1, Text2, Text3, Text4, Text5, Text6;

    auto Fields() const { return std::tie(Text1, Text2, Text3, Text4, Text5, Text6); }
    bool operator==(const AxisJDPoint& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Text1& Text2& Text3& Text4& Text5& Text6;
    }
};

// The block's identity and check code (15 fields).
struct BlockInfo {
    CString blockName;
    CString floorCode;
    CString floorName;
    int floorFolderId = -1;
    CString comIndex;  // "$$area", "$$axispos" or the digest of the three folder levels
    CString floorKey;
    CString typeFolder;
    CString subTypeFolder;
    double floorArea = 0;
    double floorHeight = 0;
    CString qddeDir;
    CString checkCode;
    CString projectGuid;
    std::vector<CString> floorCodes;
    TextMap floorLevels;  // the axis-position block only: floor code to level in millimetres

    auto Fields() const
    {
        return std::tie(blockName, floorCode, floorName, floorFolderId, comIndex, floorKey, typeFolder, subTypeFolder,
                        floorArea, floorHeight, qddeDir, checkCode, projectGuid, floorCodes, floorLevels);
    }
    bool operator==(const BlockInfo& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& blockName& floorCode& floorName& floorFolderId& comIndex& floorKey& typeFolder& subTypeFolder& floorArea&
            floorHeight& qddeDir& checkCode& projectGuid& floorCodes& floorLevels;
    }
};

// The keys of the two blocks written once per floor of the floor list.
inline const wchar_t* const kAreaBlock = L"$$area";
inline const wchar_t* const kAxisBlock = L"$$axispos";

inline bool IsOrdinaryBlock(const BlockInfo& info)
{
    return info.comIndex != kAreaBlock && info.comIndex != kAxisBlock;
}

// The one object of a block file.
struct BlockData {
    std::vector<SteelBar_Rec> bars;
    std::vector<Component_Rec> components;
    std::vector<Fold_Rec> folders;
    std::vector<SameData_Rec> sameData;
    std::set<PubAttrRec> pubAttrs;
    std::set<PriAttrRec> priAttrs;
    std::vector<AxisJDPoint> axisPoints;
    BlockInfo info;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& bars& components& folders& sameData& pubAttrs& priAttrs& axisPoints& info;
    }
};

// ---- the public data ----

struct QDDEDimInfo {
    CString qddeDir;    // relative, the copied "QDDEDir" folder
    CString checkCode;  // the code stored under "qddedim"

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& qddeDir& checkCode;
    }
};

// A region of a rebar row and the block text of its group.
struct RegionRec {
    CString region, category, blockName;

    auto Fields() const { return std::tie(region, category, blockName); }
    bool operator<(const RegionRec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const RegionRec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& region& category& blockName;
    }
};

// The set comes before the code.
struct RegionDimInfo {
    std::set<RegionRec> regions;
    CString checkCode;  // the code stored under "regiondim"

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& regions& checkCode;
    }
};

// The one object of "input.pubdata".
struct PublicData {
    CString projectModelFile;  // relative: "EngExp.hsf"
    CString regionModelFile;   // relative: "Region.hsf"
    CString tagModelFile;      // relative: "GraphTagging.hsf"
    CString projectPath;
    CString projectGuid;
    CString uploadDir;  // relative
    QDDEDimInfo qddeDimInfo;
    RegionDimInfo regionDimInfo;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& projectModelFile& regionModelFile& tagModelFile& projectPath& projectGuid& uploadDir& qddeDimInfo&
            regionDimInfo;
    }
};

// ---- the item template ----

// A bill or norm item template record: the factor expression, the scope list (";"-separated), the
// rule list, then the item's description (field 6 its unit). Bill and norm records are distinct
// classes, so each brings its own preamble into the template's digest text.
template <int Kind>
struct TemplItem {
    CString Factor, Scopes, Rules, Text4, Text5, Unit, Text7, Text8, Text9, Text10;

    auto Fields() const { return std::tie(Factor, Scopes, Rules, Text4, Text5, Unit, Text7, Text8, Text9, Text10); }
    bool operator<(const TemplItem& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const TemplItem& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Factor& Scopes& Rules& Text4& Text5& Unit& Text7& Text8& Text9& Text10;
    }
    // From ModelExtras' template item: its positions 0 to 9 are fields 1 to 10.
    template <class Item>
    static TemplItem From(const Item& item)
    {
        TemplItem r;
        CString* fields[] = {&r.Factor, &r.Scopes, &r.Rules, &r.Text4, &r.Text5,
                             &r.Unit,   &r.Text7,  &r.Text8, &r.Text9, &r.Text10};
        for (int i = 0; i < 10; ++i) *fields[i] = item.strText[i];
        return r;
    }
};
using GJQDTemplItem = TemplItem<1>;
using GJDETemplItem = TemplItem<2>;

// ---- the common stage ----

struct QD {
    CString Code, Name, Units, QdXMTZ;

    auto Fields() const { return std::tie(Code, Name, Units, QdXMTZ); }
    bool operator<(const QD& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const QD& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Code& Name& Units& QdXMTZ;
    }
};

struct DE {
    CString Code, Name, Units;

    auto Fields() const { return std::tie(Code, Name, Units); }
    bool operator<(const DE& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const DE& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Code& Name& Units;
    }
};

// The template's libraries and valid items, digested into the "qddedim" code.
struct QDDETempDimInfo {
    CString QDLibName, QdLibGuid, LibCorp;
    CString DELibName, DeYear, DeLibRegion, DeLibGuid;
    std::set<QD> QDItems;
    std::set<DE> DEItems;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& QDLibName& QdLibGuid& LibCorp& DELibName& DeYear& DeLibRegion& DeLibGuid& QDItems& DEItems;
    }
};

// One region item of the common stage; the project id is not archived and takes no part in the order.
struct GJRegionItem {
    int projectId = 0;
    CString zone, category, blockText;

    auto Fields() const { return std::tie(zone, category, blockText); }
    bool operator<(const GJRegionItem& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const GJRegionItem& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& zone& category& blockText;
    }
};

// A record as its file holds it.
using TextArchive::FileText;

}  // namespace GJ_V8
