/*
 * Feeds a JSON data file to a report in two passes over the file. The first, in Open, builds a
 * tree without the rows of the top-level records list and notes which records member to stream;
 * the second, in ForEachRecord, parses again and hands over that member's elements one by one.
 * TreeBuilder serves both passes from the reader's events. The sink sets texts, columns and title
 * groups from the tree on the initialise event and runs the second pass on the fetch event, so
 * Open must have succeeded before.
 */
#include "JsonDataSink.h"

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "os/TextCodec.h"

namespace {

// As the tree reader of the rest of the code reads: its nesting limit, comments, trailing commas and
// whatever follows the top value.
constexpr std::size_t kMaxDepth = 1000;
// The iterative parser does not recurse, so deeply nested input runs into kMaxDepth and not into
// the end of the call stack. Stop-when-done is what lets text after the top value through.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                                 rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                 rapidjson::kParseStopWhenDoneFlag;
constexpr std::size_t kReadBuffer = 64 * 1024;
const char kRecords[] = "records";

CString W(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }

// An absent member gives a shared null, which callers can treat as an empty container: it has no
// members or elements. A member of another type is an error, and so is an explicit null.
const Json::Value& Member(const Json::Value& object, const char* name, Json::ValueType type, const char* what)
{
    static const Json::Value kNull;
    if (!object.isMember(name)) return kNull;
    const Json::Value& v = object[name];
    if (v.type() != type) throw report::Error(std::string("\"") + name + "\" must be " + what);
    return v;
}

// Trees from the reader's events. Collecting, it builds the top value but the contents of a top-level
// "records" list; streaming, it builds only the elements of the chosen "records" list and hands each
// over when it is complete.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    using Each = std::function<void(Json::ArrayIndex, const Json::Value&)>;

    // Collecting into `root`.
    explicit TreeBuilder(Json::Value& root) : root_(&root) {}
    // Streaming the `wanted`th "records" member.
    TreeBuilder(int wanted, const Each& each) : wanted_(wanted), each_(&each) {}

    bool TooDeep() const { return tooDeep_; }
    bool Finished() const { return finished_; }
    int RecordsList() const { return recordsList_; }

    // A value is made only where it is kept: collecting, the records' values are passed over.
    bool Null() { return !Kept() || Put(Json::Value()); }
    bool Bool(bool b) { return !Kept() || Put(Json::Value(b)); }
    bool Int(int i) { return !Kept() || Put(Json::Value(i)); }
    bool Uint(unsigned u) { return !Kept() || Put(Json::Value(Json::Int64(u))); }
    bool Int64(std::int64_t i) { return !Kept() || Put(Json::Value(Json::Int64(i))); }
    // A positive number is an integer value up to the largest signed one, as the tree reader keeps it.
    bool Uint64(std::uint64_t u)
    {
        return !Kept() ||
               Put(u <= std::uint64_t(INT64_MAX) ? Json::Value(Json::Int64(u)) : Json::Value(Json::UInt64(u)));
    }
    bool Double(double d) { return !Kept() || Put(Json::Value(d)); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return !Kept() || Put(Json::Value(text, text + length));
    }
    // The key is kept even where nothing is built, as the streaming pass must recognise "records"
    // too. Every top-level "records" is counted, list or not, so both passes number them alike: in
    // "records": 5, "records": [] the list is number 2.
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        Frame& f = stack_.back();
        f.key.assign(text, length);
        if (stack_.size() == 1 && f.key == kRecords) ++recordsSeen_;
        return true;
    }
    bool StartObject() { return Start(false); }
    bool StartArray() { return Start(true); }
    bool EndObject(rapidjson::SizeType) { return End(); }
    bool EndArray(rapidjson::SizeType) { return End(); }

