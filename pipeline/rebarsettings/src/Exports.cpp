/*
 * Implements the exported table conversions. The three calculation-setting exports share
 * ConvertTable and differ only in direction, which decides both the lookup name and the converter
 * method. The two span exports use no converters; they check the beam kind and change a few named
 * entries directly.
 */
#include "RebarSettings/RebarSettings.h"

#include "Converters.h"
#include "SettingText.h"

using namespace PLATFORM_SWITCH;

namespace {

// Only the open direction looks names up in the YS scheme; YSToSGForCalc expects SG names already
// and changes values alone.
enum class Direction { SGToYSForCalc, YSToSGForCalc, YSToSGForOpen };

// Walks the pairs; the count is read again on every step, so pairs a converter appends are
// walked too. The value is written before the name, both by position.
void ConvertTable(const CString& beamKind, CStringArray& table, Direction direction)
{
    const auto handler = CreateCalcSettingValHandler(beamKind);
    if (!handler) return;
    for (int j = 0; j + 1 < table.GetSize(); j += 2) {
        // Copies, not references: a converter may append to the table, which can move its elements
        // while the value is still in use.
        const CString name = table[j], value = table[j + 1];
        const ICompatibleCalcSettingVal* converter =
            direction == Direction::YSToSGForOpen ? handler->FindByYSName(name) : handler->FindBySGName(name);
        if (!converter) continue;
        switch (direction) {
        case Direction::SGToYSForCalc: {
            // Held in a local so that the element is addressed only after any append is done.
            const CString converted = converter->SGToYSValue(value, table);
            table[j + 1] = converted;
            table[j] = converter->GetYSName();
            break;
        }
        case Direction::YSToSGForCalc: table[j + 1] = converter->ConvertValue(value, table); break;
        case Direction::YSToSGForOpen: {
            const CString converted = converter->YSToSGValue(value, table);
            table[j + 1] = converted;
            table[j] = converter->GetSGName();
            break;
        }
        }
    }
}

// The value of the first pair of the name, when there is one.
CString* FindValue(CStringArray& table, const wchar_t* name)
{
    // The pointer leads into the table and is good only until the table changes size.
    const int i = FindSettingIndex(table, name, 2);
    return i >= 0 && i + 1 < table.GetSize() ? &table[i + 1] : nullptr;
}

}  // namespace

void CompatibleLiangCalcSettingSGToYSForCalcAPI(const CString& beamKind, CStringArray& table)
{
    ConvertTable(beamKind, table, Direction::SGToYSForCalc);
}

void CompatibleLiangCalcSettingYSToSGForCalcAPI(const CString& beamKind, CStringArray& table)
{
    ConvertTable(beamKind, table, Direction::YSToSGForCalc);
}

void CompatibleLiangCalcSettingYSToSGForOpenProjAPI(const CString& beamKind, CStringArray& table)
{
    ConvertTable(beamKind, table, Direction::YSToSGForOpen);
}

void CompatibleLiangKuaAdvSGToYSForCalcAPI(const CString& beamKind, const CStringArray& sideFlags,
                                           CStringArray& spanSettings, CStringArray& spanValues)
{
    if (!IsBeamKind(beamKind)) return;
    const std::pair<const wchar_t*, const wchar_t*> sides[] = {{L"LEFT", L"XBPJLX_-1"}, {L"RIGHT", L"XBPJLX_-2"}};
    for (const auto& side : sides) {
        // A side is converted only when its flag is exactly "1".
        if (GetSettingValue(sideFlags, side.first) != L"1") continue;
        if (CString* value = FindValue(spanSettings, side.second)) *value = MapSGIndexToYS(*value);
    }
    // Matches part of a name, so one entry covers every setting whose name contains it.
    for (const wchar_t* part : {L"RATIO1L_", L"RATIO2L_", L"RATIO1R_", L"RATIO2R_", L"WLEAVEL_", L"WLEAVER_"})
        for (int j = 0; j + 1 < spanValues.GetSize(); j += 2)
            if (spanValues[j].find(part) != CString::npos) ReplaceAllText(spanValues[j + 1], L"LNI", L"LN");
}

void CompatibleLiangKuaAdvYSToSGForOpenProjAPI(const CString& beamKind, CStringArray& spanSettings,
                                               CStringArray& spanValues)
{
    if (!IsBeamKind(beamKind)) return;
    if (CString* index = FindValue(spanSettings, L"XBPJLX")) {
        // A copy, since SetGSPCSetting gets the same table to change; index is not used after that
        // call, and ZTPJLX is looked up afresh.
        const CString mapped = MapYSIndexToSG(*index);
        *index = mapped;
        SetGSPCSetting(mapped, spanSettings);
        // Inverts the flag: "1" becomes "0", all else "1". Without an XBPJLX pair it is left
        // alone.
        if (CString* value = FindValue(spanSettings, L"ZTPJLX")) *value = *value == L"1" ? L"0" : L"1";
    }
    // Runs whether or not XBPJLX was found, and changes just the first pair of that name.
    if (CString* ratio = FindValue(spanValues, L"RATIO1L")) ReplaceAllText(*ratio, L"LN", L"LNI");
}
