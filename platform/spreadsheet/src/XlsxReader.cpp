// The xlsx reader: libzip for the package, libxml2's streaming reader for its parts, so a sheet
// of a million cells never becomes a tree in memory.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

#include <libxml/xmlreader.h>
#include <zip.h>

#include "SheetData.h"
#include "SheetKit/NumberFormat.h"

namespace sheet {

namespace {

constexpr std::int64_t kRatioFloor = 1 << 20;  // parts below 1 MiB may compress as well as they like

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package read through libxml2's reader, with the size caps enforced on the
// bytes that actually come out of the inflater (the directory's sizes may lie): the part's own and
// the workbook's over every part it reads.
class Part {
public:
    explicit Part(Budget& budget) : budget_(budget) {}
    ~Part()
    {
        if (reader_) xmlFreeTextReader(reader_);
        if (file_) zip_fclose(file_);
    }

    // False with the error when the part is missing (and `required`), too large or unreadable. A
    // part opened for `Push` has no pull reader.
    bool Open(zip_t* zip, const std::string& name, bool required, Error& error, bool pull = true)
    {
        name_ = name;
        zip_stat_t st;
        zip_stat_init(&st);
        const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
        if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
            if (required) error = {ErrorKind::Damaged, "the package has no part " + name};
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = {ErrorKind::Unsupported, "part " + name + " is encrypted"};
            return false;
        }
        const std::int64_t size = static_cast<std::int64_t>(st.size);
        const std::int64_t packed = std::max<std::int64_t>(1, static_cast<std::int64_t>(st.comp_size));
        if (size > Limits::kMaxPartBytes || (size > kRatioFloor && size / packed > Limits::kMaxPartRatio)) {
            error = {ErrorKind::TooLarge, "part " + name + " inflates to " + std::to_string(size) + " bytes"};
            return false;
        }
        limit_ = std::min<std::int64_t>(Limits::kMaxPartBytes, std::max<std::int64_t>(size, kRatioFloor));
        ratioBase_ = packed;
        file_ = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
        if (!file_) {
            error = {ErrorKind::Damaged, "part " + name + " cannot be opened"};
            return false;
        }
        if (!pull) return true;
        reader_ = xmlReaderForIO(&Part::ReadSome, nullptr, this, name.c_str(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
        if (!reader_) {
            error = {ErrorKind::Damaged, "part " + name + " cannot be read"};
            return false;
        }
        xmlTextReaderSetErrorHandler(
            reader_, [](void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}, nullptr);
        return true;
    }

    // Moves to the next node: 1, 0 at the end, -1 on an error (reported in `error`).
    int Next(Error& error)
    {
        const int r = xmlTextReaderRead(reader_);
        if (r < 0) {
            error = ReadError();
            return -1;
        }
        type_ = r == 1 ? xmlTextReaderNodeType(reader_) : XML_READER_TYPE_NONE;
        if (type_ == XML_READER_TYPE_DOCUMENT_TYPE) {
            error = DtdError();
            return -1;
        }
        return r;
    }

    // Why reading the part stopped: the bytes it gave (past a limit, or damaged), else its XML.
    Error ReadError() const
    {
        if (tooLarge_) return {ErrorKind::TooLarge, "part " + name_ + " inflates past its limit"};
        if (workbookTooLarge_)
            return {ErrorKind::TooLarge, "the workbook's parts inflate past its limit (at part " + name_ + ")"};
        if (damagedZip_) return {ErrorKind::Damaged, "part " + name_ + " is damaged in the package"};
        return {ErrorKind::Damaged, "part " + name_ + " is not well-formed XML"};
    }
    // No part of a workbook has a DTD; one here only serves entity tricks.
    Error DtdError() const { return {ErrorKind::Damaged, "part " + name_ + " declares a DTD"}; }
    const std::string& Name() const { return name_; }

    // The next bytes of the part under its limits: their count, 0 at the end, -1 past a limit or
    // damaged (ReadError says which).
    int Feed(char* buffer, int length) { return ReadSome(this, buffer, length); }

    // The current node's type, as Next found it.
    int Type() const { return type_; }
    bool IsStart(const char* local) const { return Type() == XML_READER_TYPE_ELEMENT && LocalIs(local); }
    bool IsEnd(const char* local) const { return Type() == XML_READER_TYPE_END_ELEMENT && LocalIs(local); }
    bool IsEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    int Depth() const { return xmlTextReaderDepth(reader_); }
    bool LocalIs(const char* local) const
    {
        const xmlChar* name = xmlTextReaderConstLocalName(reader_);
        return name && std::strcmp(reinterpret_cast<const char*>(name), local) == 0;
    }

    // The attributes of the current element by local name; `take(local, value)`, or
    // `take(local, value, prefixed)` where a prefixed "r:id" answers "id" with `prefixed` set.
    template <typename F>
    void Attributes(F&& take)
    {
        if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return;
        do {
            const char* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader_));
            const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader_));
            if constexpr (std::is_invocable_v<F&, const char*, const char*, bool>)
                take(local ? local : "", value ? value : "", xmlTextReaderConstPrefix(reader_) != nullptr);
            else take(local ? local : "", value ? value : "");
        } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
        xmlTextReaderMoveToElement(reader_);
    }

    // The text inside the current element, up to its end; false on an error.
    bool ElementText(std::string& text, Error& error)
    {
        text.clear();
        if (IsEmptyElement()) return true;
        const int depth = Depth();
        for (;;) {
            if (Next(error) != 1) return false;
            const int type = Type();
            if (type == XML_READER_TYPE_END_ELEMENT && Depth() == depth) return true;
            if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
                const xmlChar* value = xmlTextReaderConstValue(reader_);
                if (value) text += reinterpret_cast<const char*>(value);
            }
        }
    }

