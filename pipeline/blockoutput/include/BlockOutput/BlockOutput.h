#pragma once

// The result record of one run of a blocking or common-processing module, the pipeline's error-code
// texts, and the text rules of import tables. Every module that writes a block output or an import
// table includes this header, and the scheduler's serial-file reader reads the record through it:
// one definition, so all writers give the same bytes.
//
//     BlockOutput out;
//     out.projectId = 7;
//     out.checkCodes[L"block"] = code;
//     out.tables.push_back(new ImportTableData{L"tjqd_model", rows});
//     std::string text;
//     TextArchive::SaveToText(out, text);   // taken before the archive closes: no final line feed
//     out.ClearLists();
//
// Bytes: BlockOutput is class 0, CString 1, the map 2 and its pair 3 (when the map has an entry),
// the table vector next and ImportTableData after it when the vector has an element, then the
// serial-file vector and SerialFileData. The two pointer classes carry tracking 1 and a line feed
// before each object id; a null element is the class id -1 alone.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "os/CString.h"
#include "os/NumberFormat.h"

// Error codes of failed results (tagProcessRet's error code). Every library of the pipeline carries
// the same seventeen; a code travels with a failed result up to the processing monitor.
namespace PIPELINE_ERR {

inline constexpr const wchar_t* k03050001 = L"03050001";
inline constexpr const wchar_t* k03050002 = L"03050002";
inline constexpr const wchar_t* k03050003 = L"03050003";
inline constexpr const wchar_t* k03050004 = L"03050004";
inline constexpr const wchar_t* k04010001 = L"04010001";
inline constexpr const wchar_t* k04020001 = L"04020001";
inline constexpr const wchar_t* k04030001 = L"04030001";
inline constexpr const wchar_t* k04040001 = L"04040001";
inline constexpr const wchar_t* k04050001 = L"04050001";
inline constexpr const wchar_t* k04050002 = L"04050002";
inline constexpr const wchar_t* k06050001 = L"06050001";
inline constexpr const wchar_t* k06050002 = L"06050002";
inline constexpr const wchar_t* k07050001 = L"07050001";
inline constexpr const wchar_t* k07050002 = L"07050002";
inline constexpr const wchar_t* k07050003 = L"07050003";
inline constexpr const wchar_t* k07050004 = L"07050004";
inline constexpr const wchar_t* k01050006 = L"01050006";

inline constexpr const wchar_t* kAll[] = {k03050001, k03050002, k03050003, k03050004, k04010001, k04020001,
                                          k04030001, k04040001, k04050001, k04050002, k06050001, k06050002,
                                          k07050001, k07050002, k07050003, k07050004, k01050006};

// What the ones that are raised mean.
inline constexpr const wchar_t* kNoPackageFolder = k03050001;  // nothing unpacked to preprocess
inline constexpr const wchar_t* kRunFailed = k03050003;     // merge or result writing; a failed run without a message
inline constexpr const wchar_t* kNotUploaded = k03050004;   // the server has no uploaded project file
inline constexpr const wchar_t* kResultUpload = k06050001;  // the result package did not upload
inline constexpr const wchar_t* kServerState = k06050002;   // server values, extraction state or check codes refused
inline constexpr const wchar_t* kModuleStart = k07050001;   // a worker or a module could not start

// The kinds a failed result reports beside its message (tagProcessRet's error title).
inline constexpr const wchar_t* kKindData = L"数据错误";
inline constexpr const wchar_t* kKindVersion = L"版本错误";

}  // namespace PIPELINE_ERR

// One import table of an output: its name and its whole text (see the text rules below).
struct ImportTableData {
    CString name;
    CString rows;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& name& rows;
    }
};

// One serial file of an output: its name (which names a serial folder) and its bytes, unchanged.
struct SerialFileData {
    CString name;
    std::string content;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& name& content;
    }
};

