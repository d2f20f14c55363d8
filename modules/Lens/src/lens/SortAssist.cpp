/*
 * Split replaces the stored runs and GetKey joins them into the sort key, so Split has to come
 * first; until then the key is empty.
 */
#include "SortAssist.h"

namespace lens {

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
constexpr size_t kDigitWidth = 6;
}  // namespace

void CSortAssist::Split(const CString& text)
{
    m_runs.clear();
    for (size_t i = 0; i < text.size();) {
        const bool digits = IsDigit(text[i]);
        size_t end = i;
        while (end < text.size() && IsDigit(text[end]) == digits) ++end;
        m_runs.push_back({CString(text.substr(i, end - i)), digits});
        i = end;
    }
}

CString CSortAssist::GetKey() const
{
    CString key;
    for (const auto& [run, digits] : m_runs) {
        // "A2" gives "A000002" and "A10" gives "A000010", so A2 sorts first. Runs of six or more
        // digits stay as they are.
        if (digits && run.size() < kDigitWidth) key += CString(L'0', static_cast<int>(kDigitWidth - run.size()));
        key += run;
    }
    return key;
}

}  // namespace lens
