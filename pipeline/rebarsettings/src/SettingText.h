#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/CStringArray.h"

// The text operations of the setting tables. "\\t" below is the two characters backslash and t
// that the picture data use between names and values, never a tab.
namespace PLATFORM_SWITCH {

extern const wchar_t kPiece[];         // "▲", between the tokens of a composite value
extern const wchar_t kPicSeparator[];  // "\\t"
extern const wchar_t kRemovedPrefix[];

bool IsBeamKind(const CString& beamKind);
// The pieces between separators, empty pieces dropped.
std::vector<CString> SplitText(const CString& text, const CString& separator);
// The first position 0, step, 2 step, ... holding the name; -1 when none.
int FindSettingIndex(const std::vector<CString>& list, const CString& name, int step);
// The value of the first pair of the name, or the empty text.
CString GetSettingValue(const std::vector<CString>& pairs, const CString& name);
void MarkSettingRemoved(CStringArray& table, const CString& name);
// Replaces every occurrence, searching on behind each inserted text; the number replaced.
int ReplaceAllText(CString& text, const CString& from, const CString& to);
CString ToUpperText(const CString& text);

struct CompositeValue {
    int selection = -1;
    std::vector<CString> pairs;
};
CompositeValue ParseCompositeValue(const CString& value);
// The two arguments of a max expression, lower-cased and trimmed.
std::optional<std::pair<CString, CString>> ParseMaxExpression(const CString& value);
CString MapSGIndexToYS(const CString& text);
CString MapYSIndexToSG(const CString& text);
// The whole number at the start, cut before the first of A B C D L N; 0 when there is none.
int ReadLeadingNumber(const CString& text);

std::pair<CString, CString> GetGSPCSetting(const CString& text);
void SetGSPCSetting(const CString& text, CStringArray& table);
CString BuildGSPCPicData(const CString& text);

}  // namespace PLATFORM_SWITCH
