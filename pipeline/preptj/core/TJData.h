#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "InnerTool.h"
#include "PrepCommon/OutputFiles.h"
#include "PrepTJ/TJ_V7_1.h"
#include "ResultFeedTJ/ResultFeedTJ.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
}  // namespace QVIMEXPIMP::Interface
namespace AttrMng_Extract {
class IAttributeMng;
}
namespace AxisPosMng_Extract {
class IAxisPosMng;
struct AxisPointRec;
}  // namespace AxisPosMng_Extract

namespace PrepTJ {

using RESULTFEEDTJ::StResultRecord;

struct TJFloorEntry {
    CString strText;   // the floor object's first text
    CString strName;   // the floor name
    CString strValue;  // the formatted floor value
};

// Pairs of texts, CString or views alike.
struct TextPairLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const int r = os::text::CompareUtf16(a.first, b.first);
        return r != 0 ? r < 0 : os::text::CompareUtf16(a.second, b.second) < 0;
    }
};

class CTJData;

// The blocks of a run, written to temporary files after every floor and table and numbered at the end.
class CTJBlockData {
public:
    using BlockKey = std::pair<CString, CString>;
    using FloorAttrMap = std::map<CString, std::pair<CString, CString>>;

    explicit CTJBlockData(CTJData* owner);
    virtual ~CTJBlockData();

    TJ_V7_1::blockdata* GetBlock(const CString& floorKey, const CString& kindKey);
    void AddComponent(const StResultRecord& rec);
    void AddComponentEx(const StResultRecord& rec);
    // The same taking the record's texts: the run keeps its records only to delete them.
    void AddComponent(StResultRecord&& rec);
    void AddComponentEx(StResultRecord&& rec);
    void AddCalAttributes(const StResultRecord& rec, int number, const std::vector<RESULTFEEDTJ::StAttrPair>& pairs);
    void AddSysVariable(const RESULTFEEDTJ::StSysVariable& var);
    void AddAxisPoints(const std::map<CString, CString>& axisMap, const CString& floor,
                       const std::vector<AxisPosMng_Extract::AxisPointRec>& points);
    void AddDoorWindows(const CString& floor, const std::vector<RESULTFEEDTJ::StDoorWinEntry>& rows);
    void AddFloorBlocks();
    bool WriteTempBlocks(const CString& processingFolder);
    bool CopyNumberedBlocks(const CString& blockFolder, const CString& processingFolder);
    void Clear();

    // The temporary file name of a block: "%s@%s.block" with "%", "\", "/" and "@" escaped.
    static CString TempFileName(const CString& floorKey, const CString& kindKey);

    size_t FileCount() const { return m_fileNames.size(); }
    // The catalogue's attribute texts of a floor, for its records' pairs (replacing the floor's earlier ones).
    void SetFloorAttributes(const CString& floor, FloorAttrMap attrs);
    std::vector<TJFloorEntry> m_floors;

private:
    struct AttrEntry {
        int number = 0;
        CString text5;
        std::vector<TJ_V7_1::AttrParm> pairs;
    };
    using AttrKey = std::tuple<int, CString, CString, CString>;
    using AttrKeyView = std::tuple<int, std::wstring_view, std::wstring_view, std::wstring_view>;
    // Number, kind, attribute name and floor; looked up by views of a record's texts.
    struct AttrKeyLess {
        using is_transparent = void;
        static AttrKeyView View(const AttrKey& k)
        {
            return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)};
        }
        static const AttrKeyView& View(const AttrKeyView& k) { return k; }
        static bool Less(const AttrKeyView& a, const AttrKeyView& b);
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return Less(View(a), View(b));
        }
    };
    // `ownAttributes`: the record names a sub-type of its component, whose attributes go by the
    // component and the attribute name. `lowerKey`: the record's component key in lower case.
    void AddAttrPairs(TJ_V7_1::blockdata& block, const StResultRecord& rec, bool ownAttributes,
                      const CString& lowerKey);
    // The record's attribute texts in `attrs`, null when it has none there.
    const FloorAttrMap::mapped_type* FindAttrTexts(const FloorAttrMap& attrs, const StResultRecord& rec,
                                                   bool ownAttributes);
    void AddFloorNumber(const CString& floor, const CString& number);
    // Drops what points into the blocks before they go.
    void ForgetBlocks();

    CTJData* m_owner;
    std::map<BlockKey, std::unique_ptr<TJ_V7_1::blockdata>, TextPairLess> m_blocks;
    // The block asked for last: a component's records come one after another. Null once the blocks
    // are written or cleared.
    const BlockKey* m_lastKey = nullptr;
    TJ_V7_1::blockdata* m_lastBlock = nullptr;
    std::map<AttrKey, AttrEntry, AttrKeyLess> m_attrs;
    std::map<BlockKey, CString, TextPairLess> m_fileNames;
    std::map<CString, TJ_V7_1::TextSet, TJ_V7_1::TextLess> m_floorSets;
    std::map<int, CString> m_doorWinKinds;
    // The pairs inserted last and their blocks (null when none): repeats of them are not inserted again.
    const TJ_V7_1::blockdata* m_pubBlock = nullptr;
    std::set<TJ_V7_1::PubAttrRec>::const_iterator m_lastPub;
    const TJ_V7_1::blockdata* m_priBlock = nullptr;
    std::set<TJ_V7_1::PriAttrRec>::const_iterator m_lastPri;
    // The floor number inserted last and its floor's set.
    std::pair<const CString, TJ_V7_1::TextSet>* m_lastFloorSet = nullptr;
    const CString* m_lastFloorNumber = nullptr;
    // The most results a block of each kind took on a floor so far: the next floor's block of the
    // kind makes that room at once instead of growing to it.
    std::map<CString, std::size_t, TJ_V7_1::TextLess> m_resultRoom;
    std::map<CString, FloorAttrMap, TJ_V7_1::TextLess> m_floorAttrs;
    // The attribute texts found last and what they were found for: a component's records come one after
    // another. `attrs` is null once the floors' texts change.
    struct FoundAttrs {
        const FloorAttrMap* attrs = nullptr;
        bool own = false;
        CString guid, name;
        const FloorAttrMap::mapped_type* texts = nullptr;
    } m_lastAttrs;
    CString m_attrKey;   // the attribute key of a sub-type, reused
    std::string m_text;  // the scratch blocks' archive text, reused
};

