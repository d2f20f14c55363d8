#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/serialization/version.hpp>

#include "TextArchive/TextArchive.h"
#include "os/CString.h"

// The analysis library's report records. Each serialize lists the members in the archive order
// the last-report file fixes, which is not their order here.
namespace TavrelKVX_DA {

// The no-value marker of amounts.
constexpr double kNoValue = -1000000000.0;

// Line kinds: 0 and 1 are heading lines that show totals only.
enum LineKind { kChapterLine = 0, kSectionLine = 1, kItemLine = 2 };

// One line of a bill, quota, consumption or quantity report.
struct AnalyseAttr {
    int index = -1;  // the line id: key of the value and line-fund maps
    std::wstring serial;
    std::wstring name;
    std::wstring desc;
    std::wstring unit;
    int LineType = kItemLine;
    double TotalPrice = kNoValue;
    double TotalAmount = kNoValue;
    double weight = kNoValue;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& TotalPrice& TotalAmount& weight& index& LineType& desc& name& serial& unit;
    }
};

// The value of one line for one project entry (`Mark` is the entry's key).
struct AnalyseValue {
    std::wstring Mark;
    bool absent = false;
    double Quantities = 0;
    double UnitPrice = 0;
    double SumPrice = 0;

    template <class A>
    void serialize(A& ar, unsigned version)
    {
        ar& Mark& Quantities& SumPrice& UnitPrice;
        if (version >= 1) ar& absent;
    }
};

// The cost composition of one line.
struct AnalyseLineFund {
    double Quantities = 0;
    double UnitPrice = 0;
    double SumPrice = 0;
    double RgfPrice = 0;
    double ClfPrice = 0;
    double JxfPrice = 0;
    double GlfPrice = 0;
    double LrfPrice = 0;
    double SjfPrice = 0;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Quantities& UnitPrice& SumPrice& SjfPrice& RgfPrice& LrfPrice& JxfPrice& GlfPrice& ClfPrice;
    }
};

// The cost composition of one unit project.
struct UnitProjFund {
    CString UnitProjKey;
    CString UnitProjName;
    double SumPrice = 0;
    double RgfPrice = 0;
    double ClfPrice = 0;
    double JxfPrice = 0;
    double GlfPrice = 0;
    double LrfPrice = 0;
    double SjfPrice = 0;
    int reserved = 0;  // kept, not interpreted

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& UnitProjName& UnitProjKey& reserved& SumPrice& SjfPrice& RgfPrice& LrfPrice& JxfPrice& GlfPrice& ClfPrice;
    }
};

// One rebar weight line; `Type` is written in the rebar symbol font.
struct SteelSummary {
    std::wstring Project;
    std::wstring Type;
    std::wstring Floor;
    std::wstring Component;
    double Weight = 0;
    double Hooping = 0;
    int HSort = 0;
    int VSort = 0;
    int extra = 0;  // carried by the archive only

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Hooping& Weight& HSort& extra& VSort& Component& Floor& Project& Type;
    }
};

// One rebar comparison line.
struct SteelContrast {
    std::wstring Project;
    std::wstring Type;
    std::wstring Floor;
    std::wstring Component;
    double Weight = 0;
    int HSort = 0;
    int VSort = 0;
    int extra = 0;  // carried by the archive only

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Weight& HSort& extra& VSort& Component& Floor& Project& Type;
    }
};

// One rebar joint line (summary and comparison alike).
struct SteelJoint {
    std::wstring Project;
    std::wstring Type;
    std::wstring Floor;
    std::wstring JointType;
    int JointCnt = 0;
    int HSort = 0;
    int VSort = 0;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& HSort& JointCnt& VSort& Floor& JointType& Project& Type;
    }
};
struct SteelJointSummary : SteelJoint {
    template <class A>
    void serialize(A& ar, unsigned version)
    {
        SteelJoint::serialize(ar, version);
    }
};
struct SteelJointContrast : SteelJoint {
    template <class A>
    void serialize(A& ar, unsigned version)
    {
        SteelJoint::serialize(ar, version);
    }
};

// The quantity of one installation item in one project.
struct ProjQ {
    std::wstring Project;
    double Quantities = 0;
    bool absent = false;  // in memory only

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Project& Quantities;
    }
};

// One installation consumption or super-high item.
struct RptDataAZConsumption {
    int Index = 0;
    std::wstring ItemName;
    std::wstring CalItem;
    std::wstring Desc;
    std::wstring Unit;
    std::vector<ProjQ> projects;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Index& CalItem& Desc& ItemName& Unit& projects;
    }
};

// One installation annex item.
struct RptDataAZAnnex {
    int Index = 0;
    std::wstring ItemName;
    std::wstring Desc;
    std::wstring Unit;
    std::vector<ProjQ> projects;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Index& Desc& ItemName& Unit& projects;
    }
};

// Chart side. One bar, slice or grid line.
struct ChartItem {
    std::wstring mark;
    std::wstring title;
    bool updating = false;
    double value = 0;
    int index = 0;
};

// One value of one project as the analysis library delivers it.
struct ChartValue {
    std::wstring mark;
    std::wstring projID;
    double value = 0;
    bool updating = false;
};

// The floor area of one entry, square metres.
struct AreaItem {
    std::wstring mark;
    std::wstring name;
    double area = 0;
};

// The cost composition of one project.
struct FundItem {
    std::wstring projKey;
    std::wstring projName;
    double SumPrice = 0;
    double RgfPrice = 0;
    double ClfPrice = 0;
    double JxfPrice = 0;
    double GlfPrice = 0;
    double LrfPrice = 0;
    double SjfPrice = 0;
};

// Per breakdown item (perInfo's title), the value of each project.
using ChapterMap = std::map<std::wstring, std::vector<ChartValue>>;

using LineValueMap = std::map<int, std::vector<AnalyseValue>>;
using LineFundMap = std::map<int, AnalyseLineFund>;

}  // namespace TavrelKVX_DA

BOOST_CLASS_VERSION(TavrelKVX_DA::AnalyseValue, 1)
