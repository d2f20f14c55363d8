/*
 * Creates a single shared object on first use, loads a symbol font when it is constructed, and
 * turns grade codes and floor names into display text. Release destroys that object, so pointers
 * from Instance must not outlive it, and the next Instance call installs the font again.
 */
#include "Report/PicPrepare.h"

#include <cwchar>

#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Application.h"

namespace {

std::unique_ptr<CPicPrepare> g_preparer;

const std::map<int, wchar_t>& GradeTable()
{
    static const std::map<int, wchar_t> table = {
        {1, L'A'},  {2, L'B'},  {3, L'C'},  {4, L'D'},  {5, L'E'},  {6, L'L'},  {7, L'N'},  {8, L'Z'},  {11, L'H'},
        {12, L'I'}, {13, L'J'}, {14, L'K'}, {21, L'F'}, {22, L'G'}, {23, L'M'}, {24, L'O'}, {31, L'P'}, {32, L'Q'},
        {33, L'R'}, {34, L'S'}, {42, L'T'}, {43, L'U'}, {44, L'V'}, {52, L'W'}, {53, L'X'}, {54, L'Y'},
    };
    return table;
}

}  // namespace

CString CSteelTypeFont::GradeLetter(int code)
{
    // A code not in the table falls back to A.
    auto it = GradeTable().find(code);
    const wchar_t letter = it == GradeTable().end() ? L'A' : it->second;
    return CString(letter, 1);
}

CString CSteelTypeFont::GradeText(int code, double diameter)
{
    return GradeLetter(code) + CString::Formatted(L"%g", diameter);
}

CPicPrepare* CPicPrepare::Instance()
{
    if (!g_preparer) g_preparer.reset(new CPicPrepare());
    return g_preparer.get();
}

void CPicPrepare::Release() { g_preparer.reset(); }

CPicPrepare::CPicPrepare() : m_picture(std::make_unique<CSteelPicture>()) { InstallSymbolFont(); }

CPicPrepare::~CPicPrepare() = default;

bool CPicPrepare::InstallSymbolFont() { return InstallSymbolFontFrom(GetWaypoints()->GetCommonDir()); }

bool CPicPrepare::InstallSymbolFontFrom(const CString& folder)
{
    const CString source = folder + kFontFile;
    if (!os::PathExists(source)) return false;
    return uikit::AddPrivateFont(source);
}

// Text like 2#25.0 splits at the hash into code 2 and diameter 25, giving B25. Text without a
// hash, or starting with one, comes back unchanged.
CString CPicPrepare::SymbolText(const CString& text)
{
    const int hash = text.Find(L'#');
    if (hash <= 0) return text;
    const int code = static_cast<int>(std::wcstol(text.Left(hash).GetString(), nullptr, 10));
    const double diameter = std::wcstod(text.Mid(hash + 1).GetString(), nullptr);
    return CSteelTypeFont::GradeText(code, diameter);
}

CString CPicPrepare::FloorLabel(const CString& text)
{
    // Text with a nonzero leading number, or exactly 0, gets the suffix: -1 becomes -1层. Other
    // names only lose their leading ∮ marks.
    if (text == L"0" || std::wcstol(text.GetString(), nullptr, 10) != 0) return text + L"层";
    CString label = text;
    while (!label.IsEmpty() && label[0] == L'∮') label = label.Mid(1);
    return label;
}
