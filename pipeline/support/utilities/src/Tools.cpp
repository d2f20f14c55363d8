/*
 * Gives the pipeline its shared helpers, many of them thin layers that settle text and path rules
 * before calling the os functions. The relative and absolute path functions turn paths to forward
 * slashes, then compare or join them part by part against the program folder. Floor ranges and
 * versions are split into pieces and read by LeadingInteger, which accepts any text. The folder
 * functions that make, copy or delete return 1 for success and 0 for failure.
 */
#include "Utilities/Tools.h"

// libcrypto's own MD5 functions, deprecated in OpenSSL 3 for the EVP interface and kept, as CommonKit's
// file digest takes them (docs/ARCHITECTURE-NOTES.md).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cwctype>

#include "os/Files.h"
#include "os/Guid.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace KVX_TOOLS {
namespace {

const wchar_t* const kSteelTypes[] = {L"钢柱", L"钢梁", L"钢板", L"螺栓"};
constexpr const wchar_t* kFullWidthComma = L"，";
constexpr const wchar_t* kStorey = L"层";
constexpr double kMegabyte = 1048576.0;
constexpr int kRegValueMaxChars = 99;

CString Slashed(CString path)
{
    path.Replace(L'\\', L'/');
    return path;
}

// The program folder's name on Linux has no ".exe"; the callers name their programs as the design
// does, so a trailing ".exe" is not part of the match.
CString ProgramName(CString name)
{
    if (name.GetLength() > 4 && name.Right(4) == L".exe") name = name.Left(name.GetLength() - 4);
    return name;
}

// The running processes of that name that this program started: the only ones it may end.
std::vector<os::process::ProcessId> OwnProcesses(const CString& exeName)
{
    return os::process::StartedByName(ProgramName(exeName));
}

void AddFolderSize(const CString& folder, unsigned long long& total)
{
    for (const auto& e : os::FindFiles(folder + L"/*")) {
        // Links are skipped, so their targets are not counted and a link back to a parent folder
        // cannot make the recursion endless.
        if (e.isLink) continue;
        if (e.isDirectory) AddFolderSize(folder + L"/" + e.name, total);
        else total += e.size;
    }
}

}  // namespace

long long LeadingInteger(const CString& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long n = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // The value stops growing at 18 digits, so it cannot overflow and its negation or a
        // difference of two still fits; further digits are passed over.
        if (n < 100000000000000000LL) n = n * 10 + (text[i] - L'0');
    }
    return negative ? -n : n;
}

int SeekFile(const CString& path) { return os::FindAny(Slashed(path)) ? 1 : 0; }

// Appends every piece, empty ones too: "a,,b," gives "a", "", "b" and "", and an empty text gives
// one empty piece.
void SplitStringRaw(const CString& text, const CString& separator, std::vector<CString>& list)
{
    if (separator.IsEmpty()) {
        list.push_back(text);
        return;
    }
    CString rest = text;
    for (int pos = rest.Find(separator); pos >= 0; pos = rest.Find(separator)) {
        list.push_back(rest.Left(pos));
        rest = rest.Mid(pos + separator.GetLength());
    }
    list.push_back(rest);
}

void SplitString(const CString& text, const CString& separator, std::vector<CString>& list)
{
    std::size_t before = list.size();
    SplitStringRaw(text, separator, list);
    // Only one empty piece is dropped, and only from those this call added: "a,," gives "a" and
    // "", an empty text gives nothing.
    if (!separator.IsEmpty() && list.size() > before && list.back().IsEmpty()) list.pop_back();
}

void SplitFloor(const CString& floors, std::vector<CString>& list)
{
    // The order of this list decides, not the place in the text: "1/3,5" is split at the comma.
    // The commas give ranges, the other two give items.
    for (const wchar_t* sep : {L",", kFullWidthComma, L"/", kStorey}) {
        if (floors.Find(sep) >= 0) {
            SplitFloor(list, sep, floors);
            return;
        }
    }
    list.push_back(floors);
}

void SplitFloor(std::vector<CString>& list, const CString& separator, const CString& floors)
{
    // Replaces what the list held, where SplitString appends.
    list.clear();
    std::vector<CString> pieces;
    SplitString(floors, separator, pieces);
    bool range = separator == L"," || separator == kFullWidthComma;
    if (!range) {
        list = pieces;
        return;
    }
    // An empty text names no floor.
    if (pieces.empty()) return;
    const CString& first = pieces.front();
    const CString& last = pieces.back();
    list.push_back(first);
    // A damaged text ("1,2000000000") would fill the memory: a range of more numbers than any building
    // has floors keeps its two ends only.
    const long long from = LeadingInteger(first), to = LeadingInteger(last);
    // "1,5" adds 2, 3 and 4 between the ends, which keep their own text. A falling range such as
    // "5,1" passes the check but adds nothing between. 1 to 1000 is filled, 1 to 1001 is not.
    if (to - from + 1 <= kMaxFloorRange) {
        for (long long n = from + 1; n <= to - 1; ++n) list.push_back(CString::Formatted(L"%d", static_cast<int>(n)));
    }
    list.push_back(last);
}