// The output of one block or one common run. It owns what its two lists point to (raw pointers:
// a smart pointer is a class of its own in the archive and would change the bytes).
struct BlockOutput {
    int projectId = 0;
    CString projectKey;
    CString blockKey1;                      // the block's floor list
    CString blockKey2;                      // the block's component key, "Other", "axispos" or "doorwin"
    std::map<CString, CString> checkCodes;  // "block", "qddedim", "sysdim", "regiondim"
    std::vector<ImportTableData*> tables;
    std::vector<SerialFileData*> serialFiles;

    BlockOutput() = default;
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;
    BlockOutput(BlockOutput&& o) noexcept
        : projectId(o.projectId), projectKey(std::move(o.projectKey)), blockKey1(std::move(o.blockKey1)),
          blockKey2(std::move(o.blockKey2)), checkCodes(std::move(o.checkCodes)), tables(std::exchange(o.tables, {})),
          serialFiles(std::exchange(o.serialFiles, {}))
    {}
    BlockOutput& operator=(BlockOutput&& o) noexcept
    {
        if (this != &o) {
            ClearLists();
            projectId = o.projectId;
            projectKey = std::move(o.projectKey);
            blockKey1 = std::move(o.blockKey1);
            blockKey2 = std::move(o.blockKey2);
            checkCodes = std::move(o.checkCodes);
            tables = std::exchange(o.tables, {});
            serialFiles = std::exchange(o.serialFiles, {});
        }
        return *this;
    }
    ~BlockOutput() { ClearLists(); }

    // Deletes the tables and serial files and empties both lists; the header and the codes stay.
    void ClearLists()
    {
        for (ImportTableData* t : tables) delete t;
        for (SerialFileData* f : serialFiles) delete f;
        tables.clear();
        serialFiles.clear();
    }

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& projectId& projectKey& blockKey1& blockKey2& checkCodes& tables& serialFiles;
    }
};

namespace GJFILESERIAL {

// The graphic elements of one region with results in a block ("rhdata"). The archive holds the
// region key before the floor list.
struct RegionCompInfo {
    CString floors;
    CString regionKey;
    std::vector<CString> elementIds;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& regionKey& floors& elementIds;
    }
};

}  // namespace GJFILESERIAL