private:
    static int ReadSome(void* context, char* buffer, int length)
    {
        auto* self = static_cast<Part*>(context);
        const zip_int64_t got = zip_fread(self->file_, buffer, static_cast<zip_uint64_t>(length));
        if (got < 0) {
            self->damagedZip_ = true;
            return -1;
        }
        self->read_ += got;
        self->budget_.bytes += got;
        if (self->read_ > self->limit_ ||
            (self->read_ > kRatioFloor && self->read_ / self->ratioBase_ > Limits::kMaxPartRatio)) {
            self->tooLarge_ = true;
            return -1;
        }
        if (self->budget_.bytes > Limits::kMaxWorkbookBytes) {
            self->workbookTooLarge_ = true;
            return -1;
        }
        return static_cast<int>(got);
    }

    Budget& budget_;
    std::string name_;
    zip_file_t* file_ = nullptr;
    xmlTextReaderPtr reader_ = nullptr;
    int type_ = XML_READER_TYPE_NONE;
    std::int64_t limit_ = 0;
    std::int64_t ratioBase_ = 1;
    std::int64_t read_ = 0;
    bool tooLarge_ = false;
    bool workbookTooLarge_ = false;
    bool damagedZip_ = false;
};

// The attributes of an element as libxml2's SAX2 parser gives them: five pointers each (local
// name, prefix, namespace, the value's start and end). `take(local, value)` gets the value as a
// terminated text.
class SaxAttributes {
public:
    SaxAttributes(const xmlChar** attributes, int count) : attributes_(attributes), count_(count) {}

