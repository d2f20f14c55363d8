#include "PlatformServer/FeedbackModule.h"

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "os/Guid.h"
#include "os/TextCodec.h"

namespace platform_server {

namespace {

constexpr int kFeedbackSchemaVersion = 180;
constexpr int kFeedbackAddressVersion = 181;
constexpr int kFeedbackRecordAddressVersion = 182;
constexpr int kFeedbackAttachIndexVersion = 183;
// The most nesting a record may have: it is three deep (record, attachs, attachment).
constexpr int kRecordDepthLimit = 16;
// The tool's record holds at most 300 characters of text, 50 of contact, a line of device facts and
// four attachments' names: a few kilobytes, far below this.
constexpr std::size_t kRecordLimit = 64 * 1024;
// What an address sent within this window counts to its cap: its records and its attachments, named
// by a record or not (one no record names yet counts however old it is).
constexpr std::int64_t kAddressWindowSeconds = 3600;

// Problem types by product; the records as their members came (the three numbers are strings on
// the wire), with the whole body; each attachment with the record that named it, null until then.
const char* const kFeedbackSchemaStep = R"sql(
    CREATE TABLE feedback_type (
        product_id INTEGER NOT NULL,
        type_id    INTEGER NOT NULL,
        type_name  TEXT NOT NULL,
        PRIMARY KEY (product_id, type_id)
    );
    CREATE TABLE feedback (
        id          INTEGER PRIMARY KEY,
        product_id  TEXT NOT NULL,
        type        TEXT NOT NULL,
        epid        TEXT NOT NULL,
        contact     TEXT NOT NULL,
        contactinfo TEXT NOT NULL,
        content     TEXT NOT NULL,
        deployment  TEXT NOT NULL,
        deviceinfo  TEXT NOT NULL,
        enterprise  TEXT NOT NULL,
        version     TEXT NOT NULL,
        body        TEXT NOT NULL,
        time        INTEGER NOT NULL
    );
    CREATE TABLE feedback_attach (
        file_id     TEXT PRIMARY KEY,
        file_name   TEXT NOT NULL,
        name_gbk    TEXT NOT NULL,
        size        INTEGER NOT NULL,
        feedback_id INTEGER,
        time        INTEGER NOT NULL
    );
)sql";

// The client address each attachment came from, for its cap.
const char* const kFeedbackAddressStep = R"sql(
    ALTER TABLE feedback_attach ADD COLUMN address TEXT NOT NULL DEFAULT '';
)sql";

// The client address and size of each record, for the caps; records before it count by their body.
const char* const kFeedbackRecordAddressStep = R"sql(
    ALTER TABLE feedback ADD COLUMN address TEXT NOT NULL DEFAULT '';
    ALTER TABLE feedback ADD COLUMN size INTEGER NOT NULL DEFAULT 0;
    UPDATE feedback SET size = length(CAST(body AS BLOB));
    CREATE INDEX feedback_by_address ON feedback (address, time);
)sql";

// An address's attachments and a record's attachments, looked for at every cap's check and when records
// give way.
const char* const kFeedbackAttachIndexStep = R"sql(
    CREATE INDEX feedback_attach_by_address ON feedback_attach (address, time);
    CREATE INDEX feedback_attach_by_record ON feedback_attach (feedback_id);
)sql";

const char* const kDemoTypes = R"sql(
    INSERT INTO feedback_type (product_id, type_id, type_name) VALUES
        (12, 1, '软件故障'), (12, 2, '操作问题'), (12, 3, '功能建议'), (12, 4, '其他') ON CONFLICT DO NOTHING;
)sql";

// The members a record must have, no more and no fewer.
const std::set<std::string> kRecordMembers = {"attachs",    "contact",    "contactinfo", "content",
                                              "deployment", "deviceinfo", "enterprise",  "productId",
                                              "type",       "epid",       "version"};

struct FeedbackLogic {
    FeedbackLogic(Store& s, FeedbackSettings f) : store(s), settings(std::move(f)) {}
    Store& store;
    FeedbackSettings settings;  // its folder ends in '/'
    std::mutex booking;         // the caps' check and the new attachment's or record's row are one step
};

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpReply Refuse(unsigned status, const std::string& why) { return HttpReply::Text(status, why + "\n"); }