// "3层" stays one item here, while SplitFloor makes it "3".
std::vector<CString> SplitFloorList(const CString& floors)
{
    std::vector<CString> list;
    for (const wchar_t* sep : {L",", kFullWidthComma, L"/"}) {
        if (floors.Find(sep) >= 0) {
            SplitFloor(list, sep, floors);
            return list;
        }
    }
    list.push_back(floors);
    return list;
}

int GetFloorCount(CString floors)
{
    floors.Replace(kFullWidthComma, L",");
    floors.Replace(L"／", L"/");
    int comma = floors.Find(L',');
    // Both ends count: "1,5" gives 5 - 1 + 1 = 5, and "-1,2" gives 4.
    if (comma >= 0)
        return static_cast<int>(LeadingInteger(floors.Mid(comma + 1)) - LeadingInteger(floors.Left(comma)) + 1);
    if (floors.Find(L'/') >= 0) {
        // There is one more item than there are slashes: "1/3/5" gives 3.
        int count = 1;
        for (wchar_t c : floors) count += c == L'/';
        return count;
    }
    return 1;
}

void CreateGUID(CString& guid) { guid = os::GuidToHex32(os::NewGuid()); }

int DeleteNoNullDirectory(const wchar_t* folder)
{
    if (!folder || !*folder) return 0;
    CString path = Slashed(folder);
    while (path.GetLength() > 1 && path.Right(1) == L"/") path = path.Left(path.GetLength() - 1);
    return os::DeleteTree(path) ? 1 : 0;
}

int ConvertVerToInt(const CString& version)
{
    CString text = version;
    text.TrimLeft(L"AZ");
    text.Trim(L' ');
    std::vector<CString> parts;
    SplitStringRaw(text, L".", parts);
    uint32_t value = 0;  // wraps as the 32-bit arithmetic of stored versions does
    // "2.10.3" becomes (2 * 1000 + 10) * 1000 + 3 = 2010003. Two versions compare part by part
    // only with the same number of parts: "1.2" is 1002, "1.2.0" is 1002000.
    for (const auto& part : parts) value = value * 1000u + static_cast<uint32_t>(LeadingInteger(part));
    return static_cast<int>(value);
}

bool IsCurVerSmall(const CString& version, const CString& other)
{
    return ConvertVerToInt(version) < ConvertVerToInt(other);
}

// Defined outside the header so that its users need no OpenSSL header. The byte count tells an
// empty input from one with data.
struct Md5Pieces::State {
    MD5_CTX md5;
    std::size_t bytes = 0;
};

Md5Pieces::Md5Pieces() : m_state(std::make_unique<State>()) { MD5_Init(&m_state->md5); }

// Defined here because unique_ptr needs the complete State to delete it.
Md5Pieces::~Md5Pieces() = default;

void Md5Pieces::operator()(const char* data, std::size_t size)
{
    MD5_Update(&m_state->md5, data, size);
    m_state->bytes += size;
}

namespace {
// The digest in lower-case hex.
CString FinalHex(MD5_CTX& md5)
{
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_Final(digest, &md5);
    static const char hex[] = "0123456789abcdef";
    CString out(2 * sizeof digest, L'0');
    for (std::size_t i = 0; i < sizeof digest; ++i) {
        // The high half comes first: byte 0x3a becomes "3a".
        out[2 * i] = static_cast<wchar_t>(hex[digest[i] >> 4]);
        out[2 * i + 1] = static_cast<wchar_t>(hex[digest[i] & 15]);
    }
    return out;
}
}  // namespace

CString Md5Pieces::HexDigest()
{
    if (m_state->bytes == 0) return CString();
    return FinalHex(m_state->md5);
}

CString GetStrMd5Code(const std::string& bytes)
{
    // Keys of import tables are digests of short texts, many per record: no state on the heap.
    if (bytes.empty()) return CString();
    MD5_CTX md5;
    MD5_Init(&md5);
    MD5_Update(&md5, bytes.data(), bytes.size());
    return FinalHex(md5);
}

CString GetStrMd5Code(const CString& text)
{
    // Only the part before the first NUL counts; without one, find returns npos and the whole text
    // is taken. The digest is over GBK bytes, so another encoding would change the result for
    // non-ASCII text.
    return GetStrMd5Code(os::text::ToGbk(std::wstring_view(text).substr(0, text.find(L'\0'))));
}

CString FormatDirPath(const CString& path)
{
    CString out = Slashed(path);
    while (out.GetLength() > 1 && out.Right(1) == L"/") out = out.Left(out.GetLength() - 1);
    return out;
}

int MyCreateDir(const CString& folder)
{
    CString path = FormatDirPath(folder);
    if (path.IsEmpty()) return 0;
    // Tries the folder itself first and climbs to the parent only on failure; each level is then
    // tried again once its parent is made.
    if (os::CreateDirectory(path)) return 1;
    int slash = path.ReverseFind(L'/');
    // No parent is left to make: the path is a single name or sits directly under the root.
    if (slash <= 0) return 0;
    if (!MyCreateDir(path.Left(slash))) return 0;
    return os::CreateDirectory(path) ? 1 : 0;
}

