#pragma once

// The records of the civil-works block files and of the public data file "input.pubdata". The
// preprocessing writes them and the blocking and dimension modules read them, so each record has one
// serialize function naming its fields in file order: never reorder, insert or remove a field.
// Sets and maps of texts order by UTF-16 code units (os::text::Utf16Less), the order the readers
// expect. A file is `TextArchive::SaveToText(record) + "\n"`.

#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "TextArchive/RecordRules.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace TJ_V7_1 {

using TextLess = os::text::Utf16Less;
using TextSet = std::set<CString, TextLess>;
using TextMap = std::map<CString, CString, TextLess>;

namespace detail {
// Field-by-field order of records of texts.
template <class... T>
bool TextsLess(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b)
{
    return TextArchive::FieldsLess(a, b);
}

inline void RefuseNewer(unsigned int version) { TextArchive::RefuseNewerRecord(version, "TJ_V7_1"); }
}  // namespace detail

// One other item ("Other" blocks).
struct QTXMRec {
    CString strText3, strText4, strText5;
    int nItemKind = 0;
    CString strText8;
    CString strQD2, strQD3, strQD4, strQD5;
    CString strDE1, strDE2, strDE3;
    CString strEmpty12;
    CString strRegion;
    CString strCategory;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strText3& strText4& strText5& nItemKind& strText8& strQD2& strQD3& strQD4& strQD5& strDE1& strDE2& strDE3&
            strEmpty12& strRegion& strCategory;
    }
};

// One calculation result of a component.
struct CalResultRec {
    CString strQuantity, strFormula, strText5;
    int nCalcItemId = 0;
    int nItemKind = 0;
    CString strText6;  // lower case
    CString strText8;
    CString strQD2, strQD3, strQD4, strQD5;
    CString strDE1, strDE2, strDE3;
    CString strRegion;
    CString strCategory;
    CString strEmpty16;
    CString strText2;
    CString strEmpty18;
    CString strText19, strText20, strText21, strText22;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strQuantity& strFormula& strText5& nCalcItemId& nItemKind& strText6& strText8& strQD2& strQD3& strQD4&
            strQD5& strDE1& strDE2& strDE3& strRegion& strCategory& strEmpty16& strText2& strEmpty18& strText19&
                strText20& strText21& strText22;
    }
};

struct AttrParm {
    CString strName, strValue;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strName& strValue;
    }
};

struct AttrRec {
    int nNumber = 0;
    CString strText5;
    std::vector<AttrParm> vecParm;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& nNumber& strText5& vecParm;
    }
};

struct SysVarRec {
    CString strVarName;
    double dVarValue = 0;
    CString strVarExpression;
    CString strUnit;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strVarName& dVarValue& strVarExpression& strUnit;
    }
};

struct PubAttrRec {
    CString strKey, strAttr;

    bool operator<(const PubAttrRec& o) const
    {
        return detail::TextsLess(std::tie(strKey, strAttr), std::tie(o.strKey, o.strAttr));
    }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strKey& strAttr;
    }
};

struct PriAttrRec {
    CString strKey, strAttr;

    bool operator<(const PriAttrRec& o) const
    {
        return detail::TextsLess(std::tie(strKey, strAttr), std::tie(o.strKey, o.strAttr));
    }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strKey& strAttr;
    }
};

// The second to seventh text of one axis crossing.
struct AxisJDPoint {
    CString strText1, strText2, strText3, strText4, strText5, strText6;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strText1& strText2& strText3& strText4& strText5& strText6;
    }
};

struct TJDoorWinRec {
    CString strKindName;
    CString strByFloor;
    CString strAttrName;
    CString strSection;
    int nCount = 0;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strKindName& strByFloor& strAttrName& strSection& nCount;
    }
};

struct blockInfo {
    CString strFloorKey;
    CString strKindKey;
    CString strQDLibGuid, strQDLibName, strQDLibExtra;
    CString strDELibGuid, strDELibName, strDELibExtra, strDELibNumber;
    CString strCheckCode;
    TextMap mapAxis;  // the "axispos" block only

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strFloorKey& strKindKey& strQDLibGuid& strQDLibName& strQDLibExtra& strDELibGuid& strDELibName&
            strDELibExtra& strDELibNumber& strCheckCode& mapAxis;
    }
};

struct TJBlockFloor {
    CString strFloorText;
    CString strFloorName;
    CString strFloorValue;
    TextSet setFloorNo;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strFloorText& strFloorName& strFloorValue& setFloorNo;
    }
};

// The one object of a block file.
struct blockdata {
    std::vector<QTXMRec> vecQTXM;
    std::vector<CalResultRec> vecCalResult;
    std::vector<AttrRec> vecAttr;
    std::vector<SysVarRec> vecSysVar;
    std::set<PubAttrRec> setPubAttr;
    std::set<PriAttrRec> setPriAttr;
    std::vector<AxisJDPoint> vecAxisJDPoint;
    std::vector<TJDoorWinRec> vecDoorWin;
    blockInfo stBlockInfo;
    TJBlockFloor stBlockFloor;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& vecQTXM& vecCalResult& vecAttr& vecSysVar& setPubAttr& setPriAttr& vecAxisJDPoint& vecDoorWin& stBlockInfo&
            stBlockFloor;
    }
};

// ---- the public data ----

// Texts 9 to 13 of a result record.
struct QD {
    CString str1, str2, str3, str4, str5;

    bool operator<(const QD& o) const
    {
        return detail::TextsLess(std::tie(str1, str2, str3, str4, str5),
                                 std::tie(o.str1, o.str2, o.str3, o.str4, o.str5));
    }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& str1& str2& str3& str4& str5;
    }
};

// Texts 14, 14, 15 and 16 of a result record.
struct DE {
    CString str1, str2, str3, str4;

    bool operator<(const DE& o) const
    {
        return detail::TextsLess(std::tie(str1, str2, str3, str4), std::tie(o.str1, o.str2, o.str3, o.str4));
    }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& str1& str2& str3& str4;
    }
};

// Floor text, region name, category.
struct RegionRec {
    CString strFloor, strRegion, strCategory;

    bool operator<(const RegionRec& o) const
    {
        return detail::TextsLess(std::tie(strFloor, strRegion, strCategory),
                                 std::tie(o.strFloor, o.strRegion, o.strCategory));
    }
    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strFloor& strRegion& strCategory;
    }
};

struct RegionDimInfo {
    CString strCheckCode;
    std::vector<RegionRec> vecRegion;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strCheckCode& vecRegion;
    }
};

struct QDDEDimInfo {
    CString strCheckCode;
    CString strQDLibGuid, strQDLibName, strQDLibExtra;
    CString strDELibGuid, strDELibName, strDELibExtra, strDELibNumber;
    std::vector<QD> vecQD;
    std::vector<DE> vecDE;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strCheckCode& strQDLibGuid& strQDLibName& strQDLibExtra& strDELibGuid& strDELibName& strDELibExtra&
            strDELibNumber& vecQD& vecDE;
    }
};

// The one object of "input.pubdata".
struct TJPublicData {
    CString strEngExpFile;  // relative to the program folder; empty without a 3D file
    CString strRegionFile;
    CString strProjectPath;  // absolute, as the worker gave it
    CString strUploadPath;   // relative
    RegionDimInfo stRegionDim;
    QDDEDimInfo stQDDEDim;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& strEngExpFile& strRegionFile& strProjectPath& strUploadPath& stRegionDim& stQDDEDim;
    }
};

// A record as its file holds it.
using TextArchive::FileText;

}  // namespace TJ_V7_1