// The record route's refusals, in the JSON it speaks.
HttpReply RefuseJson(unsigned status, const std::string& why)
{
    Json::Value error(Json::objectValue);
    error["error"] = why;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return HttpReply::Text(status, Json::writeString(writer, error), "application/json; charset=utf-8");
}

// Removes attachment files whose rows are gone.
void RemoveFiles(const FeedbackLogic& logic, const std::vector<std::string>& ids)
{
    std::error_code ignored;
    for (const auto& id : ids) std::filesystem::remove(logic.settings.folder + id, ignored);
}

// Removes the attachments no record has named within the settings' time and those a record named
// longer ago than the keeping time, rows and files.
void DropExpired(FeedbackLogic& logic, std::int64_t now)
{
    std::vector<std::string> gone;
    {
        auto use = logic.store.Write();
        Store::Transaction change(logic.store);
        if (!change.Open()) return;
        const std::int64_t unnamed = now - static_cast<std::int64_t>(logic.settings.unnamedTime.count());
        const std::int64_t named = now - static_cast<std::int64_t>(logic.settings.keepTime.count());
        const char* const where =
            " FROM feedback_attach WHERE (feedback_id IS NULL AND time < ?) OR "
            "(feedback_id IS NOT NULL AND time < ?)";
        Statement old(logic.store, (std::string("SELECT file_id") + where).c_str());
        old.Bind(1, unnamed).Bind(2, named);
        while (old.Step()) gone.push_back(old.Text(0));
        if (gone.empty()) return;
        Statement drop(logic.store, (std::string("DELETE") + where).c_str());
        if (!drop.Bind(1, unnamed).Bind(2, named).Run() || !change.Commit()) return;
    }
    RemoveFiles(logic, gone);
}

std::int64_t SumOf(Store& store, const char* sql, const std::string& address = std::string(), std::int64_t since = 0)
{
    Statement sum(store, sql);
    if (!address.empty()) sum.Bind(1, address).Bind(2, since);
    return sum.Step() ? sum.Int(0) : 0;
}

// Whether `size` more bytes from `address` fit its cap: its attachments no record names yet, and the
// records and attachments it sent within the last hour. The attachments a record names count to the
// address that sent them too: before, an address that named each picture right after sending it
// filled the whole total.
bool FitsAddress(FeedbackLogic& logic, const std::string& address, std::int64_t size, std::int64_t now)
{
    auto use = logic.store.Read();
    const std::int64_t ofAddress =
        SumOf(logic.store,
              "SELECT (SELECT coalesce(sum(size), 0) FROM feedback_attach WHERE address = ?1 AND"
              " (feedback_id IS NULL OR time >= ?2))"
              " + (SELECT coalesce(sum(size), 0) FROM feedback WHERE address = ?1 AND time >= ?2)",
              address, now - kAddressWindowSeconds);
    return ofAddress + size <= logic.settings.perAddress;
}

// A record's bytes with those of the attachments it names.
constexpr const char* kRecordWeight =
    "f.size + (SELECT coalesce(sum(a.size), 0) FROM feedback_attach a WHERE a.feedback_id = f.id)";

enum class Room { kMade, kOwnMost, kNone };

