#pragma once

#include <map>
#include <memory>

#include "ReportKit/Report.h"
#include "os/CString.h"
#include "os/Export.h"

// What the picture preparer keeps of a rebar picture (nothing here reads it further).
class KVX_API CSteelPicture {
public:
    virtual ~CSteelPicture() = default;
    int kind = 0;
    double scale = 0;
};

// The rebar grade codes and their letters in the symbol font "QVIIFONT".
class KVX_API CSteelTypeFont {
public:
    // The letter of a grade code ("A" for a code not in the table).
    static CString GradeLetter(int code);
    // The grade's letter followed by the diameter ("%g": code 2 and 12 give "B12").
    static CString GradeText(int code, double diameter);
};

// The process-wide picture preparer of the rebar reports: the symbol font made usable in this
// process, the type and floor texts.
class KVX_API CPicPrepare {
public:
    static constexpr const wchar_t* kFontFile = L"QVIIFONT.TTF";

    static CPicPrepare* Instance();
    static void Release();
    virtual ~CPicPrepare();

    void SetReport(report::Report report) { m_report = report; }
    // "<code>#<diameter>" as the grade's letter and the diameter; anything else unchanged.
    static CString SymbolText(const CString& text);
    // A floor number gets "层"; a name loses its leading "∮".
    static CString FloorLabel(const CString& text);
    // Registers common/QVIIFONT.TTF with this process's drawing (no font folder, no registry);
    // false without the file.
    static bool InstallSymbolFont();
    // The same with the font file of `folder`.
    static bool InstallSymbolFontFrom(const CString& folder);

private:
    CPicPrepare();

    report::Report m_report;
    std::map<int, int> m_map;
    std::unique_ptr<CSteelPicture> m_picture;
};