    template <typename F>
    void ForEach(F&& take) const
    {
        std::string value;
        for (int i = 0; i < count_; ++i) {
            const xmlChar* const* a = attributes_ + 5 * i;
            value.assign(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
            take(reinterpret_cast<const char*>(a[0]), value.c_str());
        }
    }

private:
    const xmlChar** attributes_;
    int count_;
};

// Reads a part opened without a pull reader through libxml2's SAX2 push parser, which makes no
// node for an element where the pull reader makes and frees one for each: the large parts (the
// sheets, the shared strings) go this way. `handler` has Start(local, attributes, depth),
// End(local, depth) and Text(text, length); Start or End returns false with `error` set to stop.
// The part's limits and its errors are the pull reader's: a DTD, bytes past a limit or damaged,
// XML that is not well formed.
template <typename Handler>
bool Push(Part& part, Handler& handler, Error& error)
{
    struct Context {
        Handler& handler;
        xmlParserCtxtPtr parser = nullptr;
        int depth = 0;
        bool stopped = false;
        bool dtd = false;
        void Stop()
        {
            stopped = true;
            xmlStopParser(parser);
        }
    };
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void* c, const xmlChar* local, const xmlChar*, const xmlChar*, int, const xmlChar**,
                            int count, int, const xmlChar** attributes) {
        auto& x = *static_cast<Context*>(c);
        if (!x.stopped &&
            !x.handler.Start(reinterpret_cast<const char*>(local), SaxAttributes(attributes, count), x.depth++))
            x.Stop();
    };
    sax.endElementNs = [](void* c, const xmlChar* local, const xmlChar*, const xmlChar*) {
        auto& x = *static_cast<Context*>(c);
        if (!x.stopped && !x.handler.End(reinterpret_cast<const char*>(local), --x.depth)) x.Stop();
    };
    sax.characters = [](void* c, const xmlChar* text, int length) {
        auto& x = *static_cast<Context*>(c);
        if (!x.stopped) x.handler.Text(reinterpret_cast<const char*>(text), length);
    };
    sax.cdataBlock = sax.characters;
    sax.ignorableWhitespace = sax.characters;
    sax.internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto& x = *static_cast<Context*>(c);
        x.dtd = true;
        x.Stop();
    };
    sax.serror = [](void*, xmlErrorPtr) {};

    Context context{handler};
    context.parser = xmlCreatePushParserCtxt(&sax, &context, nullptr, 0, part.Name().c_str());
    if (!context.parser) {
        error = {ErrorKind::Damaged, "part " + part.Name() + " cannot be read"};
        return false;
    }
    xmlCtxtUseOptions(context.parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    constexpr int kChunk = 64 * 1024;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    int got = 0, parsed = 0;
    do {
        got = part.Feed(buffer.get(), kChunk);
        if (got < 0) break;
        parsed = xmlParseChunk(context.parser, buffer.get(), got, got == 0);
    } while (got > 0 && parsed == 0 && !context.stopped);
    const bool wellFormed = context.parser->wellFormed != 0;
    if (context.parser->myDoc) xmlFreeDoc(context.parser->myDoc);
    xmlFreeParserCtxt(context.parser);
    if (context.dtd) error = part.DtdError();
    else if (context.stopped) return false;  // the handler's error
    else if (got < 0 || parsed != 0 || !wellFormed) error = part.ReadError();
    else return true;
    return false;
}

struct Relation {
    std::string type;
    std::string target;  // full part name
};