// Makes room for `size` more bytes from `address` within the total. Records are anonymous, so strangers
// could fill it for good: when the bytes do not fit, records give way, each with the attachments it
// names, those of the address whose records hold the most first, its oldest first; so a flood pushes
// out its own records before an address that sent little loses any. An address that holds the most
// itself is refused (kOwnMost) rather than pushing out its own, which would leave its cap no bound.
// kNone when what is left is attachments no record names yet (they go after their own time).
Room MakeRoom(FeedbackLogic& logic, const std::string& address, std::int64_t size)
{
    for (;;) {
        std::int64_t excess = 0;
        {
            auto use = logic.store.Read();
            excess = SumOf(logic.store,
                           "SELECT (SELECT coalesce(sum(size), 0) FROM feedback_attach)"
                           " + (SELECT coalesce(sum(size), 0) FROM feedback)") +
                     size - logic.settings.total;
        }
        if (excess <= 0) return Room::kMade;
        std::vector<std::string> files;
        {
            auto use = logic.store.Write();
            Store::Transaction change(logic.store);
            if (!change.Open()) return Room::kNone;
            Statement most(logic.store, (std::string("SELECT f.address FROM feedback f GROUP BY f.address ORDER BY "
                                                     "sum(") +
                                         kRecordWeight + ") DESC, min(f.id) LIMIT 1")
                                            .c_str());
            if (!most.Step()) return Room::kNone;
            if (most.Text(0) == address) return Room::kOwnMost;
            Statement oldest(logic.store, (std::string("SELECT f.id, ") + kRecordWeight +
                                           " FROM feedback f WHERE f.address = ? ORDER BY f.time, f.id")
                                              .c_str());
            oldest.Bind(1, most.Text(0));
            std::vector<std::int64_t> records;
            for (std::int64_t freed = 0; freed < excess && oldest.Step(); freed += oldest.Int(1))
                records.push_back(oldest.Int(0));
            for (const std::int64_t id : records) {
                Statement named(logic.store, "SELECT file_id FROM feedback_attach WHERE feedback_id = ?");
                named.Bind(1, id);
                while (named.Step()) files.push_back(named.Text(0));
                Statement attachments(logic.store, "DELETE FROM feedback_attach WHERE feedback_id = ?");
                Statement record(logic.store, "DELETE FROM feedback WHERE id = ?");
                if (!attachments.Bind(1, id).Run() || !record.Bind(1, id).Run()) return Room::kNone;
            }
            if (!change.Commit()) return Room::kNone;
        }
        RemoveFiles(logic, files);
    }
}

HttpReply ServeTypes(FeedbackLogic& logic, const HttpRequest& request)
{
    const std::string id = request.path.substr(std::string_view(kFeedbackTypesPath).size());
    char* end = nullptr;
    const long product = std::strtol(id.c_str(), &end, 10);
    if (id.empty() || *end != '\0') return Refuse(400, "no product id");
    Json::Value types(Json::arrayValue);
    auto use = logic.store.Read();
    Statement rows(logic.store, "SELECT type_id, type_name FROM feedback_type WHERE product_id = ? ORDER BY type_id");
    rows.Bind(1, static_cast<std::int64_t>(product));
    while (rows.Step()) {
        Json::Value type;
        type["typeId"] = static_cast<Json::Int64>(rows.Int(0));
        type["typeName"] = rows.Text(1);
        types.append(type);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return HttpReply::Text(200, Json::writeString(writer, types), "application/json; charset=utf-8");
}

// The value of `name="..."` in a part's Content-Disposition line, as its bytes came.
bool DispositionValue(const std::string& head, const std::string& name, std::string& value)
{
    const std::string key = name + "=\"";
    for (std::size_t at = head.find(key); at != std::string::npos; at = head.find(key, at + 1)) {
        if (at > 0 && head[at - 1] != ' ' && head[at - 1] != ';') continue;
        const std::size_t start = at + key.size(), stop = head.find('"', start);
        if (stop == std::string::npos) return false;
        value = head.substr(start, stop - start);
        return true;
    }
    return false;
}

// The part named "file" of a multipart form: its file name (bytes as sent) and content.
bool FilePart(const HttpRequest& request, std::string& fileName, std::string& content)
{
    const std::string type = request.Header("Content-Type");
    const std::size_t b = type.find("boundary=");
    if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return false;
    std::string boundary = type.substr(b + 9);
    if (const std::size_t semi = boundary.find(';'); semi != std::string::npos) boundary.resize(semi);
    const std::string delimiter = "--" + boundary;
    const std::string& body = request.body;
    std::size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        const std::size_t headStart = at + delimiter.size();
        if (body.compare(headStart, 2, "--") == 0) return false;  // the closing delimiter
        const std::size_t headEnd = body.find("\r\n\r\n", headStart);
        if (headEnd == std::string::npos) return false;
        const std::size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos) return false;
        const std::string head = body.substr(headStart, headEnd - headStart);
        std::string name;
        if (DispositionValue(head, "name", name) && name == "file" && DispositionValue(head, "filename", fileName)) {
            content = body.substr(headEnd + 4, next - headEnd - 4);
            return true;
        }
        at = next + 2;
    }
    return false;
}

