#include "ImportMaps.h"

#include <cstdio>

#include "QVIMModel/QVIMInterface.h"
#include "ServerPaths/ServerPaths.h"
#include "os/TextCodec.h"

namespace AttrCatalog {

namespace {

ImportMaps g_maps;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The file's bytes as a text-mode read gives them: CR LF reads as LF.
std::string ReadTextFile(const std::string& path)
{
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[16384];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

// One token; white space inside the token's first quoted stretch belongs to it. The end of the
// bytes gives the end marker.
std::string ReadImportToken(const std::string& bytes, size_t& pos)
{
    std::string token;
    bool separates = true;
    bool quoteSeen = false;
    while (pos < bytes.size()) {
        const char c = bytes[pos++];
        if (IsSpace(c)) {
            if (!separates) token += c;
            else if (!token.empty()) return token;
        } else if (c == '"') {
            if (!quoteSeen) {
                separates = false;
                quoteSeen = true;
            } else {
                separates = true;
            }
        } else {
            token += c;
        }
    }
    return token.empty() ? std::string(kImportMapEnd) : token;
}

// Optional sign, then the leading decimal digits; none gives 0.
int LeadingInteger(const std::string& token)
{
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    long long value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        if (value <= 0x7FFFFFFFLL) value = value * 10 + (token[i] - '0');
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    if (value < -0x80000000LL) value = -0x80000000LL;
    return static_cast<int>(value);
}

enum class Section { None, Components, BigComponents, Domains };

}  // namespace

void LoadCompImportMaps(int discipline)
{
    g_maps.domains.clear();
    g_maps.bigComponents.clear();
    g_maps.components.clear();
    g_maps.answered.clear();
    const CString folder = GetServerPaths()->GetConfigFolder();
    const wchar_t* file = discipline == 0   ? L"QVIMCompImport_GJ.txt"
                          : discipline == 1 ? L"QVIMCompImport_TJ.txt"
                          : discipline == 2 ? L"QVIMCompImport_AZ.txt"
                                            : nullptr;
    if (!file) return;
    // The tokens are bytes, so no locale is needed (and switching the process's would race with
    // the worker's other threads).
    const std::string bytes = ReadTextFile(os::text::ToUtf8(folder + file));
    size_t pos = 0;
    Section section = Section::None;
    long long count = 0;
    std::string key;
    for (std::string token = ReadImportToken(bytes, pos); token != kImportMapEnd; token = ReadImportToken(bytes, pos)) {
        if (token == "EQVIMComponentType" || token == "EQVIMBigComponentType" || token == "EQVIMDomainType") {
            section = token == "EQVIMComponentType"      ? Section::Components
                      : token == "EQVIMBigComponentType" ? Section::BigComponents
                                                         : Section::Domains;
            count = 0;
            continue;
        }
        if (section == Section::None) continue;
        if (count++ % 2 == 0) {
            key = token;
            continue;
        }
        if (section == Section::Components) g_maps.components.emplace(key, token);
        else if (section == Section::BigComponents) g_maps.bigComponents.emplace(LeadingInteger(key), token);
        else g_maps.domains.emplace(LeadingInteger(key), token);
    }
}

std::string GetCompImportName(int componentType)
{
    const auto known = g_maps.answered.find(componentType);
    if (known != g_maps.answered.end()) return known->second;
    std::string answer;
    std::wstring name;
    if (QVIM::Interface::GetQVIMCompAssociatedName(componentType, name)) {
        answer = os::text::ToGbk(name);
        const auto it = g_maps.components.find(answer);
        if (it != g_maps.components.end()) answer = it->second;
    }
    return g_maps.answered.emplace(componentType, std::move(answer)).first->second;
}

std::string GetDomainImportName(int domain)
{
    const auto it = g_maps.domains.find(domain);
    return it != g_maps.domains.end() ? it->second : std::string();
}

const ImportMaps& CurrentImportMaps() { return g_maps; }

}  // namespace AttrCatalog
