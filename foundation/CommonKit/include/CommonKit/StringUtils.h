#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/CString.h"
#include "os/CStringArray.h"
#include "os/Export.h"

// The split and join rules of delimited text, the joint code of a library and a chapter, and
// conversions between number vectors and decimal texts. Texts built by one module are split by
// another, so the rules are exact: the separator must not be empty; an empty source gives no
// piece; a leading separator or two adjacent ones give empty pieces; a trailing one gives no empty
// last piece.
namespace TKVX_TOOLBOX {

// Empties the array, then splits into it.
KVX_API void SpliteString(CString strSource, const CString& strSeparator, CStringArray& arrResult);
// Splits and appends; the vector is not cleared first.
KVX_API void SplitCString(const CString& strSource, const CString& strSeparator, std::vector<CString>& vctResult);
// Splits, then takes the pieces in pairs as key and value (a later pair wins; an odd last piece is
// dropped).
KVX_API void SplitCStringToMap(const CString& strSource, const CString& strSeparator,
                               std::map<CString, CString>& mapResult);
// key1 sep value1 sep key2 sep value2 ... in map order; the separator's characters are trimmed
// from both ends of the result.
KVX_API CString MakeMapToCString(const std::map<CString, CString>& mapSource, const CString& strSeparator);

// "Joint+" + library + "++Lib++" + chapter.
KVX_API void JointLibChapter(const CString& strLib, const CString& strChapter, CString& strJoint);
// The reverse; both results are empty when the text has no "Joint+" or nothing after it has "++Lib++".
KVX_API void SplitLibChapter(const CString& strJoint, CString& strLib, CString& strChapter);

// The decimal number at the start of a text, as the run-time's _wtof reads one: leading white
// space, an optional sign, digits with one point, an exponent, up to the first character that does
// not fit; 0 when the text does not begin with a number. Neither hexadecimal nor infinity nor NaN
// are numbers here, and the point is "." whatever the process locale; a value beyond the range of a
// double is HUGE_VAL with its sign, one too small for it 0.
KVX_API double LeadingDecimal(std::wstring_view text);

// Each vector below is appended to, not cleared first. Texts become numbers by the decimal rule
// (leading white space, an optional sign, digits up to the first non-digit; no digits gives 0).
KVX_API void SwapVectorStringToBigInt(const std::vector<std::string>& vctSource, std::vector<int64_t>& vctResult);
KVX_API void SwapVectorStringToBigInt(const std::vector<CString>& vctSource, std::vector<int64_t>& vctResult);
KVX_API void SwapVectorBigIntToString(const std::vector<int64_t>& vctSource, std::vector<std::string>& vctResult);
KVX_API void SwapVectorBigIntToString(const std::vector<int64_t>& vctSource, std::vector<CString>& vctResult);
KVX_API void SwapVectorIntToString(const std::vector<int>& vctSource, std::vector<std::string>& vctResult);
// Each number cut to its low 32 bits.
KVX_API void SwapInt64ToInt(const std::vector<int64_t>& vctSource, std::vector<int>& vctResult);

}  // namespace TKVX_TOOLBOX