HttpReply ServeAttach(FeedbackLogic& logic, const HttpRequest& request)
{
    std::string fileName, content;
    if (!FilePart(request, fileName, content)) return Refuse(400, "no part \"file\"");
    if (content.size() > kFeedbackAttachLimit) return Refuse(413, "attachment too large");
    const auto size = static_cast<std::int64_t>(content.size());
    std::lock_guard<std::mutex> booking(logic.booking);
    DropExpired(logic, Now());
    const char* const wait = "too many attachments from this address; wait";
    if (!FitsAddress(logic, request.peer, size, Now())) return Refuse(429, wait);
    switch (MakeRoom(logic, request.peer, size)) {
    case Room::kOwnMost: return Refuse(429, wait);
    case Room::kNone: return Refuse(507, "no room for attachments");
    case Room::kMade: break;
    }
    std::string id = os::text::ToUtf8(os::GuidToHex32(os::NewGuid()));
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::error_code ec;
    std::filesystem::create_directories(logic.settings.folder, ec);
    {
        std::ofstream out(logic.settings.folder + id, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) return Refuse(500, "attachment not stored");
    }
    auto use = logic.store.Write();
    Statement row(
        logic.store,
        "INSERT INTO feedback_attach (file_id, file_name, name_gbk, size, time, address) VALUES (?, ?, ?, ?, ?, ?)");
    // The tool names its picture in GBK (the design's ANSI code page).
    row.Bind(1, id)
        .Bind(2, os::text::ToUtf8(os::text::FromGbk(fileName)))
        .Bind(3, PasswordHash::Hex(reinterpret_cast<const unsigned char*>(fileName.data()), fileName.size()));
    row.Bind(4, size).Bind(5, Now()).Bind(6, request.peer);
    if (!row.Run()) {
        std::filesystem::remove(logic.settings.folder + id, ec);
        return Refuse(500, "attachment not recorded");
    }
    return HttpReply::Text(200, id);
}

// The record as strict JSON with exactly the members of the tool's record; "" when it is one.
std::string CheckRecord(const Json::Value& record)
{
    if (!record.isObject()) return "not an object";
    const auto names = record.getMemberNames();
    if (std::set<std::string>(names.begin(), names.end()) != kRecordMembers) return "members differ";
    for (const auto& name : kRecordMembers)
        if (name != "attachs" && !record[name].isString()) return "member " + name + " is no string";
    const Json::Value& attachs = record["attachs"];
    if (!attachs.isArray()) return "attachs is no array";
    for (const auto& attach : attachs)
        if (!attach.isObject() || !attach["fileId"].isString() || !attach["fileName"].isString() ||
            !attach["fileType"].isString())
            return "an attachment lacks fileId, fileName or fileType";
    return {};
}