private:
    // One open object or array. The target pointer stays valid while the frame is open, because
    // nothing is added beside that value until it closes.
    struct Frame {
        Json::Value* target;  // null: nothing built here
        bool isArray;
        std::string key;
    };

    // Whether Put keeps the value that comes now (the top value, a streamed record, or a member or
    // element of what is being built).
    bool Kept() const
    {
        return stack_.empty() || (streamSize_ && stack_.size() == streamSize_) || stack_.back().target;
    }

    // Size 1 means directly inside the top value; the same key deeper down is an ordinary member.
    bool AtTopRecords() const { return stack_.size() == 1 && !stack_.back().isArray && stack_.back().key == kRecords; }

    // Stores the value and returns its place in the tree, so that Start can build into it.
    // Assigning by key replaces what was there, so the last of a repeated member stays.
    Json::Value& Slot(Frame& f, Json::Value value)
    {
        if (f.isArray) return f.target->append(std::move(value));
        return (*f.target)[f.key] = std::move(value);
    }

    bool Put(Json::Value value)
    {
        if (stack_.empty()) {
            if (root_) *root_ = std::move(value);
            return true;
        }
        // A scalar directly in the streamed list counts as a record too; Fetch then refuses it as
        // not an object.
        if (streamSize_ && stack_.size() == streamSize_) {
            (*each_)(index_++, value);
            return true;
        }
        Frame& f = stack_.back();
        if (!f.target) return true;
        // A later scalar overrides an earlier list, so that list must not be streamed any more:
        // after "records": [{}], "records": 5 the tree holds 5.
        if (root_ && AtTopRecords()) recordsList_ = 0;
        Slot(f, std::move(value));
        return true;
    }

    bool Start(bool isArray)
    {
        // 1000 open containers are accepted and the next one is refused; returning false stops the
        // reader.
        if (stack_.size() >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        const Json::Value empty(isArray ? Json::arrayValue : Json::objectValue);
        Json::Value* target = nullptr;
        if (stack_.empty()) {
            if (root_) target = &(*root_ = empty);
        } else if (streamSize_ && stack_.size() == streamSize_) {
            target = &(current_ = empty);
        } else if (root_ && stack_.back().target && AtTopRecords()) {
            // A records list stands in the tree as an empty list; its rows are streamed later.
            Json::Value& slot = (*root_)[kRecords] = empty;
            // For a list the target stays null, so its rows are parsed but dropped. An object is
            // built as it stands, and Fetch refuses it by its type.
            recordsList_ = isArray ? recordsSeen_ : 0;
            if (!isArray) target = &slot;
        } else if (stack_.back().target) {
            target = &Slot(stack_.back(), empty);
        } else if (!root_ && isArray && AtTopRecords() && recordsSeen_ == wanted_) {
            // The frame pushed below is the list itself, so the stack size is 2 directly inside it
            // and 3 inside a record that is an object or array.
            streamSize_ = stack_.size() + 1;
        }
        stack_.push_back({target, isArray, {}});
        return true;
    }

    bool End()
    {
        // Taken before the pop, so it still counts the closing frame: 3 ends a record, 2 ends the
        // streamed list, and larger sizes end something within a record.
        const std::size_t size = stack_.size();
        stack_.pop_back();
        if (streamSize_ && size == streamSize_ + 1) {
            (*each_)(index_++, current_);
        } else if (streamSize_ && size == streamSize_) {
            // The list is done: the rest of the file is not read again.
            finished_ = true;
            // The reader reports this stop as an error; ReadFile turns it into success by asking
            // Finished().
            return false;
        }
        return true;
    }

    Json::Value* root_ = nullptr;
    int wanted_ = 0;
    const Each* each_ = nullptr;
    std::vector<Frame> stack_;
    int recordsSeen_ = 0;
    int recordsList_ = 0;
    // Stack size directly inside the streamed list, 0 until that list opens.
    std::size_t streamSize_ = 0;
    // Counts from 0; Fetch adds 1 for its messages.
    Json::ArrayIndex index_ = 0;
    Json::Value current_;
    bool tooDeep_ = false;
    bool finished_ = false;
};

// Closes the file on every way out of ReadFile, also when the record callback throws.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One pass of the reader over the file with `builder`; false with the reader's message.
bool ReadFile(const std::string& path, TreeBuilder& builder, std::string& error)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return error = std::string("cannot be read: ") + std::strerror(errno), false;
    // A byte order mark is passed over, as the tree reader does.
    unsigned char bom[3] = {};
    // The rewind also clears the end-of-file state, which a file shorter than three bytes, such as
    // {}, has set by now.
    if (std::fread(bom, 1, 3, file.get()) != 3 || bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF)
        std::rewind(file.get());
    std::vector<char> buffer(kReadBuffer);
    rapidjson::FileReadStream in(file.get(), buffer.data(), buffer.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(in, builder);
    if (result || builder.Finished()) return true;
    // When the builder stops the reader, the result holds only a general termination code, so the
    // depth message comes from the builder's flag.
    if (builder.TooDeep()) error = "not a JSON object: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    else
        error = std::string("not a JSON object: ") + rapidjson::GetParseError_En(result.Code()) + " (at byte " +
                std::to_string(result.Offset()) + ")";
    return false;
}

}  // namespace

// After a failure head_ may hold the part read before the fault, so it is meaningful only when
// this gives true.
bool JsonDataFile::Open(const std::string& path, std::string& error)
{
    path_ = path;
    head_ = Json::Value();
    TreeBuilder builder(head_);
    const bool ok = ReadFile(path, builder, error);
    recordsList_ = ok ? builder.RecordsList() : 0;
    return ok;
}

// With no list to stream it succeeds without a call. Each run opens the file anew, so it can be
// repeated. A clean parse is not enough: unless the numbered list is reached and closed, the file
// differs from what Open read. Records handed over before a failure are not taken back.
bool JsonDataFile::ForEachRecord(const std::function<void(Json::ArrayIndex, const Json::Value&)>& each,
                                 std::string& error) const
{
    if (!recordsList_) return true;
    TreeBuilder builder(recordsList_, each);
    if (ReadFile(path_, builder, error) && builder.Finished()) return true;
    error = "the data file changed while it was read";
    return false;
}