std::string FolderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A target relative to the folder of the part that names it, or absolute from the package root.
std::string ResolveTarget(const std::string& folder, const std::string& target)
{
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    // Fold "a/../b" and "./".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string piece = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The relations of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels") by id.
bool ReadRelations(zip_t* zip, const std::string& ofPart, std::map<std::string, Relation>& out, Budget& budget,
                   Error& error)
{
    const std::string folder = FolderOf(ofPart);
    const std::string name = folder + "_rels/" + ofPart.substr(folder.size()) + ".rels";
    Part part(budget);
    if (!part.Open(zip, name, false, error)) return error.kind == ErrorKind::None;
    int r;
    while ((r = part.Next(error)) == 1) {
        if (!part.IsStart("Relationship")) continue;
        std::string id, type, target, mode;
        part.Attributes([&](const char* local, const char* value) {
            if (!std::strcmp(local, "Id")) id = value;
            else if (!std::strcmp(local, "Type")) type = value;
            else if (!std::strcmp(local, "Target")) target = value;
            else if (!std::strcmp(local, "TargetMode")) mode = value;
        });
        if (mode != "External") out[id] = {type, ResolveTarget(folder, target)};
    }
    return r == 0;
}

bool ReadSharedStrings(zip_t* zip, const std::string& name, std::vector<std::string>& strings, Budget& budget,
                       Error& error)
{
    Part part(budget);
    if (!part.Open(zip, name, true, error, false)) return false;
    struct Strings {
        explicit Strings(std::vector<std::string>& into) : strings(into) {}
        std::vector<std::string>& strings;
        std::string current;
        bool inItem = false;
        int phonetic = 0;
        int textDepth = -1;  // in a t element of the item: its depth

        bool Start(const char* local, const SaxAttributes&, int depth)
        {
            if (textDepth >= 0) return true;  // what a t holds is its text
            if (!std::strcmp(local, "si")) {
                current.clear();
                inItem = true;
            } else if (!std::strcmp(local, "rPh")) {
                ++phonetic;  // reading aids above the text are not part of it
            } else if (inItem && phonetic == 0 && !std::strcmp(local, "t")) {
                textDepth = depth;
            }
            return true;
        }
        bool End(const char* local, int depth)
        {
            if (textDepth >= 0) {
                if (depth == textDepth) textDepth = -1;
            } else if (!std::strcmp(local, "si")) {
                strings.push_back(current);
                inItem = false;
            } else if (!std::strcmp(local, "rPh")) {
                --phonetic;
            }
            return true;
        }
        void Text(const char* text, int length)
        {
            if (textDepth >= 0) current.append(text, static_cast<size_t>(length));
        }
    } handler(strings);
    return Push(part, handler, error);
}

bool ReadStyles(zip_t* zip, const std::string& name, std::vector<std::string>& formats, Budget& budget, Error& error)
{
    Part part(budget);
    if (!part.Open(zip, name, true, error)) return false;
    std::map<int, std::string> custom;
    std::vector<int> xfFormats;
    bool inCellXfs = false;
    int r;
    while ((r = part.Next(error)) == 1) {
        if (part.IsStart("numFmt")) {
            int id = -1;
            std::string code;
            part.Attributes([&](const char* local, const char* value) {
                if (!std::strcmp(local, "numFmtId")) id = std::atoi(value);
                else if (!std::strcmp(local, "formatCode")) code = value;
            });
            if (id >= 0) custom[id] = code;
        } else if (part.IsStart("cellXfs")) {
            inCellXfs = !part.IsEmptyElement();
        } else if (part.IsEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && part.IsStart("xf")) {
            int id = 0;
            part.Attributes([&](const char* local, const char* value) {
                if (!std::strcmp(local, "numFmtId")) id = std::atoi(value);
            });
            xfFormats.push_back(id);
        }
    }
    if (r != 0) return false;
    formats.clear();
    for (int id : xfFormats) {
        const auto it = custom.find(id);
        std::string code = it != custom.end() ? it->second : BuiltinFormatCode(id);
        formats.push_back(code.empty() ? "General" : code);
    }
    return true;
}

// A cell or range address of the sheet: TooLarge when it is well formed but beyond the grid,
// Damaged otherwise.
bool AddressError(const char* text, Error& error)
{
    const char* p = text;
    while (*p == '$' || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) ++p;
    bool digits = *p != 0;
    for (; *p; ++p) digits = digits && ((*p >= '0' && *p <= '9') || *p == '$');
    error = {digits ? ErrorKind::TooLarge : ErrorKind::Damaged, std::string("cell address \"") + text + "\""};
    return false;
}

// The index of a shared string as a cell gives it; false for text that is no index of the list.
// The value of a text of nothing but decimal digits (at most 18 of them); false for any other text,
// which the callers then read as they always have.
bool PlainDigits(const char* begin, const char* end, unsigned long long& n)
{
    if (begin == end || end - begin > 18) return false;
    const auto [stop, problem] = std::from_chars(begin, end, n);
    return problem == std::errc() && stop == end;
}

bool SharedIndex(const std::string& value, size_t count, std::int32_t& index)
{
    unsigned long long plain = 0;
    if (PlainDigits(value.data(), value.data() + value.size(), plain)) {
        if (plain >= count) return false;
        index = static_cast<std::int32_t>(plain);
        return true;
    }
    const char* begin = value.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    const long long n = std::strtoll(begin, &end, 10);
    if (end == begin || *begin == '-' || *begin == '+') return false;
    while (*end == ' ') ++end;
    if (*end || n < 0 || static_cast<unsigned long long>(n) >= count) return false;
    index = static_cast<std::int32_t>(n);
    return true;
}

// A number cell's value as strtod reads it; false when it reads no number. The usual plain decimal
// goes through from_chars, which gives the same double faster; anything it does not take whole
// (spaces, a "+", hexadecimal, "inf", a value out of range) goes to strtod.
bool ParseNumber(const std::string& value, double& number)
{
    const char* begin = value.data();
    const char* end = begin + value.size();
    const auto [stop, problem] = std::from_chars(begin, end, number);
    if (problem == std::errc() && stop == end) return true;
    char* parsed = nullptr;
    number = std::strtod(begin, &parsed);
    return parsed != begin;
}

// What a cell's type attribute ("t") makes of its value.
enum class ValueKind { Number, Shared, Text, Boolean, Error };

ValueKind KindOf(const char* t)
{
    if (!std::strcmp(t, "s")) return ValueKind::Shared;
    if (!std::strcmp(t, "inlineStr") || !std::strcmp(t, "str") || !std::strcmp(t, "d")) return ValueKind::Text;
    if (!std::strcmp(t, "e")) return ValueKind::Error;
    if (!std::strcmp(t, "b")) return ValueKind::Boolean;
    return ValueKind::Number;
}

// A sheet's part, element by element: rows, cells with their values, merges, column widths and
// frozen panes.
class WorksheetReader {
public:
    WorksheetReader(const std::string& name, Sheet::Data& sheet, Budget& budget, Error& error)
        : name_(name), sheet_(sheet), budget_(budget), error_(error)
    {}

    bool Start(const char* local, const SaxAttributes& attributes, int depth)
    {
        if (cellDepth_ < 0) return StartOutsideCell(local, attributes, depth);
        if (valueDepth_ >= 0 || textDepth_ >= 0) return true;  // what a v or a t holds is its text
        // The children: v (value), is (inline string), f (formula: its cached value counts).
        if (inlineDepth_ >= 0) {
            // Inline strings: the t elements of the item, phonetic runs left out.
            if (!std::strcmp(local, "rPh")) ++phonetic_;
            else if (phonetic_ == 0 && !std::strcmp(local, "t")) textDepth_ = depth;
        } else if (!std::strcmp(local, "v")) {
            value_.clear();
            hasValue_ = true;
            valueDepth_ = depth;
        } else if (!std::strcmp(local, "is")) {
            value_.clear();
            hasValue_ = true;
            inlineDepth_ = depth;
            phonetic_ = 0;
        }
        return true;
    }

    bool End(const char* local, int depth)
    {
        if (cellDepth_ < 0) return true;
        if (depth == valueDepth_) valueDepth_ = -1;
        else if (depth == textDepth_) textDepth_ = -1;
        else if (textDepth_ >= 0 || valueDepth_ >= 0) return true;
        else if (depth == inlineDepth_) inlineDepth_ = -1;
        else if (inlineDepth_ >= 0 && !std::strcmp(local, "rPh")) --phonetic_;
        else if (depth == cellDepth_) return EndCell();
        return true;
    }

    void Text(const char* text, int length)
    {
        if (valueDepth_ >= 0 || textDepth_ >= 0) value_.append(text, static_cast<size_t>(length));
    }

private:
    bool StartOutsideCell(const char* local, const SaxAttributes& attributes, int depth)
    {
        if (!std::strcmp(local, "row")) {
            int next = row_ + 1;
            bool ok = true;
            attributes.ForEach([&](const char* name, const char* v) {
                if (!std::strcmp(name, "r")) {
                    const long long n = std::atoll(v);
                    if (n < 1 || n > Limits::kMaxRows) ok = false;
                    next = static_cast<int>(n - 1);
                }
            });
            if (!ok) {
                error_ = {ErrorKind::TooLarge, "row number beyond the grid in " + name_};
                return false;
            }
            row_ = next;
            column_ = -1;
        } else if (!std::strcmp(local, "c")) {
            int cellRow = std::max(row_, 0), cellColumn = column_ + 1;
            std::uint32_t style = 0;
            kind_ = ValueKind::Number;
            bool addressOk = true;
            attributes.ForEach([&](const char* name, const char* v) {
                if (name[0] == 0 || name[1] != 0) return;
                if (name[0] == 'r') {
                    addressOk = ParseCellName(v, cellRow, cellColumn);
                    if (!addressOk) AddressError(v, error_);
                } else if (name[0] == 's') {
                    unsigned long long n = 0;
                    if (!PlainDigits(v, v + std::strlen(v), n)) n = std::strtoul(v, nullptr, 10);
                    style = static_cast<std::uint32_t>(std::min<unsigned long long>(n, Sheet::Data::Cell::kNoStyle));
                } else if (name[0] == 't') {
                    kind_ = KindOf(v);
                }
            });
            if (!addressOk) return false;
            if (cellColumn >= Limits::kMaxColumns) {
                error_ = {ErrorKind::TooLarge, "column beyond the grid in " + name_};
                return false;
            }
            row_ = cellRow;
            column_ = cellColumn;
            cell_ = Sheet::Data::Cell(cellRow, cellColumn, style);
            cellDepth_ = depth;
            hasValue_ = false;
            value_.clear();
        } else if (!std::strcmp(local, "mergeCell")) {
            std::string ref;
            attributes.ForEach([&](const char* name, const char* v) {
                if (!std::strcmp(name, "ref")) ref = v;
            });
            Range range;
            if (!ParseRangeName(ref.c_str(), range)) return AddressError(ref.c_str(), error_);
            if (range.rows > 1 || range.columns > 1) sheet_.merges.push_back(range);
        } else if (!std::strcmp(local, "col")) {
            long first = 0, last = 0;
            double width = 0;
            attributes.ForEach([&](const char* name, const char* v) {
                if (!std::strcmp(name, "min")) first = std::atol(v);
                else if (!std::strcmp(name, "max")) last = std::atol(v);
                else if (!std::strcmp(name, "width")) width = std::atof(v);
            });
            // The file's width holds the cell padding (5 pixels of a 7-pixel digit in the
            // default font); the program shows it in characters.
            const double characters = std::floor(((width * 7 - 5) / 7) * 100 + 0.5) / 100;
            if (first >= 1 && last >= first && last <= Limits::kMaxColumns && characters > 0)
                sheet_.widths.push_back({static_cast<int>(first - 1), static_cast<int>(last - 1), characters});
        } else if (!std::strcmp(local, "pane")) {
            double x = 0, y = 0;
            std::string state;
            attributes.ForEach([&](const char* name, const char* v) {
                if (!std::strcmp(name, "xSplit")) x = std::atof(v);
                else if (!std::strcmp(name, "ySplit")) y = std::atof(v);
                else if (!std::strcmp(name, "state")) state = v;
            });
            if (state == "frozen" || state == "frozenSplit") {
                sheet_.frozenColumns = static_cast<int>(std::min<double>(std::max(x, 0.0), Limits::kMaxColumns));
                sheet_.frozenRows = static_cast<int>(std::min<double>(std::max(y, 0.0), Limits::kMaxRows));
            }
        }
        return true;
    }

    bool EndCell()
    {
        cellDepth_ = inlineDepth_ = -1;
        if (!hasValue_) return true;  // a styled empty cell
        if (sheet_.cells.size() >= static_cast<size_t>(Limits::kMaxCellsPerSheet)) {
            error_ = {ErrorKind::TooLarge, "more cells than the reader takes in " + name_};
            return false;
        }
        if (!budget_.TakeCell(sheet_.name, error_)) return false;
        Sheet::Data::Cell& cell = cell_;
        switch (kind_) {
        case ValueKind::Shared: {
            std::int32_t index = 0;
            if (!SharedIndex(value_, sheet_.shared ? sheet_.shared->size() : 0, index)) {
                error_ = {ErrorKind::Damaged, "cell " + CellName(cell.Row(), cell.Column()) + " of " + name_ +
                                                  " names shared string \"" + value_ + "\", which the workbook lacks"};
                return false;
            }
            cell.SetText(CellType::Text, -index - 1);
            break;
        }
        case ValueKind::Text:
        case ValueKind::Error:
            cell.SetText(kind_ == ValueKind::Error ? CellType::Error : CellType::Text,
                         static_cast<std::int32_t>(sheet_.strings.size()));
            sheet_.strings.push_back(value_);
            break;
        case ValueKind::Boolean: cell.SetNumber(CellType::Boolean, std::atoi(value_.c_str()) != 0 ? 1 : 0); break;
        case ValueKind::Number: {
            double number = 0;
            if (!ParseNumber(value_, number)) {
                // Not a number: keep what the file says as text rather than losing it.
                cell.SetText(CellType::Text, static_cast<std::int32_t>(sheet_.strings.size()));
                sheet_.strings.push_back(value_);
            } else {
                cell.SetNumber(CellType::Number, number);
            }
            break;
        }
        }
        sheet_.cells.push_back(cell);
        return true;
    }

    const std::string& name_;
    Sheet::Data& sheet_;
    Budget& budget_;
    Error& error_;
    int row_ = -1;     // the current row (0-based)
    int column_ = -1;  // the last cell's column
    // The cell being read: its element's depth (-1 outside one), and those of the v, is and t
    // elements it is in.
    int cellDepth_ = -1, valueDepth_ = -1, inlineDepth_ = -1, textDepth_ = -1;
    int phonetic_ = 0;
    bool hasValue_ = false;
    ValueKind kind_ = ValueKind::Number;
    Sheet::Data::Cell cell_{0, 0};
    std::string value_;
};

bool ReadWorksheet(zip_t* zip, const std::string& name, Sheet::Data& sheet, Budget& budget, Error& error)
{
    Part part(budget);
    if (!part.Open(zip, name, true, error, false)) return false;
    WorksheetReader reader(name, sheet, budget, error);
    return Push(part, reader, error) && sheet.Finish(error);
}

}  // namespace

