#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QVSmartGraph/QVSmartGraph.h"

namespace SnapshotTool {

struct TextLess {
    bool operator()(const CString& a, const CString& b) const { return os::text::CompareUtf16(a, b) < 0; }
};
// (region type, region), ordered by type then region.
struct PairLess {
    bool operator()(const std::pair<CString, CString>& a, const std::pair<CString, CString>& b) const
    {
        const int r = os::text::CompareUtf16(a.first, b.first);
        return r != 0 ? r < 0 : os::text::CompareUtf16(a.second, b.second) < 0;
    }
};
using RegionPairs = std::set<std::pair<CString, CString>, PairLess>;

struct ComponentSummary {
    CString floor, discipline, cls, subClass, name, handle;
    RegionPairs regions;
};

// The summaries of one run and the files made from them.
class SummaryStore {
public:
    SummaryStore(int epid, int ppid) : epid_(epid), ppid_(ppid) {}
    void Add(ComponentSummary summary);
    bool Empty() const { return components_.empty(); }
    std::string RegionText() const;  // "comp.region": a line a (floor, pair)
    std::string DetailText() const;  // "comp.componentdetail": a line a component

private:
    int epid_, ppid_;
    std::vector<ComponentSummary> components_;
    std::map<CString, RegionPairs, TextLess> floors_;
};

// The handle text of a handle record: "none" is empty, an empty text the GUID.
CString HandleText(const QVSG::HandleRecord& handle);

// Walks the first project's components (console lines as it goes), hides axis grids and
// construction sections, and writes the two files into `folder` (ending with "/"). False when the
// model has no project. `hidden`, when given, gets the ids of the graphic elements it hid, in order;
// `walked`, when given, is called once the walk is done (what it hides is hidden), before the files.
bool TraverseComponents(QVSG::IView& view, const CString& folder, int epid, int ppid,
                        std::vector<CString>* hidden = nullptr, const std::function<void()>& walked = {});
// Hides the graphic elements of these ids in a view (of the model whose walk gave them).
void HideElements(QVSG::IView& view, const std::vector<CString>& ids);

// A file written whole: nothing for an empty text, else an older file replaced.
void WriteSummaryFile(const CString& path, const std::string& text);

}  // namespace SnapshotTool
