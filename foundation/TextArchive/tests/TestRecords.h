#pragma once

// Records shaped like the system's own, for the byte-exact tests of the codec. The real record types
// belong to the subsystems that exchange them.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <boost/serialization/version.hpp>

#include "BlockOutput/BlockOutput.h"
#include "TextArchive/TextArchive.h"
#include "os/TextCodec.h"

namespace testrec {

// What every archive text starts with: its signature and the library version that wrote it.
inline const std::string kHeader = "22 serialization::archive 9";

// The smallest transfer record: an int and a digest.
struct StULProject {
    int ProxyID = 0;
    CString MD5;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& ProxyID;
        ar& MD5;
    }
    bool operator==(const StULProject& o) const { return ProxyID == o.ProxyID && MD5 == o.MD5; }
};

// The envelope of a pipe message: wide type, narrow content.
struct CommEnv {
    CString strType;
    std::string strContent;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& strType;
        ar& strContent;
    }
    bool operator==(const CommEnv& o) const { return strType == o.strType && strContent == o.strContent; }
};

// The plan regions of one floor.
struct PRInfo {
    std::set<CString> m_setEntity;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& m_setEntity;
    }
    bool operator==(const PRInfo& o) const { return m_setEntity == o.m_setEntity; }
};

struct FlrPR {
    std::map<CString, PRInfo> m_mapPR;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& m_mapPR;
    }
    bool operator==(const FlrPR& o) const { return m_mapPR == o.m_mapPR; }
};

// One number of each kind.
struct Numbers {
    int i = 0;
    bool b = false;
    double d = 0;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& i;
        ar& b;
        ar& d;
    }
};

// A slice of the last-report object: its header values and the collections of analysis types 0 and 8.
struct ProjStruct {
    CString ProjName, ProjMark;
    int SortNo = 0;
    double ProjPrice = 0;
    bool Processing = false;
    template <class A>
    void serialize(A& ar, unsigned version)
    {
        ar& ProjName& ProjMark& SortNo& ProjPrice;
        if (version >= 1) ar& Processing;
    }
    bool operator==(const ProjStruct& o) const
    {
        return ProjName == o.ProjName && ProjMark == o.ProjMark && SortNo == o.SortNo && ProjPrice == o.ProjPrice &&
               Processing == o.Processing;
    }
};

struct AnalyseAttr {
    CString Name;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Name;
    }
    bool operator==(const AnalyseAttr& o) const { return Name == o.Name; }
};

struct AnalyseValue {
    CString Mark;
    double Quantities = 0;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& Mark& Quantities;
    }
    bool operator==(const AnalyseValue& o) const { return Mark == o.Mark && Quantities == o.Quantities; }
};

struct SteelJointSummary {
    CString Project, Type, Floor, JointType;
    int JointCnt = 0, HSort = 0, VSort = 0;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& HSort& JointCnt& VSort& Floor& JointType& Project& Type;
    }
    bool operator==(const SteelJointSummary& o) const
    {
        return Project == o.Project && Type == o.Type && Floor == o.Floor && JointType == o.JointType &&
               JointCnt == o.JointCnt && HSort == o.HSort && VSort == o.VSort;
    }
};

// The joint contrast list is a class of its own, as in the design.
struct SteelJointContrast : SteelJointSummary {};

struct ReportData {
    int analyseType = 0, reportType = 3, reportMode = 0, reportSingle = 0;
    CString title, desc;
    std::vector<ProjStruct> ProjectList;
    std::vector<AnalyseAttr> RowList;
    std::map<int, std::vector<AnalyseValue>> LineValue;
    std::vector<SteelJointSummary> SteelJointSummaryData;
    std::vector<SteelJointContrast> SteelJointContrastData;
    int rebarWidth = 0;

    template <class A>
    void serialize(A& ar, unsigned version)
    {
        ar& analyseType& reportType& reportMode& reportSingle& title& desc;
        if (analyseType == 8) {
            ar& SteelJointSummaryData& SteelJointContrastData;
            if (version >= 1) ar& rebarWidth;
        } else {
            ar& ProjectList& RowList& LineValue;
        }
    }
    bool operator==(const ReportData& o) const
    {
        return analyseType == o.analyseType && reportType == o.reportType && reportMode == o.reportMode &&
               reportSingle == o.reportSingle && title == o.title && desc == o.desc && ProjectList == o.ProjectList &&
               RowList == o.RowList && LineValue == o.LineValue && SteelJointSummaryData == o.SteelJointSummaryData &&
               SteelJointContrastData.size() == o.SteelJointContrastData.size() && rebarWidth == o.rebarWidth;
    }
};

// The result record of a pipeline run, with its lists of owning pointers, is the pipeline's own.
using ::BlockOutput;
using ::ImportTableData;
using ::SerialFileData;

// A civil-works block: eight containers of distinct types, the block identity and the floor.
template <int Kind>
struct OneText {
    CString text;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& text;
    }
    bool operator<(const OneText& o) const { return text < o.text; }
};

struct SysVarRec {
    CString name;
    double value = 0;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& name& value;
    }
};

struct BlockInfo {
    CString texts[10];
    std::map<CString, CString> mapAxis;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        for (CString& t : texts) ar& t;
        ar& mapAxis;
    }
};

struct BlockFloor {
    CString text, name, value;
    std::set<CString> floors;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& text& name& value& floors;
    }
};

struct BlockData {
    std::vector<OneText<1>> vecQTXM;
    std::vector<OneText<2>> vecCalResult;
    std::vector<OneText<3>> vecAttr;
    std::vector<SysVarRec> vecSysVar;
    std::set<OneText<5>> setPubAttr;
    std::set<OneText<6>> setPriAttr;
    std::vector<OneText<7>> vecAxisJDPoint;
    std::vector<OneText<8>> vecDoorWin;
    BlockInfo stBlockInfo;
    BlockFloor stBlockFloor;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& vecQTXM& vecCalResult& vecAttr& vecSysVar& setPubAttr& setPriAttr& vecAxisJDPoint& vecDoorWin;
        ar& stBlockInfo& stBlockFloor;
    }
};

// Records reached through shared pointers: a list of them and a map to them, as report files hold.
struct SharedQty {
    CString text;
    int n = 0;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& text& n;
    }
};

struct SharedHolder {
    std::vector<std::shared_ptr<SharedQty>> list;
    std::map<CString, std::shared_ptr<SharedQty>> byName;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& list& byName;
    }
};

// UTF-16LE bytes of a text.
inline std::string U16(const std::wstring& s) { return os::text::ToUtf16Le(s); }

}  // namespace testrec

BOOST_CLASS_VERSION(testrec::ProjStruct, 1)
BOOST_CLASS_VERSION(testrec::AnalyseValue, 1)
BOOST_CLASS_VERSION(testrec::ReportData, 1)
