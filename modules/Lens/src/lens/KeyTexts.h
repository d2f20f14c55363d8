#pragma once

#include <utility>
#include <vector>

#include "Reservoir/ILensData.h"

// The key and content texts of selected entries and the captions of rebar grades. Joined texts use
// "&".
namespace lens {

// The grade's name ("一级钢" ... "预应力五级钢"); empty for a code without one.
CString GradeName(int grade);
// "%d-%g" of grade and diameter.
CString GradeDiameterText(const XKBSpecItem& item);
// "<name>直径<diameter>"; a code without a name gives "直径<diameter>".
CString GradeCaption(int grade, double diameter);
// "<grade>&<diameter>".
CString GradeDiameterKey(const XKBSpecItem& item);
// Exactly two parts set the grade and the diameter: 1; otherwise 0 and nothing changes.
int ParseGradeDiameterKey(const CString& key, XKBSpecItem& item);

// Four texts of a civil physical or installation accessory item.
struct FourTexts {
    CString first, second, third, fourth;
};
// The second, third and fourth joined.
CString ThreeTextKey(const FourTexts& item);
// Three parts set the three; two set the second and third and empty the fourth: 1; else 0.
int ParseThreeTextKey(const CString& key, FourTexts& item);

CString PairKey(const std::pair<CString, CString>& entry);
int ParsePairKey(const CString& key, std::pair<CString, CString>& entry);

// Codes in digit-aware order (A9 before A10): negative, 0 or positive.
int CompareDigitAware(const CString& a, const CString& b);

}  // namespace lens