void JsonDataSink::Invoke(int event, const report::EventArgs&)
{
    if (event == report::kEventInitialize) Initialise();
    if (event == report::kEventFetchRecord) Fetch();
}

void JsonDataSink::Initialise()
{
    const Json::Value& texts = Member(data_.Head(), "texts", Json::objectValue, "an object of texts");
    for (const auto& name : texts.getMemberNames()) {
        if (!texts[name].isString()) throw report::Error("the text \"" + name + "\" must be a string");
        CString value = W(texts[name].asString());
        // The parameter is tried first, so where a text item has the same name only the parameter
        // gets the text.
        if (report::Parameter p = report_.ParameterByName(W(name))) p.SetText(value);
        else if (report::TextItem t = report_.TextItemByName(W(name))) t.SetText(value);
        else throw report::Error("the template has no text item or parameter \"" + name + "\"");
    }
    const Json::Value& columns = Member(data_.Head(), "columns", Json::arrayValue, "a list of columns");
    report::DetailGrid grid = report_.DetailGrid();
    // Columns in the data replace the template's columns and fields together. Without any, the
    // template's own stay and the records must use its field names.
    if (!columns.empty()) {
        grid.Columns().RemoveAll();
        grid.Recordset().Fields().RemoveAll();
    }
    for (const auto& c : columns) {
        if (!c.isObject() || !c["name"].isString()) throw report::Error("each column needs a \"name\"");
        std::string name = c["name"].asString();
        // Field and title fall back to the name: {"name": "code"} gives a column code, titled
        // code, on the field code, with width 2.0.
        std::string field = c.get("field", name).asString();
        report::Column col =
            grid.AddColumn(W(name), W(c.get("title", name).asString()), W(field), c.get("width", 2.0).asDouble());
        if (!col) throw report::Error("the column \"" + name + "\" is given twice");
        col.ContentCell().SetTextAlign(c.get("align", 0x21).asInt());
        col.ContentCell().SetCanGrow(c.get("grow", false).asBool());
        col.ContentCell().SetWordWrap(c.get("grow", false).asBool());
        grid.Recordset().AddField(W(field), report::kFieldText);
    }
    // Comes after the columns, because a group encloses them by name.
    const Json::Value& groups = Member(data_.Head(), "titleGroups", Json::arrayValue, "a list of title groups");
    for (const auto& tg : groups) {
        if (!tg.isObject() || !tg["name"].isString()) throw report::Error("each title group needs a \"name\"");
        report::TitleGroup g = grid.AddTitleGroup(W(tg["name"].asString()), W(tg.get("text", "").asString()));
        g.SetHeight(tg.get("height", 0.8).asDouble());
        for (const auto& column : tg["columns"]) g.EncloseColumn(W(column.asString()));
    }
}

void JsonDataSink::Fetch()
{
    // Called only for its type check: a list stands in the tree as an empty one and passes, while
    // 5 or an object throws.
    Member(data_.Head(), kRecords, Json::arrayValue, "a list of records");
    report::Recordset rs = report_.DetailGrid().Recordset();
    // Every record names the same few fields: each is looked up once.
    std::map<std::string, report::Field, std::less<>> fields;
    std::string error;
    const bool read = data_.ForEachRecord(
        [&](Json::ArrayIndex i, const Json::Value& rec) {
            if (!rec.isObject()) throw report::Error("record " + std::to_string(i + 1) + " is not an object");
            rs.Append();
            for (auto member = rec.begin(); member != rec.end(); ++member) {
                const char* end = nullptr;
                const char* begin = member.memberName(&end);
                const std::string_view name(begin, static_cast<std::size_t>(end - begin));
                auto known = fields.find(name);
                if (known == fields.end())
                    known = fields.emplace(std::string(name), report_.FieldByName(W(std::string(name)))).first;
                report::Field& f = known->second;
                if (!f)
                    throw report::Error("record " + std::to_string(i + 1) + ": the template has no field \"" +
                                        std::string(name) + "\"");
                const Json::Value& v = *member;
                // The order matters: a whole real such as 2.0 passes isInt64 and is set as the
                // integer 2, while 2.5 goes to SetAsFloat, as does an integer above INT64_MAX.
                // Null sets nothing, as if the member were absent; booleans, lists and objects are
                // refused.
                if (v.isInt64()) f.SetAsInteger(v.asInt64());
                else if (v.isDouble()) f.SetAsFloat(v.asDouble());
                else if (v.isString()) f.SetAsString(W(v.asString()));
                else if (!v.isNull())
                    throw report::Error("record " + std::to_string(i + 1) + ": \"" + std::string(name) +
                                        "\" is neither text nor a number");
            }
            rs.Post();
        },
        error);
    if (!read) throw report::Error(error);
}
