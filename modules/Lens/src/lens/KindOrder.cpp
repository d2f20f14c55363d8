// The component kinds of building and installation models in their display order: a kind's rank is
// its place in CommonKit's installation kinds (1 to 219), support and fitting categories included.
#include "KindOrder.h"

#include <map>

#include "CommonKit/InstallKinds.h"

namespace lens {

namespace {

const std::map<CString, int>& Ranks()
{
    static const std::map<CString, int> ranks = [] {
        std::map<CString, int> table;
        int rank = 0;
        for (const wchar_t* kind : TKVX_TOOLBOX::InstallKindOrder(TKVX_TOOLBOX::InstallKindView::Kinds))
            table.emplace(kind, ++rank);
        return table;
    }();
    return ranks;
}

}  // namespace

int KindRank(const CString& key)
{
    const auto& ranks = Ranks();
    auto it = ranks.find(key);
    return it == ranks.end() ? 0 : it->second;
}

int KindCount() { return static_cast<int>(Ranks().size()); }

}  // namespace lens
