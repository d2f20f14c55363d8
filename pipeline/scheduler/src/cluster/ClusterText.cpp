/*
 * Builds and cuts the TAB-separated discovery datagrams, and checks names before they are used as
 * folder or file names. The parsing functions report no error: missing parts come back as fewer
 * fields, an empty address, port -1 or the number 0, and the caller has to test for these.
 */
#include "cluster/ClusterText.h"

#include <cctype>

#include "os/TextCodec.h"

namespace conductor::cluster {

std::vector<std::string> SplitDatagram(const std::string& bytes)
{
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(text.substr(start, tab - start));
    // Only a non-empty rest is added: "A\t\tB\t" gives "A", "" and "B", and an empty text gives no
    // fields.
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

int LeadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        // Tested after each digit, so a digit string of any length stops at the largest int and
        // the long long cannot overflow.
        if (value > 0x7fffffff) return 0x7fffffff;
    }
    return static_cast<int>(value);
}

void CutAddress(const std::string& field, std::string& address, int& port)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos) {
        address.clear();
        port = -1;
        return;
    }
    address = field.substr(0, colon);
    port = LeadingNumber(field.substr(colon + 1));
}

std::string MakeFind(const std::string& version, const std::string& address, int udpPort, int tcpPort)
{
    std::string text = std::string(kFindTag) + "\t" + version + "\t" + address + ":" + std::to_string(udpPort) + "\t" +
                       address + ":" + std::to_string(tcpPort);
    text.push_back('\0');
    return text;
}

std::string MakeAckFind(const std::string& address, int tcpPort, int capacity)
{
    std::string text =
        std::string(kAckFindTag) + "\t" + address + ":" + std::to_string(tcpPort) + "\t" + std::to_string(capacity);
    text.push_back('\0');
    return text;
}

CString FromLocalText(const std::string& text) { return CString(os::text::FromGbk(text).c_str()); }

bool IsProjectKey(const CString& key)
{
    const std::wstring text = key.GetString();
    // The fixed length and the hexadecimal digits together leave no room for separators or dots.
    if (text.size() != 32) return false;
    for (wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))) return false;
    return true;
}

bool IsPlainFileName(const CString& name)
{
    const std::wstring text = name.GetString();
    if (text.empty() || text == L"." || text == L"..") return false;
    // Refuses two dots anywhere, so "a..b" fails as well, while "a.b" passes.
    if (text.find(L"..") != std::wstring::npos) return false;
    for (wchar_t c : text)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

int OfferedCapacity(unsigned processors) { return processors < 2 ? 2 : static_cast<int>(processors); }

}  // namespace conductor::cluster
