#include "PlatformServer/SoapCall.h"

#include <dlfcn.h>
#include <libdeflate.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/HttpText.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/WireText.h"
#include "PlatformServer/XmlPreScan.h"

namespace platform_server {

namespace {

const XmlLimits kEnvelopeLimits;

// True when an Accept-Encoding style list names `token` without "q=0".
bool HasToken(std::string_view list, std::string_view token)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find(',', start);
        const std::string_view item =
            TrimBlanks(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        auto semi = item.find(';');
        if (TrimBlanks(item.substr(0, semi)) == token) {
            if (semi == std::string_view::npos) return true;
            const std::string param(TrimBlanks(item.substr(semi + 1)));
            if (param.rfind("q=", 0) != 0) return true;
            return std::strtod(param.c_str() + 2, nullptr) > 0.0;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// The longest answer that goes plain to a client that reads gzip (SoapReply).
constexpr std::size_t kPlainAnswer = 1024;

// A compressor of answers in the gzip format, kept for the next answer: setting one up costs far more than compressing
// an envelope. libdeflate compresses a whole answer at once: a short answer (up to kShortAnswer) at level 1, whose gzip
// form (some 1.2 KiB for an analysis or a list of that size) goes in one segment of an Ethernet link as level 7's does,
// in half the time or less; a longer one at level 7, in no more bytes than zlib's default level gave and in less time.
// Each level's compressor is made at its first answer.
class Compressor {
public:
    Compressor() = default;
    ~Compressor()
    {
        for (libdeflate_compressor* c : {short_, long_})
            if (c) libdeflate_free_compressor(c);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    std::string Gzip(const std::string& in)
    {
        const bool isShort = in.size() <= kShortAnswer;
        libdeflate_compressor*& compressor = isShort ? short_ : long_;
        if (!compressor) compressor = libdeflate_alloc_compressor(isShort ? kShortLevel : kLevel);
        if (!compressor) return std::string();
        std::string out(libdeflate_gzip_compress_bound(compressor, in.size()), '\0');
        const std::size_t n = libdeflate_gzip_compress(compressor, in.data(), in.size(), out.data(), out.size());
        out.resize(n);
        return out;
    }

private:
    static constexpr std::size_t kShortAnswer = 8 * 1024;
    static constexpr int kShortLevel = 1;
    static constexpr int kLevel = 7;
    libdeflate_compressor* short_ = nullptr;
    libdeflate_compressor* long_ = nullptr;
};

// The last few short answers of a thread with their gzip form: many calls answer the same text
// (a keep-alive call's answer is the same for every caller), and comparing it costs far less than
// deflating it. The bytes are those deflating gives, as deflating is the same every time.
class PackedAnswers {
public:
    const std::string* Find(const std::string& text) const
    {
        for (const Entry& e : entries_)
            if (e.text.size() == text.size() && !e.packed.empty() && e.text == text) return &e.packed;
        return nullptr;
    }
    void Clear()
    {
        for (Entry& e : entries_) e = Entry{};
    }
    void Keep(const std::string& text, const std::string& packed)
    {
        if (text.size() > kLongest || packed.empty()) return;
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kEntries;
        e.text = text;
        e.packed = packed;
    }

private:
    static constexpr std::size_t kEntries = 8;
    static constexpr std::size_t kLongest = 4096;
    struct Entry {
        std::string text, packed;
    };
    Entry entries_[kEntries];
    std::size_t next_ = 0;
};

// The compressors are shared by the threads, as few as deflate at once (a thread's last answers are kept packed, so
// most calls deflate nothing): each holds some 650 KiB of libdeflate's tables once it has compressed a long answer and
// some 200 KiB for the short ones, which one per worker thread multiplied. At most kKept wait idle: a burst of callers
// at once (64 clients of list pages) deflates on as many, and those past kKept go when done, so the burst leaves no
// memory behind.
class Compressors {
public:
    std::string Gzip(const std::string& in)
    {
        std::unique_ptr<Compressor> compressor;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!idle_.empty()) {
                compressor = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!compressor) compressor = std::make_unique<Compressor>();
        std::string packed = compressor->Gzip(in);
        std::lock_guard<std::mutex> guard(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(compressor));
        return packed;
    }
    void ReleaseIdle()
    {
        std::vector<std::unique_ptr<Compressor>> idle;
        std::lock_guard<std::mutex> guard(mutex_);
        idle.swap(idle_);
    }

private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Compressor>> idle_;
};

Compressors& SharedCompressors()
{
    static Compressors compressors;
    return compressors;
}

struct IdleReleases {
    std::mutex mutex;
    std::vector<std::function<void()>> releases;
};
IdleReleases& TheIdleReleases()
{
    static IdleReleases all;
    return all;
}

thread_local PackedAnswers packedAnswers;

std::string Gzip(const std::string& in)
{
    Compressors& compressors = SharedCompressors();
    PackedAnswers& answers = packedAnswers;
    if (const std::string* packed = answers.Find(in)) return *packed;
    std::string packed = compressors.Gzip(in);
    answers.Keep(in, packed);
    return packed;
}

// The attachments of the call, in the engine's list of received MIME parts, pointing into the body.
void ListAttachments(struct soap* soap, SoapCall& call)
{
    call.attachmentsListed = true;
    auto text = [soap](std::string_view s) -> const char* {
        return s.empty() ? nullptr : soap_strdup(soap, std::string(s).c_str());
    };
    for (const BodyPart& part : call.attachments) {
        auto* content = static_cast<struct soap_multipart*>(soap_malloc(soap, sizeof(struct soap_multipart)));
        if (!content) return;
        std::memset(content, 0, sizeof *content);
        content->ptr = part.bytes.data();
        content->size = part.bytes.size();
        content->id = text(part.id);
        content->type = text(part.type);
        content->encoding = SOAP_MIME_BINARY;
        if (soap->mime.last) soap->mime.last->next = content;
        else soap->mime.first = content;
        soap->mime.last = content;
    }
}

// The whole pages within [begin, end) go back to the system when they are at least `least` bytes (the mapping
// stays; the bytes read as zeros now, so nothing may read them again); a page shared with what lies before or
// after is kept. The end of what went back, or nullptr.
const char* GiveBackWholePages(const char* begin, const char* end, std::uintptr_t least)
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to <= from || to - from < least) return nullptr;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    return reinterpret_cast<const char*>(to);
}

// The envelope gSOAP has read since the last release goes back (nothing reads it again).
void ReleaseRead(SoapCall& call)
{
    constexpr std::uintptr_t kLeastRelease = 64u << 10;  // one call per 64 KiB read
    if (const char* to = GiveBackWholePages(call.releasedTo, call.unread.data(), kLeastRelease)) call.releasedTo = to;
}

std::size_t ReadEnvelope(struct soap* soap, char* buffer, std::size_t capacity)
{
    SoapCall& call = CallOf(soap);
    // Listed at the first read, once the engine has begun the message (the list is empty at the
    // start of each call: ServingCall clears it).
    if (!call.attachmentsListed && !call.attachments.empty()) ListAttachments(soap, call);
    auto& unread = call.unread;
    const std::size_t n = std::min(capacity, unread.size());
    std::memcpy(buffer, unread.data(), n);
    unread.remove_prefix(n);
    if (call.releaseRead) ReleaseRead(call);
    return n;
}

// After the engine copied `length` bytes of `text` out: when the text is a long one in the look-aside buffer of a
// context serving a long envelope, the buffer's pages it fills go back (the next text is written over them).
void GiveBackCopiedText(struct soap* soap, const char* text, std::size_t length)
{
    constexpr std::size_t kLongText = 1u << 20;
    if (length < kLongText || text != soap->labbuf || soap->frecv != ReadEnvelope || !soap->user ||
        !CallOf(soap).releaseRead)
        return;
    GiveBackWholePages(text, text + length + 1, 0);
}

int WriteAnswer(struct soap* soap, const char* data, std::size_t length)
{
    CallOf(soap).answer.append(data, length);
    return SOAP_OK;
}

}  // namespace

void OnReleaseIdle(std::function<void()> release)
{
    IdleReleases& all = TheIdleReleases();
    std::lock_guard<std::mutex> guard(all.mutex);
    all.releases.push_back(std::move(release));
}

namespace {

// Allocations from this size on are mapped on their own (the long bodies and answers), those below come from the
// heap (a block of an upload, a list page); the free room at the top of an arena is given back once it passes
// kTrimThreshold while calls come, and all of it once the server is quiet (ReleaseIdleOfThisThread).
constexpr int kMmapThreshold = 2 * 1024 * 1024;
constexpr int kTrimThreshold = 2 * kMmapThreshold;
// Freeing a chunk at least this long (glibc's FASTBIN_CONSOLIDATION_THRESHOLD) trims the top of its arena.
constexpr std::size_t kTrimNudge = 128 * 1024;

}  // namespace

void FixHeapThresholds()
{
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void ReleaseIdleOfThisThread()
{
    packedAnswers.Clear();
    // The top of a thread's arena (other than the main one, which malloc_trim trims) goes back only when a free
    // finds it past the trim threshold; once quiet, no room there is kept. ReleaseIdleServing sets it back.
    mallopt(M_TRIM_THRESHOLD, 0);
    if (void* nudge = std::malloc(kTrimNudge)) {
        static_cast<volatile char*>(nudge)[0] = 0;
        std::free(nudge);
    }
}

std::size_t ThisThreadsNumber()
{
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t number = next.fetch_add(1, std::memory_order_relaxed);
    return number;
}

void ReleaseIdleServing()
{
    {
        IdleReleases& all = TheIdleReleases();
        std::lock_guard<std::mutex> guard(all.mutex);
        for (const auto& release : all.releases) release();
    }
    SharedCompressors().ReleaseIdle();
    // What the busiest moment left free between the chunks still in use stays with the heap otherwise.
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void ReleaseReadBuffers(struct soap* soap)
{
    // Grown by doubling to the request's longest text and otherwise kept until the call ends.
    constexpr std::size_t kKept = 64u * 1024;
    if (!soap->labbuf || soap->lablen <= kKept) return;
    SOAP_FREE(soap, soap->labbuf);
    soap->labbuf = nullptr;
    soap->lablen = 0;
    soap->labidx = 0;
}

void RoomForTexts(struct soap* soap, std::size_t longest)
{
    if (soap->lablen > longest) return;
    char* room = static_cast<char*>(SOAP_MALLOC(soap, longest + 1));
    if (!room) return;  // the engine grows its own as before
    if (soap->labbuf) {
        std::memcpy(room, soap->labbuf, soap->labidx);
        SOAP_FREE(soap, soap->labbuf);
    }
    soap->labbuf = room;
    soap->lablen = longest + 1;
}

void PrepareServingContext(struct soap* soap)
{
    ReadTextsByteForByte(soap);
    soap->frecv = ReadEnvelope;
    soap->fsend = WriteAnswer;
}

#if GSOAP_VERSION == 208124
namespace {

// soap_begin of this engine: these fields, then the sweep of soap_free_temp, which the context had when its last
// call ended (ServingCall's soap_end; a new context has nothing to sweep) and which soap_begin_recv makes again.
void BeginMessage(struct soap* soap)
{
    soap->error = SOAP_OK;
    if (!soap->keep_alive) {
        soap->bufidx = 0;
        soap->buflen = 0;
    }
    soap->mode = 0;
    soap->encoding = 0;
    soap->part = SOAP_END;
    soap->peeked = 0;
    soap->ahead = 0;
    soap->level = 0;
    soap->encodingStyle = "";
}

}  // namespace
#endif

int BeginServing(struct soap* soap)
{
#if GSOAP_VERSION == 208124
    BeginMessage(soap);
    // The rest of soap_begin_serve.
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap)) {
        if (soap->error < SOAP_STOP) return soap_send_fault(soap);
        return soap_closesock(soap);
    }
    return SOAP_OK;
#else
    return soap_begin_serve(soap);
#endif
}

void BeginServingReadRequest(struct soap* soap)
{
#if GSOAP_VERSION == 208124
    BeginMessage(soap);
#else
    soap_begin(soap);
#endif
    // What reading would have left: the last call's message swept, the table's namespaces for the answer, a SOAP 1.1
    // envelope without a header read. The sweep is the one the engine's own calls reach, found by the loader: the
    // program's (EngineTables.cpp) where it defines one, else the engine's. Named here, it would link the program's
    // into every program that links the kit, the bench's plain gSOAP server among them.
    static const auto sweep = reinterpret_cast<void (*)(struct soap*)>(::dlsym(RTLD_DEFAULT, "soap_free_temp"));
    sweep(soap);
    soap_set_local_namespaces(soap);
    soap->version = 1;
    soap->header = nullptr;
}

ServingCall::ServingCall(struct soap* soap, SoapCall& call)
    : soap_(soap), shortEnvelope_(call.unread.size() <= kShortEnvelope)
{
    // The body's byte-for-byte reading sets a mode bit that must not carry over to the next call.
    soap->mode = kSoapMode;
    soap->user = &call;
    soap->keep_alive = 0;
    soap->max_keep_alive = 0;
    soap->mime.boundary = call.mimeBoundary.empty() ? nullptr : soap_strdup(soap, call.mimeBoundary.c_str());
    soap->mime.start = call.mimeStart.empty() ? nullptr : soap_strdup(soap, call.mimeStart.c_str());
}

ServingCall::~ServingCall()
{
    soap_destroy(soap_);
#if GSOAP_VERSION == 208124
    // soap_end of this engine, but for its first step, the sweep of soap_free_temp (the id table's 1999
    // lists walked, the pointer table's 4096 cleared, 48 KiB), which the next call's soap_begin_recv
    // makes before anything reads them: after a short envelope whose answer took at most one block
    // of the pointer table, what the sweep would free (that block, the envelope's namespaces and ids,
    // the look-aside buffer of its longest text) is small, and waits in the context until then.
    if (shortEnvelope_ && (!soap_->pblk || !soap_->pblk->next)) {
        soap_dealloc(soap_, nullptr);
        while (soap_->clist) {
            struct soap_clist* next = soap_->clist->next;
            SOAP_FREE(soap_, soap_->clist);
            soap_->clist = next;
        }
        soap_closesock(soap_);
    } else {
        soap_end(soap_);
    }
#else
    soap_end(soap_);
#endif
    soap_->user = nullptr;
    soap_->mime.boundary = nullptr;  // freed with the call's memory
    soap_->mime.start = nullptr;
    // So are the parts listed for it, also when the call ended before the engine took them.
    soap_->mime.list = soap_->mime.first = soap_->mime.last = nullptr;
}

bool MultipartParams(const std::string& contentType, std::string& boundary, std::string& start)
{
    const std::string_view type(contentType);
    const auto semi = type.find(';');
    if (!EqualNoCase(TrimBlanks(type.substr(0, semi)), "multipart/related")) return false;
    boundary.clear();
    start.clear();
    std::size_t at = semi;
    while (at != std::string_view::npos && at < type.size()) {
        std::size_t next = at + 1;
        // A quoted value may hold ';'.
        std::size_t eq = type.find('=', next);
        if (eq == std::string_view::npos) break;
        const std::string_view name = TrimBlanks(type.substr(next, eq - next));
        std::string_view value;
        std::size_t end;
        std::size_t v = type.find_first_not_of(" \t", eq + 1);
        if (v != std::string_view::npos && type[v] == '"') {
            const std::size_t close = type.find('"', v + 1);
            if (close == std::string_view::npos) return false;
            value = type.substr(v + 1, close - v - 1);
            end = type.find(';', close);
        } else {
            end = type.find(';', eq);
            value =
                TrimBlanks(type.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1));
        }
        if (EqualNoCase(name, "boundary")) boundary = value;
        else if (EqualNoCase(name, "start")) start = value;
        at = end;
    }
    return !boundary.empty();
}

