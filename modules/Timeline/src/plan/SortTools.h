#pragma once

#include <vector>

#include "Timeline/TimelineData.h"

// The component sort tools: items of a model (time dimensions, calculation items) in the fixed order of
// their component kinds and calculation items, by rank tables rather than alphabetically.
namespace Timeline {

using TavrelKVX_TP::StTPLTimeDim;

// The segment of elements outside every construction segment.
inline constexpr const wchar_t* kNoSegment = L"未分区";

// The rank tables (a name's rank is its place, from 1).
const std::vector<const wchar_t*>& CivilKinds();
const std::vector<const wchar_t*>& CivilItems();
const std::vector<const wchar_t*>& RebarKinds();
const std::vector<const wchar_t*>& InstallKinds();
const std::vector<const wchar_t*>& InstallItems();

// Civil path "kind\kind\item"; all three empty without a "\".
void SplitCivilPath(const CString& path, CString& a, CString& b, CString& c);
// Installation path "discipline\category\kind\item"; the key kind@category@discipline only with all
// three "\"; all five empty without a "\".
void SplitInstallPath(const CString& path, CString& key, CString& p1, CString& p2, CString& p3, CString& p4);

class CBaseSortTool {
public:
    virtual ~CBaseSortTool() = default;
    // "0" first, then floors by their number, texts without one (or a number 0 that is not "0") last.
    static int GetFloorRank(const CString& floor);
    // "未分区" after every named segment; named ones in ordinal text order.
    static bool IsSegmentBefore(const CString& s, const CString& t);
    // The time-dimension order: floor, then segment, then the path without the item-first flag.
    bool operator()(const StTPLTimeDim* e, const StTPLTimeDim* f) const;
    bool operator()(const StTPLTimeDim& e, const StTPLTimeDim& f) const { return (*this)(&e, &f); }
    // The path order with the tool's flag; null paths are never before.
    bool operator()(const CString* p, const CString* q) const;

protected:
    // Negative when p comes first, positive when q does, 0 when every level ranks equal.
    virtual int ComparePaths(const CString& p, const CString& q, bool itemFirst) const = 0;
    virtual bool ItemFirst() const { return false; }
};

class CTJSortTool : public CBaseSortTool {
public:
    explicit CTJSortTool(bool itemFirst = false) : m_itemFirst(itemFirst) {}

protected:
    int ComparePaths(const CString& p, const CString& q, bool itemFirst) const override;
    bool ItemFirst() const override { return m_itemFirst; }

private:
    bool m_itemFirst;
};

class CGJSortTool : public CBaseSortTool {
public:
    // Rebar path "kind\kind[\...]": the rest after a second "\" is dropped.
    static void SplitRebarPath(const CString& path, CString& a, CString& b);

protected:
    int ComparePaths(const CString& p, const CString& q, bool itemFirst) const override;
};

class CAZSortTool : public CBaseSortTool {
public:
    explicit CAZSortTool(bool itemFirst = false) : m_itemFirst(itemFirst) {}

protected:
    int ComparePaths(const CString& p, const CString& q, bool itemFirst) const override;
    bool ItemFirst() const override { return m_itemFirst; }

private:
    bool m_itemFirst;
};

// A model's time dimensions in the order of its unit project's discipline ("土建预算", "钢筋预算",
// "安装预算"); another discipline keeps the order given.
void SortTimeDims(const CString& discipline, std::vector<const StTPLTimeDim*>& dims);

}  // namespace Timeline
