// The engine's sweeps of a message's id table, skipped when the table is empty (SoapCall.h, UseQuickIdTableSweeps).
//
// The id table (struct soap's `iht`, 1999 lists) holds an entry for each SOAP-ENC id and reference a message's
// reading met. gSOAP 2.8.124 walks all its lists three times a served message whatever they hold: soap_resolve at the
// end of the reading, soap_free_temp when the next message begins (and soap_begin_recv once more of its own, which
// no program can reach). An envelope without ids and references, every call of this tree's clients, leaves every
// list empty, and those walks find nothing: some 43k of the 147k instructions a kept-alive call costs the server's
// threads. The same walk follows each item a message's list gets (soap_update_pointers, at every push_back of a
// std::vector the generated readers fill: four a civil analysis' request, one a row of a long list). Defined in the
// program, these three are the ones the engine's library calls; with an empty table they do what the engine's would,
// without the walk, and otherwise call the engine's own.
//
// Whether a table is empty is known without looking at it while no context holds an id: the engine enters an id only
// through soap_enter (its one store into a table's lists), which the program defines too, noting the context; a
// context stays noted until a sweep finds its table empty. While none is noted every table is empty, and the check is
// one load; while any is, each table is compared whole as before (the engine's own walk at a message's start may have
// emptied a noted one: that costs the look, never a sweep skipped).
//
// Beside them, the engine's namespace work once a table is known (soap_tag_cmp and soap_set_namespaces) and its
// writing of plain texts (soap_string_out), at the end.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "PlatformServer/SoapCall.h"
#include "stdsoap2.h"