bool RequestEnvelope(const HttpRequest& request, RequestBody& body, std::string_view& envelope, HttpReply& refusal,
                     SoapCall* call)
{
    switch (body.Read(request, envelope)) {
    case RequestBody::Result::Ok: break;
    case RequestBody::Result::TooLarge: refusal = HttpReply::SoapFault(true, "Request body too large"); return false;
    case RequestBody::Result::BadEncoding:
        refusal = HttpReply::SoapFault(true, "Unsupported or corrupt Content-Encoding");
        return false;
    case RequestBody::Result::Busy: refusal = HttpReply::SoapFault(false, "Server busy"); return false;
    case RequestBody::Result::OutOfMemory: refusal = HttpReply::SoapFault(false, "Out of memory"); return false;
    }
    // A multipart body: the root part is the envelope that is scanned; the binary parts are the
    // attachments gSOAP takes as they are.
    std::string_view xml = envelope;
    std::string boundary, start;
    if (call && MultipartParams(request.Header("Content-Type"), boundary, start)) {
        const std::string delimiter = "--" + boundary;
        const std::size_t first = envelope.find(delimiter);
        const std::size_t head = first == std::string_view::npos ? first : envelope.find("\r\n\r\n", first);
        const std::size_t next = head == std::string_view::npos ? head : envelope.find("\r\n" + delimiter, head + 4);
        if (next == std::string_view::npos) {
            refusal = HttpReply::SoapFault(true, "Malformed request: multipart body");
            return false;
        }
        xml = envelope.substr(head + 4, next - head - 4);
        BodyPart root;
        if (SplitMultipart(envelope, boundary, start, root, call->attachments) && root.bytes == xml) {
            envelope = xml;
        } else {
            call->attachments.clear();
            call->mimeBoundary = boundary;
            call->mimeStart = start;
        }
    }
    std::string why;
    if (!PreScanXml(xml, kEnvelopeLimits, why)) {
        refusal = HttpReply::SoapFault(true, "Malformed request: " + why);
        return false;
    }
    return true;
}