// The public data's item sets in their records' order (operator<: the texts in order by UTF-16 code
// units), looked up by a delivered record's texts before any is copied.
struct PubItemLess {
    using is_transparent = void;
    template <std::size_t N>
    using Texts = std::array<std::wstring_view, N>;

    static Texts<5> Of(const TJ_V7_1::QD& q) { return {q.str1, q.str2, q.str3, q.str4, q.str5}; }
    static Texts<4> Of(const TJ_V7_1::DE& d) { return {d.str1, d.str2, d.str3, d.str4}; }
    static Texts<3> Of(const TJ_V7_1::RegionRec& r) { return {r.strFloor, r.strRegion, r.strCategory}; }
    template <std::size_t N>
    static const Texts<N>& Of(const Texts<N>& texts)
    {
        return texts;
    }
    template <std::size_t N>
    static bool Less(const Texts<N>& a, const Texts<N>& b)
    {
        // Equal texts (most of an item's, on the way to it) told by their bytes first.
        for (std::size_t i = 0; i < N; ++i)
            if (a[i] != b[i]) return os::text::CompareUtf16(a[i], b[i]) < 0;
        return false;
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return Less(Of(a), Of(b));
    }
};

// The public data file "input.pubdata".
class CTJPubData {
public:
    CTJPubData() = default;
    virtual ~CTJPubData() { Clear(); }
    void AddRecord(const StResultRecord& rec);
    void Clear();
    void BuildPublicData();
    bool Save(const CString& folder);
    CString GetDataType() const { return m_strDataType; }

    CString m_libTexts[7];
    TJ_V7_1::TJPublicData m_public;

private:
    std::set<TJ_V7_1::QD, PubItemLess> m_qd;
    std::set<TJ_V7_1::DE, PubItemLess> m_de;
    std::set<TJ_V7_1::RegionRec, PubItemLess> m_regions;
    // The items named last (null when none).
    const TJ_V7_1::QD* m_lastQd = nullptr;
    const TJ_V7_1::DE* m_lastDe = nullptr;
    const TJ_V7_1::RegionRec* m_lastRegion = nullptr;
    CString m_strDataType;
};

// A copy of a run's output for the next steps on this machine (PrepCommon/OutputFiles.h).
using PrepCommon::CopyOutputFile;

// Dimension check code of a type, compared without case; the first match wins.
CString DimCheckCode(const CString& dimType);

// The model database of one run.
struct TJModelDB {
    QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
    QVIMEXPIMP::Interface::CQVIMDBManager* manager = nullptr;
    AttrMng_Extract::IAttributeMng* attributes = nullptr;
    AxisPosMng_Extract::IAxisPosMng* axes = nullptr;

    int Open(const CString& modelPath);
    // The catalogue and the axes let go; the model stays bound.
    void ReleaseCatalogues();
};

// Between the result feed and the outputs.
class CTJData : public CInnerToolHolder {
public:
    CTJData();
    ~CTJData() override;
    void SetQDLibInfo(const CString& a, const CString& b, const CString& c);
    void SetDELibInfo(const CString& a, const CString& b, const CString& c, const CString& d);
    void AddComponent(StResultRecord* rec);
    void AddComponentEx(StResultRecord* rec);
    static bool HasItemTexts(StResultRecord& rec);
    void ClassifyComponent(StResultRecord& rec) const;
    void SetUploadPath();
    int Serialize();
    void Clear();
    CString GetDataType() const { return m_pub->GetDataType(); }

    std::shared_ptr<CTJPubData> m_pub;
    std::shared_ptr<CTJBlockData> m_blocks;
    std::map<CString, CString> m_categories;

private:
    void TakeRecord(StResultRecord* r, void (CTJBlockData::*add)(StResultRecord&&));

    mutable CString m_categoryKey;  // "floor$region", reused for every record
};

}  // namespace PrepTJ