int MyCopyDir(const CString& source, const CString& target)
{
    CString from = FormatDirPath(source), to = FormatDirPath(target);
    if (!os::IsDirectory(to) && !MyCreateDir(to)) return 0;
    for (const auto& e : os::FindFiles(from + L"/*.*")) {
        CString src = from + L"/" + e.name, dst = to + L"/" + e.name;
        if (e.isDirectory) {
            // The first failure ends the whole copy and leaves what was already copied in place.
            if (!MyCopyDir(src, dst)) return 0;
        } else if (!os::CopyFileUnflushed(src, dst)) {
            return 0;
        }
    }
    return 1;
}

CString GetModuleDir() { return os::GetProgramFolder(); }

CString GetRPathFromAPath(const CString& absolutePath)
{
    std::vector<CString> base, path;
    // FormatDirPath removes a trailing slash, which would otherwise add an empty last part and one
    // "../" too many.
    SplitStringRaw(FormatDirPath(GetModuleDir()), L"/", base);
    SplitStringRaw(Slashed(absolutePath), L"/", path);
    std::size_t common = 0;
    // Folder names differ by letter case on this file system.
    while (common < base.size() && common < path.size() && base[common] == path[common]) ++common;
    CString out;
    for (std::size_t i = common; i < base.size(); ++i) out += L"../";
    out.TrimRight(L'/');
    for (std::size_t i = common; i < path.size(); ++i) out += L"/" + path[i];
    out.TrimLeft(L'/');
    return out;
}

CString GetAPathFromRPath(const CString& relativePath)
{
    std::vector<CString> base, path;
    SplitStringRaw(FormatDirPath(GetModuleDir()), L"/", base);
    SplitStringRaw(Slashed(relativePath), L"/", path);
    std::size_t up = 0;
    for (const auto& part : path) {
        // Only leading ".." parts climb; a later one stays in the result as text.
        if (part.CompareNoCase(L"..") != 0) break;
        ++up;
    }
    // More ".." than the program folder has parts climbs to the root and no further.
    std::size_t keep = up < base.size() ? base.size() - up : 1;
    CString out;
    // With /opt/app and ../data/x, two of the three parts "", "opt" and "app" are kept, giving
    // /opt/data/x.
    for (std::size_t i = 0; i < keep; ++i) out += base[i] + L"/";
    out.TrimRight(L'/');
    for (std::size_t i = up; i < path.size(); ++i) out += L"/" + path[i];
    return out;
}

CString FormatValue(double value)
{
    CString text = CString::Formatted(L"%.3f", value);
    // The decimal point stops the trimming, so 10.000 becomes "10." and then "10", while 2.500
    // becomes "2.5".
    text.TrimRight(L'0');
    if (text.Right(1) == L".") text = text.Left(text.GetLength() - 1);
    return text;
}

float GetFileSize(const std::vector<CString>& folders)
{
    float sum = 0.0f;
    for (const auto& folder : folders) {
        unsigned long long total = 0;
        AddFolderSize(FormatDirPath(folder), total);
        // Bytes are summed as integers and turned into megabytes once per folder: 1572864 bytes
        // give 1.5.
        sum += static_cast<float>(total / kMegabyte);
    }
    return sum;
}

int KillProcess(CString exeName)
{
    for (auto pid : OwnProcesses(exeName)) os::process::Terminate(pid);
    // The result is 0 in every case; GetCurProcessCount tells whether the processes are gone.
    return 0;
}

// Counts what KillProcess could end, so a wait for no process left cannot hang on a process of
// another program or another user.
int GetCurProcessCount(CString exeName) { return static_cast<int>(OwnProcesses(exeName).size()); }

bool IsXkbComp(const CString& typeName)
{
    // The whole name must match; a longer name that contains one of these does not count.
    for (const wchar_t* t : kSteelTypes)
        if (typeName == t) return true;
    return false;
}

bool QueryRegKey(const CString& keyPath, const CString& valueName, CString& value)
{
    std::wstring text;
    os::registry::Key key{os::registry::Root::LocalMachine, keyPath};
    // A text of more than 99 characters counts as a failure, and the caller's value then keeps
    // what it held.
    if (!os::registry::GetString(key, valueName, text) || text.size() > static_cast<std::size_t>(kRegValueMaxChars))
        return false;
    value = text;
    return true;
}

bool SetRegKey(const CString& keyPath, const CString& valueName, const CString& value)
{
    os::registry::Key key{os::registry::Root::LocalMachine, keyPath};
    // A missing key is made before the value is written; if that fails, nothing is written.
    if (!os::registry::KeyExists(key) && !os::registry::CreateKey(key)) return false;
    return os::registry::SetString(key, valueName, value);
}

}  // namespace KVX_TOOLS
