/*
 * Turns a floor's regions into archive text and that text into an MD5 digest; the sorted
 * containers make both independent of the order of insertion.
 */
#include "FlrPR.h"

#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"

namespace modelextras {

int SaveFlrPRText(std::string& text, const FlrPR& record)
{
    std::string made;
    if (!TextArchive::SaveToText(record, made)) return 0;
    text = std::move(made);
    return 1;
}

std::map<CString, CString, os::text::Utf16Less> MakeFloorDigests(
    const std::map<CString, FlrPR, os::text::Utf16Less>& floors)
{
    std::map<CString, CString, os::text::Utf16Less> digests;
    for (const auto& [floor, regions] : floors) {
        std::string text;
        // The floor's name stays out of the hashed text.
        if (SaveFlrPRText(text, regions)) digests[floor] = KVX_TOOLS::GetStrMd5Code(text);
    }
    return digests;
}

}  // namespace modelextras