int AnswerFault(struct soap* soap, const ServiceFault& fault)
{
    // A call the store could not serve, having changed nothing, was done by nobody: the balancer may send it to
    // another process.
    auto* call = static_cast<SoapCall*>(soap->user);
    if (call && call->request && call->request->fromBalancer && fault.text == kFaultStoreUnavailable &&
        !StoreCall::MayHaveChanged())
        call->notServed = true;
    const char* text = soap_strdup(soap, (fault.client ? ToClientAnsi(fault.text) : fault.text).c_str());
    return fault.client ? soap_sender_fault(soap, text, nullptr) : soap_receiver_fault(soap, text, nullptr);
}

std::string CookieValue(std::string_view text, std::string_view name)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        // Every call reads its session so: a plain loop, where find_first_of searched the two separators at each byte.
        std::size_t end = start;
        while (end < text.size() && text[end] != ';' && text[end] != ',') ++end;
        const std::string_view part = TrimBlanks(text.substr(start, end - start));
        auto eq = part.find('=');
        if (eq != std::string_view::npos && TrimBlanks(part.substr(0, eq)) == name) {
            std::string_view value = TrimBlanks(part.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return std::string();
}

BodyLimit SmallUnlessSignedIn(const SessionTable& sessions)
{
    return [&sessions](const HttpRequest& head) {
        // A body whose Content-Length is within the limit without a session comes in either way (the
        // parser reads no more than the length says), so no session is looked up for it.
        const std::string_view length = TrimBlanks(head.Header("Content-Length"));
        std::size_t declared = 0;
        const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), declared);
        if (!length.empty() && error == std::errc() && end == length.data() + length.size() &&
            declared <= kSessionlessBodyLimit)
            return kSessionlessBodyLimit;
        return CarriesLiveSession(sessions, head) ? std::numeric_limits<std::size_t>::max() : kSessionlessBodyLimit;
    };
}

