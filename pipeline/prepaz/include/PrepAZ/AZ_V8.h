#pragma once

// The records of the installation block files ("%d.block") and of the public data file
// "input.pubdata". The preprocessing writes them, the blocking module reads a block and writes it again
// into memory for its check code, and the common stage reads the public data; so each record has one
// serialize function naming its fields in file order: never reorder, insert or remove a field.
// Sets and maps of texts order by UTF-16 code units (os::text::Utf16Less), records field by field.
// A file is `FileText(record)` (the archive text and the line feed its closing writes); the text a
// check code is taken over is `TextArchive::SaveToText(record)` alone.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "TextArchive/RecordRules.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace AZ_V8 {

using TextLess = os::text::Utf16Less;
using TextSet = std::set<CString, TextLess>;
using TextMap = std::map<CString, CString, TextLess>;

inline void RefuseNewer(unsigned int version) { TextArchive::RefuseNewerRecord(version, "AZ_V8"); }

// A bill item: the bill code, name, unit and the features found for the code.
struct QD {
    CString Code, Name, Unit, Features;

    auto Fields() const { return std::tie(Code, Name, Unit, Features); }
    bool operator<(const QD& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const QD& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Code& Name& Unit& Features;
    }
};

// A norm item: the norm code, name and unit.
struct DE {
    CString Code, Name, Unit;

    auto Fields() const { return std::tie(Code, Name, Unit); }
    bool operator<(const DE& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const DE& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Code& Name& Unit;
    }
};

// One bill or norm calculation result of a component. Unnamed row texts keep their field number.
struct Result_Rec {
    CString Handle;
    CString Region;
    CString DECode, DEName, DEUnit;
    CString Quantity;
    CString Text7, Text8;
    CString AttrName;
    CString Text10;
    CString CalItem;
    CString QDCode, QDName, QDUnit;
    CString Text15;
    CString BillFlag;  // "1": a bill-level record
    CString QDFeatures;
    CString Text18, Text19;
    CString SystemHead;
    CString SystemKey;
    CString Text22;
    CString AttrValue;
    int Number = 0;

    QD GetQD() const { return {QDCode, QDName, QDUnit, QDFeatures}; }
    DE GetDE() const { return {DECode, DEName, DEUnit}; }
    bool IsBillLevel() const { return BillFlag == L"1"; }

    auto Fields() const
    {
        return std::tie(Handle, Region, DECode, DEName, DEUnit, Quantity, Text7, Text8, AttrName, Text10, CalItem,
                        QDCode, QDName, QDUnit, Text15, BillFlag, QDFeatures, Text18, Text19, SystemHead, SystemKey,
                        Text22, AttrValue, Number);
    }
    bool operator<(const Result_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const Result_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Handle& Region& DECode& DEName& DEUnit& Quantity& Text7& Text8& AttrName& Text10& CalItem& QDCode& QDName&
            QDUnit& Text15& BillFlag& QDFeatures& Text18& Text19& SystemHead& SystemKey& Text22& AttrValue& Number;
    }
};

// One physical-quantity result; `S_High_Rec` adds two texts for super-height work.
struct S_Result_Rec {
    CString Handle;
    CString Region;
    CString Text3;
    CString Quantity;
    CString Text5, Text6;
    CString AttrName;
    CString Text8;
    CString QuantityName;
    CString Text10, Text11, Text12;
    CString SystemHead;
    CString SystemKey;
    CString Text15;
    CString AttrValue;
    int Number = 0;

    auto Fields() const
    {
        return std::tie(Handle, Region, Text3, Quantity, Text5, Text6, AttrName, Text8, QuantityName, Text10, Text11,
                        Text12, SystemHead, SystemKey, Text15, AttrValue, Number);
    }
    bool operator<(const S_Result_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const S_Result_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        SaveFields(ar);
    }

protected:
    template <class A>
    void SaveFields(A& ar)
    {
        ar& Handle& Region& Text3& Quantity& Text5& Text6& AttrName& Text8& QuantityName& Text10& Text11& Text12&
            SystemHead& SystemKey& Text15& AttrValue& Number;
    }
};

// A class of its own in the archive (its own preamble), the physical-quantity fields and two texts.
struct S_High_Rec : S_Result_Rec {
    CString Text18, Text19;

    auto Fields() const { return std::tuple_cat(S_Result_Rec::Fields(), std::tie(Text18, Text19)); }
    bool operator<(const S_High_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const S_High_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        SaveFields(ar);
        ar& Text18& Text19;
    }
};

// One fitting.
struct Annex_Rec {
    CString Handle;
    CString Region;
    CString AttrName;
    CString Text4, Text5, Text6;
    CString AttrValue;
    CString Text8, Text9;
    CString SystemHead;
    CString SystemKey;

    auto Fields() const
    {
        return std::tie(Handle, Region, AttrName, Text4, Text5, Text6, AttrValue, Text8, Text9, SystemHead, SystemKey);
    }
    bool operator<(const Annex_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const Annex_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Handle& Region& AttrName& Text4& Text5& Text6& AttrValue& Text8& Text9& SystemHead& SystemKey;
    }
};

// One pipe connection.
struct PipeLink_Rec {
    CString Handle;
    CString Region;
    CString Text3;
    CString SystemHead;
    CString SystemKey;

