#include "UiParts/RibbonElement.h"

#include <cwctype>

namespace GUI {

Element::~Element()
{
    for (Element* child : m_children) delete child;
}

CategoryInfo::~CategoryInfo()
{
    for (Element* hidden : m_hiddenElements) delete hidden;
}

int ParseInt(const CString& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i++] - L'0');
        if (value > 2147483648LL) value = 2147483648LL;  // saturate, never overflow
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

std::vector<int> ParseCollapseOrder(const CString& text)
{
    std::vector<int> order;
    size_t start = 0;
    while (start < text.size()) {
        size_t semi = text.find(L';', start);
        if (semi == std::wstring::npos) {
            order.push_back(ParseInt(text.substr(start)));
            break;
        }
        order.push_back(ParseInt(text.substr(start, semi - start)));
        start = semi + 1;
    }
    return order;
}

}  // namespace GUI