bool CarriesLiveSession(const SessionTable& sessions, const HttpRequest& head)
{
    const std::string sid = CookieValue(head.Header("Cookie"), kSessionCookie);
    return !sid.empty() && sessions.IsLive(sid);
}

std::string SessionCookieHeader(const std::string& sessionId)
{
    return std::string(kSessionCookie) + "=" + sessionId + "; Path=/; HttpOnly";
}

HttpReply SoapReply(int soapError, std::string envelope, const SoapCall& call)
{
    HttpReply reply;
    reply.status = soapError == SOAP_OK ? 200 : call.notServed ? 503 : 500;
    reply.body = std::move(envelope);
    if (reply.body.empty() && soapError != SOAP_OK) {
        // The engine could not write its fault; the caller still gets an envelope.
        reply.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
            "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Internal error</faultstring>"
            "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    }
    reply.SetHeader("Content-Type", "text/xml; charset=utf-8");
    if (call.notServed) reply.SetHeader("Retry-After", "1");
    // Clients whose SOAP engine reads compressed answers say so; they get gzip, but for an answer of up to
    // kPlainAnswer bytes: whether an answer is compressed is the server's choice, and one that short goes in one
    // segment with its head either way, where deflating it (nothing kept serves an answer that differs every time, as
    // a fresh name does) and inflating it cost more than its bytes.
    if (call.request && reply.body.size() > kPlainAnswer && HasToken(call.request->Header("Accept-Encoding"), "gzip")) {
        std::string packed = Gzip(reply.body);
        if (!packed.empty()) {
            reply.body = std::move(packed);
            reply.SetHeader("Content-Encoding", "gzip");
        }
    }
    for (const auto& c : call.setCookies) reply.headers.emplace_back("Set-Cookie", c);
    reply.delay = call.replyDelay;
    reply.afterSent = call.afterReply;
    return reply;
}

}  // namespace platform_server

// SoapCall.h, ReleaseReadBuffers: the engine's copy of a text, then the pages of a long text's buffer given back.
extern "C" __attribute__((visibility("default"))) char* soap_strdup(struct soap* soap, const char* s)
{
    if (!s) return nullptr;
    const std::size_t length = std::strlen(s);
    auto* copy = static_cast<char*>(soap_malloc(soap, length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, s, length + 1);
    if (soap) platform_server::GiveBackCopiedText(soap, s, length);
    return copy;
}
