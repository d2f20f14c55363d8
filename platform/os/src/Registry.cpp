#include "os/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

#include "os/ConfigFolder.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace os::registry {
namespace {

struct Value {
    std::wstring name;
    ValueType type = ValueType::String;
    std::wstring text;
    uint32_t number = 0;
};

struct KeyData {
    std::wstring path;                     // as first written
    std::map<std::wstring, Value> values;  // by lower-case name
};

// All keys of one root by lower-case path; a key's parents are keys of their own.
using Hive = std::map<std::wstring, KeyData>;

std::mutex g_folderMutex;
std::wstring g_folder;

std::wstring Lower(std::wstring s)
{
    for (auto& c : s) c = text::ToLower(c);
    return s;
}

// "a\\b\" and "\a\b" are "a\b"; "/" is taken as "\".
std::wstring Normalise(std::wstring path)
{
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    std::wstring out;
    bool sep = true;
    for (wchar_t c : path) {
        if (c == L'\\') {
            if (!sep) out.push_back(c);
            sep = true;
        } else {
            out.push_back(c);
            sep = false;
        }
    }
    if (!out.empty() && out.back() == L'\\') out.pop_back();
    return out;
}

const wchar_t* RootFileName(Root root)
{
    switch (root) {
    case Root::ClassesRoot: return L"HKEY_CLASSES_ROOT.reg";
    case Root::CurrentUser: return L"HKEY_CURRENT_USER.reg";
    case Root::LocalMachine: return L"HKEY_LOCAL_MACHINE.reg";
    case Root::Users: return L"HKEY_USERS.reg";
    }
    return L"HKEY_LOCAL_MACHINE.reg";
}

std::wstring Escape(const std::wstring& s)
{
    std::wstring out;
    for (wchar_t c : s) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::wstring Unescape(const std::wstring& s)
{
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        wchar_t n = s[++i];
        out.push_back(n == L't' ? L'\t' : n == L'n' ? L'\n' : n == L'r' ? L'\r' : n);
    }
    return out;
}

std::vector<std::wstring> SplitTabs(const std::wstring& line)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t c : line) {
        if (c == L'\t') parts.emplace_back();
        else parts.back().push_back(c);
    }
    return parts;
}

// File format, UTF-8, one line each:  K <TAB> key path        (a key)
//                                      S <TAB> name <TAB> text  (a string value of the key above)
//                                      D <TAB> name <TAB> number
std::string Serialise(const Hive& hive, const std::wstring& below = std::wstring())
{
    std::wstring out;
    std::wstring prefix = Lower(below);
    for (const auto& [lower, key] : hive) {
        if (!prefix.empty() && lower != prefix && lower.compare(0, prefix.size() + 1, prefix + L"\\") != 0) continue;
        std::wstring rel = prefix.empty() ? key.path : key.path.substr(std::min(key.path.size(), prefix.size() + 1));
        out += L"K\t" + Escape(prefix.empty() || lower != prefix ? rel : std::wstring()) + L"\n";
        for (const auto& [n, v] : key.values) {
            (void)n;
            if (v.type == ValueType::String) out += L"S\t" + Escape(v.name) + L"\t" + Escape(v.text) + L"\n";
            else out += L"D\t" + Escape(v.name) + L"\t" + std::to_wstring(v.number) + L"\n";
        }
    }
    return text::ToUtf8(out);
}

// Parses the format above into `hive`, with every key path put below `below`.
bool Parse(const std::string& bytes, Hive& hive, const std::wstring& below = std::wstring())
{
    std::wstring all = text::FromUtf8(bytes);
    KeyData* current = nullptr;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos) end = all.size();
        std::wstring line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        auto parts = SplitTabs(line);
        if (parts[0] == L"K" && parts.size() == 2) {
            std::wstring rel = Normalise(Unescape(parts[1]));
            std::wstring path = below.empty() ? rel : rel.empty() ? below : below + L"\\" + rel;
            current = &hive[Lower(path)];
            if (current->path.empty()) current->path = path;
        } else if ((parts[0] == L"S" || parts[0] == L"D") && parts.size() == 3 && current) {
            Value v;
            v.name = Unescape(parts[1]);
            if (parts[0] == L"S") {
                v.text = Unescape(parts[2]);
            } else {
                v.type = ValueType::Dword;
                v.number = static_cast<uint32_t>(std::wcstoul(parts[2].c_str(), nullptr, 10));
            }
            current->values[Lower(v.name)] = v;
        } else {
            return false;
        }
    }
    return true;
}

CString HiveFile(Root root) { return CString(RegistryFolder()) + L"/" + RootFileName(root); }

// Runs `fn` on the root's keys under the root's lock; when it returns true and `write` is set the
// keys are written back, the file replaced as a whole.
template <typename Fn>
bool WithHive(Root root, bool write, Fn fn)
{
    std::wstring folder = RegistryFolder();
    if (write && !EnsurePrivateFolder(folder)) return false;
    CString file = HiveFile(root);
    FileLock lock(file + L".lock");
    if (write && !lock.Lock()) return false;
    Hive hive;
    std::string bytes;
    if (ReadFile(file, bytes) && !Parse(bytes, hive)) return false;
    hive[L""].path = L"";  // the root always exists
    if (!fn(hive)) return false;
    if (!write) return true;
    return WriteFile(file, Serialise(hive));
}

