#include "CommonKit/FileUtils.h"

namespace TKVX_TOOLBOX {

void SplitCString(const CString& source, const CString& separator, std::vector<CString>& result)
{
    if (source.IsEmpty() || separator.IsEmpty()) return;
    int pos = 0;
    for (;;) {
        const int at = source.Find(separator, pos);
        if (at < 0) break;
        result.push_back(source.Mid(pos, at - pos));
        pos = at + separator.GetLength();
    }
    if (pos < source.GetLength()) result.push_back(source.Mid(pos));
}

}  // namespace TKVX_TOOLBOX
