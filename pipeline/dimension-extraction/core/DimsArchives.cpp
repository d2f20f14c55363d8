/*
 * Converts the records of a dimension run to and from archive text, and supplies the MD5, library
 * name and sorting helpers that go with them. The functions keep no state between calls and do not
 * call each other, so sorting a list before archiving it is up to the caller. The sorts work in
 * place.
 */
#include "DimsArchives.h"

#include <algorithm>

#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"

namespace DimsTJ {

bool ParsePublicData(const std::string& text, TJ_V7_1::TJPublicData& data)
{
    TextArchive::ArchiveError error;
    return TextArchive::LoadFromText(text, data, &error);
}

bool QdDeTransToText(const std::vector<TJ_V7_1::ProjQd>& bills, const std::vector<TJ_V7_1::DE>& quotas,
                     std::string& text)
{
    TJ_V7_1::StQdDETrans trans{bills, quotas};
    // Saved into a local first, so a save that fails halfway cannot leave a partial text with the
    // caller.
    std::string out;
    if (!TextArchive::SaveToText(trans, out)) return false;
    text = std::move(out);
    return true;
}

bool RegionListToText(const std::vector<TJ_V7_1::RegionRec>& regions, std::string& text)
{
    std::string out;
    if (!TextArchive::SaveToText(regions, out)) return false;
    text = std::move(out);
    return true;
}

void BlockOutputToText(std::string* text, const BlockOutput& output)
{
    // A null `text` skips the save, and the result of the save is not passed on.
    if (text) TextArchive::SaveToText(output, *text);
}

CString Md5Hex(const std::string& bytes) { return KVX_TOOLS::GetStrMd5Code(bytes); }

CString Md5OfText(const CString& text) { return KVX_TOOLS::GetStrMd5Code(text); }

CString LibraryName(const CString& fileName)
{
    static const CString kMdb = L".mdb";
    CString name = fileName;
    if (name.GetLength() >= kMdb.GetLength() && name.Right(kMdb.GetLength()) == kMdb)
        name = name.Left(name.GetLength() - kMdb.GetLength());
    // "x.mdb.mdb" is "x.mdb" by now; the match at 1 cuts it to "x". A match at 0 is left alone,
    // since cutting there would empty the name.
    const int again = name.Find(kMdb);
    if (again > 0) name = name.Left(again);
    return name;
}

namespace {
template <class R, class... M>
void SortBy(std::vector<R>& list, M R::*... fields)
{
    std::stable_sort(list.begin(), list.end(), [&](const R& a, const R& b) {
        // The first field that differs decides: once r is not 0, the later fields are not
        // compared. Records equal in all the given fields keep their input order.
        int r = 0;
        ((r == 0 ? (r = os::text::CompareUtf16(a.*fields, b.*fields)) : 0), ...);
        return r < 0;
    });
}
}  // namespace

void SortProjQd(std::vector<TJ_V7_1::ProjQd>& bills)
{
    using Q = TJ_V7_1::ProjQd;
    SortBy(bills, &Q::strQDLibName, &Q::strCode, &Q::strName, &Q::strText3, &Q::strText4);
}

void SortDE(std::vector<TJ_V7_1::DE>& quotas)
{
    using D = TJ_V7_1::DE;
    SortBy(quotas, &D::str1, &D::str2, &D::str3, &D::str4);
}

void SortRegions(std::vector<TJ_V7_1::RegionRec>& regions)
{
    using R = TJ_V7_1::RegionRec;
    SortBy(regions, &R::strFloor, &R::strRegion, &R::strCategory);
}

}  // namespace DimsTJ