    auto Fields() const { return std::tie(Handle, Region, Text3, SystemHead, SystemKey); }
    bool operator<(const PipeLink_Rec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const PipeLink_Rec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Handle& Region& Text3& SystemHead& SystemKey;
    }
};

// A public attribute of the block: its name and text (value followed by the group text).
struct PubAttrRec {
    CString Name, Attr;

    auto Fields() const { return std::tie(Name, Attr); }
    bool operator<(const PubAttrRec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const PubAttrRec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Name& Attr;
    }
};

// A private attribute (the value of the map keyed by handle + attribute name): the lower-case handle
// and the component's own attribute text.
struct PriAttrRec {
    CString Handle, Attr;

    bool operator==(const PriAttrRec& o) const { return Handle == o.Handle && Attr == o.Attr; }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Handle& Attr;
    }
};

// Texts 2 to 7 of one axis-position entry of a floor.
struct AxisJDPoint {
    CString Text1, Text2, Text3, Text4, Text5, Text6;

    auto Fields() const { return std::tie(Text1, Text2, Text3, Text4, Text5, Text6); }
    bool operator<(const AxisJDPoint& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const AxisJDPoint& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Text1& Text2& Text3& Text4& Text5& Text6;
    }
};

// The bill library's three texts and the norm library's four, as the block and the public data hold
// them.
struct LibraryTexts {
    CString QDLibGuid, QDLibName, QDLibPath;
    CString DELibGuid, DELibName, DELibPath, DELibNumber;

    template <class A>
    void Fields(A& ar)
    {
        ar& QDLibGuid& QDLibName& QDLibPath& DELibGuid& DELibName& DELibPath& DELibNumber;
    }
};

// The block's description. The library texts are written inline (no class of their own).
struct BlockInfo {
    CString BlockKey;   // the block type, "$$axispos" or "$$floordim"
    CString FloorText;  // with BlockKey the block identity
    CString FloorName;
    LibraryTexts Libs;
    CString CheckCode;
    CString CalcMode;  // "清单" or "定额"
    TextMap FloorMap;  // axis blocks: the axis map, a text per floor

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& BlockKey& FloorText& FloorName;
        Libs.Fields(ar);
        ar& CheckCode& CalcMode& FloorMap;
    }
};

// The floor of a floor block (empty texts and zero areas in every other block).
struct FloorInfo {
    CString FloorText;
    CString FloorCount;
    CString Name, Code, LengthText, LengthDiffText, ValueText;
    double MainArea = 0;
    double BalconyArea = 0;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& FloorText& FloorCount& Name& Code& LengthText& LengthDiffText& ValueText& MainArea& BalconyArea;
    }
};

// The one object of a block file.
struct BlockData {
    std::vector<Result_Rec> Results;
    std::vector<S_Result_Rec> SResults;
    std::vector<S_High_Rec> SHighs;
    std::vector<Annex_Rec> Annexes;
    std::vector<PipeLink_Rec> PipeLinks;
    std::set<PubAttrRec> PubAttrs;
    std::map<CString, PriAttrRec, TextLess> PriAttrs;  // keyed by handle + attribute name
    std::vector<AxisJDPoint> AxisPoints;
    BlockInfo Info;
    FloorInfo Floor;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& Results& SResults& SHighs& Annexes& PipeLinks& PubAttrs& PriAttrs& AxisPoints& Info& Floor;
    }
};

// ---- the public data ----

struct QDDEDimInfo {
    CString CheckCode;
    LibraryTexts Libs;
    std::set<QD> QDs;
    std::set<DE> DEs;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& CheckCode;
        Libs.Fields(ar);
        ar& QDs& DEs;
    }
};

struct SysDimInfo {
    CString CheckCode;
    TextSet SystemKeys;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& CheckCode& SystemKeys;
    }
};

// The floor text of the row's block, the row's region and the region type.
struct RegionRec {
    CString FloorText, Region, Type;

    auto Fields() const { return std::tie(FloorText, Region, Type); }
    bool operator<(const RegionRec& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const RegionRec& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& FloorText& Region& Type;
    }
};

struct RegionDimInfo {
    CString CheckCode;
    std::set<RegionRec> Regions;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& CheckCode& Regions;
    }
};

// The one object of "input.pubdata".
struct PublicData {
    CString ModelFilePath;   // relative; empty without a 3D file
    CString RegionFilePath;  // relative; empty without a construction-segment file
    CString ProjectPath;
    CString UploadDir;  // relative
    QDDEDimInfo QDDEDim;
    SysDimInfo SysDim;
    RegionDimInfo RegionDim;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& ModelFilePath& RegionFilePath& ProjectPath& UploadDir& QDDEDim& SysDim& RegionDim;
    }
};

// One region item of the common stage: the project id and a region record's three texts.
struct RegionItem {
    int ProjectId = 0;
    CString FloorText, Region, Type;

    auto Fields() const { return std::tie(ProjectId, FloorText, Region, Type); }
    bool operator<(const RegionItem& o) const { return TextArchive::FieldsLess(Fields(), o.Fields()); }
    bool operator==(const RegionItem& o) const { return Fields() == o.Fields(); }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        RefuseNewer(version);
        ar& ProjectId& FloorText& Region& Type;
    }
};

// A record as its file holds it.
using TextArchive::FileText;

}  // namespace AZ_V8