std::unique_ptr<Workbook> ReadXlsx(const std::string& path, Error& error)
{
    int zipError = 0;
    Zip zip(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
    if (!zip) {
        error = {ErrorKind::Damaged,
                 path + " is not a readable zip package (libzip error " + std::to_string(zipError) + ")"};
        return nullptr;
    }
    Budget budget;
    std::map<std::string, Relation> packageRelations;
    if (!ReadRelations(zip.get(), "", packageRelations, budget, error)) return nullptr;
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : packageRelations)
        if (EndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;

    std::map<std::string, Relation> relations;
    if (!ReadRelations(zip.get(), workbookPart, relations, budget, error)) return nullptr;

    auto book = std::make_unique<Workbook>();
    struct SheetEntry {
        std::string name, id;
    };
    std::vector<SheetEntry> entries;
    {
        Part part(budget);
        if (!part.Open(zip.get(), workbookPart, true, error)) {
            if (error.kind == ErrorKind::Damaged) error.detail = path + ": no workbook part";
            return nullptr;
        }
        int r;
        while ((r = part.Next(error)) == 1) {
            if (part.IsStart("workbookPr")) {
                part.Attributes([&](const char* local, const char* v) {
                    if (!std::strcmp(local, "date1904"))
                        book->date1904_ = !std::strcmp(v, "1") || !std::strcmp(v, "true");
                });
            } else if (part.IsStart("sheet")) {
                SheetEntry entry;
                part.Attributes([&](const char* local, const char* v, bool prefixed) {
                    if (!std::strcmp(local, "name")) entry.name = v;
                    else if (!std::strcmp(local, "id") && prefixed) entry.id = v;
                });
                entries.push_back(entry);
                if (static_cast<std::int64_t>(entries.size()) > Limits::kMaxSheets) {
                    error = {ErrorKind::TooLarge, "the workbook has more sheets than the reader takes"};
                    return nullptr;
                }
            }
        }
        if (r != 0) return nullptr;
    }

    auto shared = std::make_shared<std::vector<std::string>>();
    auto formats = std::make_shared<std::vector<std::string>>();
    for (const auto& [id, rel] : relations) {
        if (EndsWith(rel.type, "/sharedStrings") && !ReadSharedStrings(zip.get(), rel.target, *shared, budget, error))
            return nullptr;
        if (EndsWith(rel.type, "/styles") && !ReadStyles(zip.get(), rel.target, *formats, budget, error))
            return nullptr;
    }

    // What the sheets' parts say they inflate to, a part named by several sheets once for each,
    // refuses a workbook beyond the limit before any sheet is read; the bytes read hold it after.
    std::int64_t declared = budget.bytes;
    for (const auto& entry : entries) {
        const auto rel = relations.find(entry.id);
        if (rel == relations.end()) {
            error = {ErrorKind::Damaged, "sheet \"" + entry.name + "\" has no part"};
            return nullptr;
        }
        if (!EndsWith(rel->second.type, "/worksheet")) continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip.get(), rel->second.target.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            declared += static_cast<std::int64_t>(std::min<zip_uint64_t>(st.size, Limits::kMaxWorkbookBytes + 1));
        if (declared > Limits::kMaxWorkbookBytes) {
            error = {ErrorKind::TooLarge, "the workbook's sheets inflate past its limit"};
            return nullptr;
        }
    }

    for (const auto& entry : entries) {
        const auto rel = relations.find(entry.id);
        if (!EndsWith(rel->second.type, "/worksheet")) continue;  // chart and dialog sheets
        auto data = std::make_shared<Sheet::Data>();
        data->name = entry.name;
        data->shared = shared;
        data->formats = formats;
        data->date1904 = book->date1904_;
        if (!ReadWorksheet(zip.get(), rel->second.target, *data, budget, error)) return nullptr;
        book->sheets_.emplace_back(std::move(data));
    }
    return book;
}

}  // namespace sheet