std::wstring ParentOf(const std::wstring& path)
{
    auto slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

void SetRegistryFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> guard(g_folderMutex);
    g_folder = folder;
}

std::wstring RegistryFolder()
{
    {
        std::lock_guard<std::mutex> guard(g_folderMutex);
        if (!g_folder.empty()) return g_folder;
    }
    return UserConfigFolder() + L"/registry";
}

Key SubKey(const Key& key, const std::wstring& sub)
{
    std::wstring base = Normalise(key.path), rest = Normalise(sub);
    return Key{key.root, base.empty() ? rest : rest.empty() ? base : base + L"\\" + rest};
}

bool KeyExists(const Key& key)
{
    std::wstring path = Lower(Normalise(key.path));
    return WithHive(key.root, false, [&](Hive& hive) { return hive.count(path) != 0; });
}

bool CreateKey(const Key& key)
{
    std::wstring path = Normalise(key.path);
    return WithHive(key.root, true, [&](Hive& hive) {
        for (std::wstring p = path; !p.empty(); p = ParentOf(p)) {
            KeyData& k = hive[Lower(p)];
            if (k.path.empty()) k.path = p;
        }
        return true;
    });
}

bool DeleteKey(const Key& key)
{
    std::wstring path = Lower(Normalise(key.path));
    if (path.empty()) return false;
    return WithHive(key.root, true, [&](Hive& hive) {
        auto it = hive.find(path);
        if (it == hive.end()) return false;
        // Siblings such as "a.x" sort between "a" and "a\\...", so look for the first child itself.
        const std::wstring childPrefix = path + L"\\";
        auto child = hive.lower_bound(childPrefix);
        if (child != hive.end() && child->first.compare(0, childPrefix.size(), childPrefix) == 0) return false;
        hive.erase(it);
        return true;
    });
}

std::vector<std::wstring> SubKeyNames(const Key& key)
{
    std::vector<std::wstring> names;
    std::wstring path = Lower(Normalise(key.path));
    WithHive(key.root, false, [&](Hive& hive) {
        for (const auto& [lower, k] : hive) {
            if (lower.empty() || lower == path) continue;
            if (ParentOf(lower) == path) names.push_back(k.path.substr(k.path.rfind(L'\\') + 1));
        }
        return true;
    });
    return names;
}

namespace {

bool GetValue(const Key& key, const std::wstring& name, Value& out)
{
    std::wstring path = Lower(Normalise(key.path));
    return WithHive(key.root, false, [&](Hive& hive) {
        auto k = hive.find(path);
        if (k == hive.end()) return false;
        auto v = k->second.values.find(Lower(name));
        if (v == k->second.values.end()) return false;
        out = v->second;
        return true;
    });
}

bool SetValue(const Key& key, const Value& value)
{
    std::wstring path = Lower(Normalise(key.path));
    return WithHive(key.root, true, [&](Hive& hive) {
        auto k = hive.find(path);
        if (k == hive.end()) return false;
        k->second.values[Lower(value.name)] = value;
        return true;
    });
}

}  // namespace

bool GetString(const Key& key, const std::wstring& name, std::wstring& value)
{
    Value v;
    if (!GetValue(key, name, v) || v.type != ValueType::String) return false;
    value = v.text;
    return true;
}

bool GetDword(const Key& key, const std::wstring& name, uint32_t& value)
{
    Value v;
    if (!GetValue(key, name, v) || v.type != ValueType::Dword) return false;
    value = v.number;
    return true;
}

bool SetString(const Key& key, const std::wstring& name, const std::wstring& value)
{
    Value v;
    v.name = name;
    v.text = value;
    return SetValue(key, v);
}

bool SetDword(const Key& key, const std::wstring& name, uint32_t value)
{
    Value v;
    v.name = name;
    v.type = ValueType::Dword;
    v.number = value;
    return SetValue(key, v);
}

bool DeleteValue(const Key& key, const std::wstring& name)
{
    std::wstring path = Lower(Normalise(key.path));
    return WithHive(key.root, true, [&](Hive& hive) {
        auto k = hive.find(path);
        return k != hive.end() && k->second.values.erase(Lower(name)) != 0;
    });
}

bool SaveKey(const Key& key, const std::wstring& file)
{
    std::wstring path = Normalise(key.path);
    std::string bytes;
    bool ok = WithHive(key.root, false, [&](Hive& hive) {
        if (!hive.count(Lower(path))) return false;
        bytes = Serialise(hive, path);
        return true;
    });
    return ok && WriteFile(CString(file), bytes);
}

bool RestoreKey(const Key& key, const std::wstring& file)
{
    std::string bytes;
    if (!ReadFile(CString(file), bytes)) return false;
    std::wstring path = Normalise(key.path);
    Hive loaded;
    if (!Parse(bytes, loaded, path)) return false;
    return WithHive(key.root, true, [&](Hive& hive) {
        std::wstring lower = Lower(path);
        if (!hive.count(lower)) return false;
        for (auto it = hive.begin(); it != hive.end();) {
            bool below =
                !lower.empty() && (it->first == lower || it->first.compare(0, lower.size() + 1, lower + L"\\") == 0);
            if (lower.empty() || below) it = hive.erase(it);
            else ++it;
        }
        for (auto& [k, v] : loaded) hive[k] = v;
        KeyData& self = hive[lower];
        if (self.path.empty()) self.path = path;
        return true;
    });
}

}  // namespace os::registry