namespace platform_server {

namespace {

// The contexts soap_enter entered an id into since a sweep last found their table empty, and how many (with one for
// good once a context could not be noted): written under the mutex, the count read without it.
struct Noted {
    std::mutex mutex;
    std::vector<const struct soap*> contexts;
    std::atomic<std::size_t> count{0};
};
Noted& NotedContexts()
{
    static Noted noted;
    return noted;
}

void NoteIdEntered(const struct soap* soap)
{
    Noted& noted = NotedContexts();
    const std::lock_guard<std::mutex> lock(noted.mutex);
    if (std::find(noted.contexts.begin(), noted.contexts.end(), soap) != noted.contexts.end()) return;
    try {
        noted.contexts.push_back(soap);
    } catch (const std::bad_alloc&) {
        // Not noted, so never known empty again: every later check compares its table.
    }
    noted.count.fetch_add(1, std::memory_order_release);
}

void UnnoteEmpty(const struct soap* soap)
{
    Noted& noted = NotedContexts();
    const std::lock_guard<std::mutex> lock(noted.mutex);
    const auto at = std::find(noted.contexts.begin(), noted.contexts.end(), soap);
    if (at == noted.contexts.end()) return;
    noted.contexts.erase(at);
    noted.count.fetch_sub(1, std::memory_order_release);
}

// True when no list of the id table holds an entry. While no context is noted, none holds one. Else the first list is
// empty and each is as the next (one comparison of the table with itself a list on, in the C library's wide steps;
// the engine's walks follow and store each list's head), and a noted context found so is noted no longer.
bool IdTableEmpty(const struct soap* soap)
{
    static_assert(sizeof soap->iht == SOAP_IDHASH * sizeof soap->iht[0]);
    if (NotedContexts().count.load(std::memory_order_acquire) == 0) return true;
    const bool empty =
        !soap->iht[0] && std::memcmp(soap->iht, soap->iht + 1, sizeof soap->iht - sizeof soap->iht[0]) == 0;
    if (empty) UnnoteEmpty(soap);
    return empty;
}

template <class Function>
Function EnginesOwn(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// A thread's last comparisons of a text with a pattern (soap_tag_cmp below), each with its answer: 8 sets of 4, the
// set chosen by where the pattern lies and the text's length, the oldest of a set given up for a new one. A
// comparison is remembered by both texts, not by where they lie (the engine compares texts in buffers it fills
// again), and only when both fit its room.
struct RememberedComparison {
    const char* pattern;  // where the pattern lay
    std::uint16_t textLength, patternLength;
    int answer;
    char texts[184];  // the text and the pattern, each with its null
};
constexpr std::size_t kComparisonSets = 8, kComparisonWays = 4;
struct RememberedComparisons {
    RememberedComparison ways[kComparisonSets][kComparisonWays];
    unsigned char next[kComparisonSets];
};
thread_local RememberedComparisons rememberedComparisons;  // zeroed: no pattern lies at null

std::size_t ComparisonSet(const char* pattern, std::size_t textLength)
{
    const auto at = reinterpret_cast<std::uintptr_t>(pattern);
    return ((at >> 3) ^ (at >> 9) ^ textLength) % kComparisonSets;
}

// Whether a namespace table sends each of its namespaces to its own entry: no entry before it has the same namespace
// or a pattern the namespace matches (soap_push_namespace's loop, in the library's disassembly: an entry's namespace,
// then its output text, then its pattern, the first entry that takes it wins). A thread keeps the answers for its last
// tables by where they lie and where their texts lie.
constexpr std::size_t kCheckedEntries = 16, kCheckedTables = 4;
struct CheckedTable {
    const struct Namespace* table;
    std::size_t count;
    const char* ns[kCheckedEntries];
    const char* in[kCheckedEntries];
    bool ownEntries;
};
struct CheckedTables {
    CheckedTable tables[kCheckedTables];
    unsigned next;
};
thread_local CheckedTables checkedTables;  // zeroed: no table lies at null

bool EachNamespaceToItsOwnEntry(const struct Namespace* p, std::size_t count)
{
    if (count > kCheckedEntries) return false;
    CheckedTables& kept = checkedTables;
    for (const CheckedTable& c : kept.tables) {
        if (c.table != p || c.count != count) continue;
        bool same = true;
        for (std::size_t i = 0; i < count && same; ++i) same = c.ns[i] == p[i].ns && c.in[i] == p[i].in;
        if (same) return c.ownEntries;
    }
    bool own = true;
    for (std::size_t i = 0; i < count && own; ++i) {
        if (!p[i].ns) own = false;
        for (std::size_t k = 0; k < i && own; ++k)
            own = !(p[k].ns && std::strcmp(p[i].ns, p[k].ns) == 0) && !(p[k].in && soap_tag_cmp(p[i].ns, p[k].in) == 0);
    }
    CheckedTable& c = kept.tables[kept.next];
    kept.next = (kept.next + 1) % kCheckedTables;
    c.table = p;
    c.count = count;
    for (std::size_t i = 0; i < count; ++i) {
        c.ns[i] = p[i].ns;
        c.in[i] = p[i].in;
    }
    c.ownEntries = own;
    return own;
}

// soap_set_namespaces of the table a context has already, as a service's dispatch sets it before each operation: the
// engine's (2.8.124, in the library's disassembly) makes a new local copy of the table (its output texts cleared, the
// SOAP version of its envelope's namespace), pushes each namespace the message declared again onto the copy and frees
// the old one. Where the old copy is the table's but for output texts equal to their entries' namespaces, every
// declared namespace is one of the table's, and each of the table's namespaces goes to its own entry, what that
// leaves is the context as it is, its output texts cleared and the version set: done here without the copy and the
// pushes (some 7k instructions a call). Else false, and the engine's runs.
bool SetTheSameNamespacesAgain(struct soap* soap, const struct Namespace* p)
{
    struct Namespace* local = soap->local_namespaces;
    if (!p || p != soap->namespaces || !local) return false;
    std::size_t count = 0;
    for (; p[count].id; ++count) {
        const struct Namespace& own = local[count];
        if (own.id != p[count].id || own.ns != p[count].ns || own.in != p[count].in) return false;
        if (own.out && (!own.ns || std::strcmp(own.out, own.ns) != 0)) return false;
    }
    if (local[count].id) return false;
    for (const struct soap_nlist* n = soap->nlist; n; n = n->next)
        if (n->ns || n->index < 0 || static_cast<std::size_t>(n->index) >= count) return false;
    if (!EachNamespaceToItsOwnEntry(p, count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (local[i].out) {
            SOAP_FREE(soap, local[i].out);
            local[i].out = nullptr;
        }
    }
    if (p[0].ns) {
        if (std::strcmp(p[0].ns, "http://schemas.xmlsoap.org/soap/envelope/") == 0) soap->version = 1;
        else if (std::strcmp(p[0].ns, "http://www.w3.org/2003/05/soap-envelope") == 0) soap->version = 2;
    }
    return true;
}

// The bytes after which soap_string_out may write something else than the byte itself, in any of its modes: control
// bytes, DEL, the markup characters and the quote, and (outside SOAP_C_UTFSTRING) every byte from 0x80.
struct TextBytes {
    bool special[256];
    TextBytes(bool utf8) : special()
    {
        for (int b = 0; b < 256; ++b)
            special[b] = b < 0x20 || b == 0x7f || b == '&' || b == '<' || b == '>' || b == '"' || (!utf8 && b >= 0x80);
    }
};

}  // namespace

void UseQuickIdTableSweeps() {}

}  // namespace platform_server

// Ties forward references to their ids once a message is read. With an empty table the engine's walks its lists
// twice and answers SOAP_OK, changing nothing.
extern "C" __attribute__((visibility("default"))) int soap_resolve(struct soap* soap)
{
#if GSOAP_VERSION == 208124
    if (platform_server::IdTableEmpty(soap)) return SOAP_OK;
#endif
    static const auto engines = platform_server::EnginesOwn<int (*)(struct soap*)>("soap_resolve");
    return engines(soap);
}

// Frees what the engine keeps for one message. With an empty id table: the engine's steps of 2.8.124 in its order,
// but for the walk of the id table, which would free nothing and store null into lists that hold it already, and
// the clearing of a pointer table that holds nothing.
extern "C" __attribute__((visibility("default"))) void soap_free_temp(struct soap* soap)
{
#if GSOAP_VERSION == 208124
    if (platform_server::IdTableEmpty(soap)) {
        while (struct soap_nlist* n = soap->nlist) {  // the namespace stack
            soap->nlist = n->next;
            SOAP_FREE(soap, n);
        }
        while (soap->blist) soap_end_block(soap, nullptr);
        while (struct soap_attribute* a = soap->attributes) {
            soap->attributes = a->next;
            if (a->value) SOAP_FREE(soap, a->value);
            SOAP_FREE(soap, a);
        }
        if (soap->labbuf) SOAP_FREE(soap, soap->labbuf);
        soap->labbuf = nullptr;
        soap->lablen = 0;
        soap->labidx = 0;
        if (struct Namespace* ns = soap->local_namespaces) {
            for (; ns->id; ++ns) {
                if (ns->out) {
                    SOAP_FREE(soap, ns->out);
                    ns->out = nullptr;
                }
            }
            SOAP_FREE(soap, soap->local_namespaces);
            soap->local_namespaces = nullptr;
        }
        while (struct soap_xlist* x = soap->xlist) {
            soap->xlist = x->next;
            SOAP_FREE(soap, x);
        }
        // The pointer table's blocks, then the table (32 KiB). The engine enters a pointer into a block it allocates
        // when none is, and each of its steps that frees the blocks (this one, a context's start and its copy) clears
        // the table: without a block it is clear already (an answer that entered no pointer, a kept-alive call's).
        const bool pointersEntered = soap->pblk != nullptr;
        while (struct soap_pblk* b = soap->pblk) {
            soap->pblk = b->next;
            SOAP_FREE(soap, b);
        }
        soap->pidx = 0;
        if (pointersEntered) std::memset(soap->pht, 0, sizeof soap->pht);
        return;
    }
#endif
    static const auto engines = platform_server::EnginesOwn<void (*)(struct soap*)>("soap_free_temp");
    engines(soap);
#if GSOAP_VERSION == 208124
    platform_server::UnnoteEmpty(soap);  // the engine's sweep freed every list
#endif
}

// Enters an id into the table (the engine's own step), noting the context so that its sweeps look at its table.
extern "C" __attribute__((visibility("default"))) struct soap_ilist* soap_enter(struct soap* soap, const char* id,
                                                                                int t, size_t n)
{
    static const auto engines =
        platform_server::EnginesOwn<struct soap_ilist* (*)(struct soap*, const char*, int, size_t)>("soap_enter");
    struct soap_ilist* entry = engines(soap, id, t, n);
#if GSOAP_VERSION == 208124
    if (entry) platform_server::NoteIdEntered(soap);
#endif
    return entry;
}

// Follows an item copied from `src` to `dst` (len bytes): the id table's entries and the attachments that point into
// it are moved with it. With an empty id table and no attachment, the engine's walks its lists and moves nothing.
extern "C" __attribute__((visibility("default"))) void soap_update_pointers(struct soap* soap, const char* dst,
                                                                            const char* src, size_t len)
{
#if GSOAP_VERSION == 208124
    if (!soap->xlist && platform_server::IdTableEmpty(soap)) return;
#endif
    static const auto engines =
        platform_server::EnginesOwn<void (*)(struct soap*, const char*, const char*, size_t)>("soap_update_pointers");
    engines(soap, dst, src, len);
}

// Whether a text matches a pattern ('*' any run, '-' any one byte, ASCII letters in either case; 0 when it does), the
// engine's comparison of a namespace with a table's namespace pattern. Each namespace a message declares is compared
// so with the patterns of the table's entries before its own (and again when the service's dispatch sets its table),
// and a pattern's '*' makes each comparison walk the text again at every byte past it: some 10k instructions a
// kept-alive call. The comparison reads its two texts alone (the engine's, in the library's disassembly, reads no
// other memory and calls nothing), so an answer given once is its answer for the same two texts: a thread remembers
// its last ones, and calls the engine's for any other.
extern "C" __attribute__((visibility("default"))) int soap_tag_cmp(const char* s, const char* t)
{
    static const auto engines = platform_server::EnginesOwn<int (*)(const char*, const char*)>("soap_tag_cmp");
#if GSOAP_VERSION != 208124
    return engines(s, t);  // another engine's comparison is not known to read its texts alone
#endif
    const std::size_t textLength = std::strlen(s);
    platform_server::RememberedComparisons& kept = platform_server::rememberedComparisons;
    const std::size_t set = platform_server::ComparisonSet(t, textLength);
    for (platform_server::RememberedComparison& r : kept.ways[set]) {
        if (r.pattern == t && r.textLength == textLength && std::memcmp(r.texts, s, textLength) == 0 &&
            std::strncmp(r.texts + textLength + 1, t, r.patternLength + 1u) == 0)
            return r.answer;
    }
    const int answer = engines(s, t);
    const std::size_t patternLength = std::strlen(t);
    platform_server::RememberedComparison& r = kept.ways[set][kept.next[set]];
    if (textLength + patternLength + 2 <= sizeof r.texts) {
        kept.next[set] = static_cast<unsigned char>((kept.next[set] + 1) % platform_server::kComparisonWays);
        r.pattern = t;
        r.textLength = static_cast<std::uint16_t>(textLength);
        r.patternLength = static_cast<std::uint16_t>(patternLength);
        r.answer = answer;
        std::memcpy(r.texts, s, textLength + 1);
        std::memcpy(r.texts + textLength + 1, t, patternLength + 1);
    }
    return answer;
}

// Sets a context's namespace table (SetTheSameNamespacesAgain above), or has the engine's set it.
extern "C" __attribute__((visibility("default"))) int soap_set_namespaces(struct soap* soap, const struct Namespace* p)
{
#if GSOAP_VERSION == 208124
    if (platform_server::SetTheSameNamespacesAgain(soap, p)) return SOAP_OK;
#endif
    static const auto engines =
        platform_server::EnginesOwn<int (*)(struct soap*, const struct Namespace*)>("soap_set_namespaces");
    return engines(soap, p);
}

// Writes a text as element content (flag 0) or an attribute's value (1, 2). The engine's (2.8.124, in the library's
// disassembly) walks the text a byte at a time, writing each run of bytes that stand for themselves with one
// soap_send_raw and an escape for each other byte; so for a text without any byte it might escape, in any mode (the
// table above, wider than any one mode's), it writes the whole text with one soap_send_raw: the same bytes, in a
// scan of a table instead of its compares (the five namespaces of every answer's envelope, every text of an answer).
// A context building a DOM, and any text with such a byte, get the engine's.
extern "C" __attribute__((visibility("default"))) int soap_string_out(struct soap* soap, const char* s, int flag)
{
    static const auto engines = platform_server::EnginesOwn<int (*)(struct soap*, const char*, int)>("soap_string_out");
#if GSOAP_VERSION == 208124
    if (s && !(soap->mode & SOAP_XML_DOM)) {
        static const platform_server::TextBytes utf8(true), bytes(false);
        const bool* special = (soap->mode & SOAP_C_UTFSTRING ? utf8 : bytes).special;
        const auto* text = reinterpret_cast<const unsigned char*>(s);
        std::size_t n = 0;
        while (text[n] && !special[text[n]]) ++n;
        if (!text[n]) return soap_send_raw(soap, s, n);
    }
#endif
    return engines(soap, s, flag);
}