HttpReply ServeProblem(FeedbackLogic& logic, const HttpRequest& request)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = kRecordDepthLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value record;
    std::string errors;
    try {
        if (!reader->parse(request.body.data(), request.body.data() + request.body.size(), &record, &errors))
            return RefuseJson(400, "not JSON: " + errors);
    } catch (const Json::Exception& e) {  // nested past the limit
        return RefuseJson(400, std::string("not JSON: ") + e.what());
    }
    if (const std::string why = CheckRecord(record); !why.empty()) return RefuseJson(400, why);
    const auto size = static_cast<std::int64_t>(request.body.size());
    std::lock_guard<std::mutex> booking(logic.booking);
    DropExpired(logic, Now());
    const char* const wait = "too many records from this address; wait";
    if (!FitsAddress(logic, request.peer, size, Now())) return RefuseJson(429, wait);
    {
        // Checked before any record gives way for it; the booking's lock keeps them unnamed until the write.
        auto use = logic.store.Read();
        for (const auto& attach : record["attachs"]) {
            Statement known(logic.store, "SELECT 1 FROM feedback_attach WHERE file_id = ? AND feedback_id IS NULL");
            if (!known.Bind(1, attach["fileId"].asString()).Step())
                return RefuseJson(400, "unknown attachment " + attach["fileId"].asString());
        }
    }
    switch (MakeRoom(logic, request.peer, size)) {
    case Room::kOwnMost: return RefuseJson(429, wait);
    case Room::kNone: return RefuseJson(507, "no room for records");
    case Room::kMade: break;
    }

    auto use = logic.store.Write();
    Store::Transaction change(logic.store);
    if (!change.Open()) return RefuseJson(500, "store busy");
    bool ok = true;
    Statement row(logic.store,
                  "INSERT INTO feedback (product_id, type, epid, contact, contactinfo, content, deployment, deviceinfo,"
                  " enterprise, version, body, time, address, size) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                  "RETURNING id");
    int column = 1;
    for (const char* name : {"productId", "type", "epid", "contact", "contactinfo", "content", "deployment",
                             "deviceinfo", "enterprise", "version"})
        row.Bind(column++, record[name].asString());
    row.Bind(column, request.body).Bind(column + 1, Now()).Bind(column + 2, request.peer).Bind(column + 3, size);
    ok = row.Run();
    const std::int64_t id = row.Int(0);
    for (const auto& attach : record["attachs"]) {
        Statement link(logic.store, "UPDATE feedback_attach SET feedback_id = ? WHERE file_id = ?");
        ok = ok && link.Bind(1, id).Bind(2, attach["fileId"].asString()).Run();
    }
    if (!ok || !change.Commit()) return RefuseJson(500, "record not stored");
    return HttpReply::Text(200, "true", "application/json; charset=utf-8");
}

bool SeedDemoFeedback(Store& store, std::string& error) { return RunSeedScript(store, kDemoTypes, error); }

std::shared_ptr<void> Start(const ServiceContext& context)
{
    FeedbackSettings settings = context.feedback;
    if (settings.folder.empty()) settings.folder = "feedback";
    if (settings.folder.back() != '/') settings.folder += '/';
    auto logic = std::make_shared<FeedbackLogic>(context.store, settings);
    FeedbackLogic* raw = logic.get();
    DropExpired(*raw, Now());
    context.http.RoutePrefix("GET", kFeedbackTypesPath,
                             [raw](const HttpRequest& request) { return ServeTypes(*raw, request); });
    context.http.Route("POST", kFeedbackAttachPath,
                       [raw](const HttpRequest& request) { return ServeAttach(*raw, request); });
    context.http.Route("POST", kFeedbackProblemPath,
                       [raw](const HttpRequest& request) { return ServeProblem(*raw, request); });
    // A picture and its multipart head; a record is text of a few kilobytes.
    context.http.LimitBody("POST", kFeedbackAttachPath,
                           [](const HttpRequest&) { return kFeedbackAttachLimit + 64 * 1024; });
    context.http.LimitBody("POST", kFeedbackProblemPath,
                           [](const HttpRequest&) -> std::size_t { return kRecordLimit; });
    // Neither route is a SOAP call: a refused request is answered in the route's own terms.
    context.http.AnswerRefusals("POST", kFeedbackAttachPath,
                                [](unsigned status, const std::string& why) { return Refuse(status, why); });
    context.http.AnswerRefusals("POST", kFeedbackProblemPath, [](unsigned status, const std::string& why) {
        return RefuseJson(status == 413 ? 400 : status, why);
    });
    return logic;
}

}  // namespace

const ServiceModule& FeedbackModule()
{
    static const ServiceModule module{"feedback",
                                      {{kFeedbackSchemaVersion, kFeedbackSchemaStep},
                                       {kFeedbackAddressVersion, kFeedbackAddressStep},
                                       {kFeedbackRecordAddressVersion, kFeedbackRecordAddressStep},
                                       {kFeedbackAttachIndexVersion, kFeedbackAttachIndexStep}},
                                      SeedDemoFeedback,
                                      Start};
    return module;
}

}  // namespace platform_server