// Text of import tables: columns joined by TAB, each row ended by CR LF, no header row; integers
// "%d", reals "%lf". Row keys are MD5 digests of texts joined with "$".
namespace BlockText {

inline constexpr const wchar_t* kColumnSeparator = L"\t";
inline constexpr const wchar_t* kRowEnd = L"\r\n";
inline constexpr const wchar_t* kKeySeparator = L"$";

// Appends the text with backslashes doubled first, so those the later replacements insert stay
// single.
inline void AppendEscaped(CString& out, std::wstring_view text)
{
    // Runs without a character to escape go in whole: tables run to millions of characters.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // One test passes every character above CR but the backslash.
        const wchar_t c = text[i];
        if (c > L'\r' && c != L'\\') continue;
        const wchar_t* escaped = nullptr;
        switch (c) {
        case L'\\': escaped = L"\\\\"; break;
        case L'\t': escaped = L"\\t"; break;
        case L'\n': escaped = L"\\n"; break;
        case L'\r': escaped = L"\\r"; break;
        default: continue;
        }
        out.append(text.data() + from, i - from);
        out.append(escaped, 2);
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

inline CString EscapeField(const CString& text)
{
    CString out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

inline CString JoinFields(const std::vector<CString>& fields, const CString& separator, bool escape)
{
    std::size_t size = 0;
    for (const CString& f : fields) size += f.size() + separator.size();
    CString out;
    out.reserve(size);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += separator;
        if (escape) AppendEscaped(out, fields[i]);
        else out += fields[i];
    }
    return out;
}

// MD5 of the text's GBK bytes ("?" for what GBK lacks, the text up to a NUL), lower-case hex; an
// empty text gives an empty text.
inline CString MakeTextDigest(const CString& text) { return KVX_TOOLS::GetStrMd5Code(text); }

// MD5 of the bytes as they are; empty bytes give an empty text.
inline CString MakeBytesDigest(const std::string& bytes) { return KVX_TOOLS::GetStrMd5Code(bytes); }

// The check code of a record as the common stages make it: MD5 (lower-case hex) of the record's
// archive text (taken before the archive closes) with every line feed byte written as CR LF, the
// bytes a file written in text mode on the design's platform holds. Line feed bytes occur inside
// wide texts too ("上" is 0A 4E). Empty when the record cannot be archived.
template <class Record>
CString ArchiveTextModeDigest(const Record& record)
{
    std::string text;
    if (!TextArchive::SaveToText(record, text, nullptr)) return CString();
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return MakeBytesDigest(bytes);
}

// The key of several texts: their digest joined with the separator ("$"), never escaped.
// The text a key is the digest of: the parts joined with the separator, never escaped; appended to
// `out` (a buffer kept for many keys) or as a text of its own. Row keys are made several times per record.
inline void AppendKeyText(CString& out, std::initializer_list<std::wstring_view> fields,
                          std::wstring_view separator = kKeySeparator)
{
    std::size_t size = out.size();
    for (std::wstring_view f : fields) size += f.size() + separator.size();
    out.reserve(size);
    // Appended as views: `+=` of a view would make a CString of it first.
    for (const std::wstring_view* f = fields.begin(); f != fields.end(); ++f) {
        if (f != fields.begin()) out.append(separator.data(), separator.size());
        out.append(f->data(), f->size());
    }
}
inline CString JoinKeyText(std::initializer_list<std::wstring_view> fields, std::wstring_view separator = kKeySeparator)
{
    CString joined;
    AppendKeyText(joined, fields, separator);
    return joined;
}
inline CString MakeFieldsKey(std::initializer_list<std::wstring_view> fields,
                             std::wstring_view separator = kKeySeparator)
{
    return MakeTextDigest(JoinKeyText(fields, separator));
}
inline CString MakeFieldsKey(const std::vector<CString>& fields, const CString& separator = kKeySeparator)
{
    return MakeTextDigest(JoinFields(fields, separator, false));
}

// A floor list's floors (KVX_TOOLS::SplitFloorList), appended to `floors`.
inline void SplitFloorText(const CString& text, std::vector<CString>& floors)
{
    const std::vector<CString> split = KVX_TOOLS::SplitFloorList(text);
    floors.insert(floors.end(), split.begin(), split.end());
}

// "%d" and "%lf" as CString::Format writes them (the real through os::AppendNumber), without parsing
// a format: tables hold a number or two in every row.
// The digits are written here: std::to_wstring formats through vswprintf, about a thousand
// instructions a number (a rebar bar's row holds six).
inline CString IntText(int value)
{
    wchar_t digits[12];
    wchar_t* const end = digits + 12;
    wchar_t* first = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = L'-';
    return CString(std::wstring_view(first, static_cast<std::size_t>(end - first)));
}

inline CString RealText(double value)
{
    static const os::NumberSpec spec = [] {
        os::NumberSpec s;
        os::ParseNumberSpec("%f", s);
        return s;
    }();
    std::string text;
    os::AppendNumber(text, value, spec);
    return CString(std::wstring(text.begin(), text.end()));
}

namespace detail {
template <class It>
void AppendRow(CString& table, It first, It last, bool escape)
{
    // The separators' lengths are known here: no wcslen per column.
    constexpr std::wstring_view separator = kColumnSeparator, rowEnd = kRowEnd;
    for (It c = first; c != last; ++c) {
        if (c != first) table.append(separator.data(), separator.size());
        if (escape) AppendEscaped(table, *c);
        else table.append(std::wstring_view(*c));
    }
    table.append(rowEnd.data(), rowEnd.size());
}
}  // namespace detail

// One row: the columns joined by TAB and ended by CR LF. A braced list of columns is only viewed,
// never copied.
inline void AppendRow(CString& table, std::initializer_list<std::wstring_view> columns, bool escape)
{
    detail::AppendRow(table, columns.begin(), columns.end(), escape);
}
inline void AppendRow(CString& table, const std::vector<CString>& columns, bool escape)
{
    detail::AppendRow(table, columns.begin(), columns.end(), escape);
}

}  // namespace BlockText
