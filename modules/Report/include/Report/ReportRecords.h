#pragma once

#include <vector>

#include <boost/serialization/version.hpp>

#include "Analyzer/AnalyzerRecords.h"
#include "os/CString.h"

// The report library's own records, shared with the modules that take its data (the price import).

// Analysis types (0: no data).
enum ReportAnalyseType {
    kAnalyseNone = 0,
    kAnalyseZjqd = 1,
    kAnalyseZjde = 2,
    kAnalyseZjxhl = 3,
    kAnalyseTjqd = 4,
    kAnalyseTjde = 5,
    kAnalyseTjgcl = 6,
    kAnalyseGjWeight = 7,
    kAnalyseGjJoint = 8,
    kAnalyseGjqd = 9,
    kAnalyseGjde = 10,
    kAnalyseAzqd = 11,
    kAnalyseAzde = 12,
    kAnalyseAzxhl = 13,
    kAnalyseAzAnnex = 14,
    kAnalyseAzShigh = 15,
};

// Table kinds: 0 对比表, 1 汇总表, 2 费用组成表 (汇总表(规格) for rebar weights), 3 none.
constexpr int kTableContrast = 0;
constexpr int kTableSummary = 1;
constexpr int kTableFund = 2;
constexpr int kTableNone = 3;

// One entry of the project list: the analysis library's key, the shown name (up to three lines),
// the entry's total (0 while it is being processed) and the data layer's order number.
struct ProjStruct {
    CString ProjMark;
    CString ProjName;
    double ProjPrice = 0;
    int nSort = 0;
    bool bProcessing = false;

    template <class A>
    void serialize(A& ar, unsigned version)
    {
        ar& ProjName& ProjMark& nSort& ProjPrice;
        if (version >= 1) ar& bProcessing;
    }
};
using ProjStructList = std::vector<ProjStruct>;

BOOST_CLASS_VERSION(ProjStruct, 1)
