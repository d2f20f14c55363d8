#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformServer/SoapCall.h"
#include "stdsoap2.h"

using namespace platform_server;

namespace {

const struct Namespace kNamespaces[] = {{"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
                                        {"ns1", "urn:one", nullptr, nullptr},
                                        {nullptr, nullptr, nullptr, nullptr}};

// A context with what one message leaves for the sweep: the namespace stack and the local namespaces (an output
// text among them), a block, an attribute and the look-aside buffer; with `pointer` an entry of the pointer table,
// with `id` one of the id table.
struct soap* MessageContext(bool id, bool pointer)
{
    struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
    soap_set_namespaces(soap, kNamespaces);
    soap_begin(soap);
    soap_set_local_namespaces(soap);
    soap->local_namespaces[1].out = static_cast<char*>(SOAP_MALLOC(soap, 8));
    std::strcpy(soap->local_namespaces[1].out, "urn:x");
    soap_push_namespace(soap, "a", "urn:a");
    soap_push_block(soap, soap_alloc_block(soap), 16);
    soap_set_attr(soap, "name", "value", 1);
    soap_append_lab(soap, "label", 5);
    static int pointed = 0;
    struct soap_plist* entry = nullptr;
    if (pointer) soap_pointer_enter(soap, &pointed, nullptr, 0, 1, &entry);
    if (id) soap_enter(soap, "n", 1, sizeof(int));
    return soap;
}

bool AllNull(const void* table, std::size_t bytes)
{
    const auto* b = static_cast<const unsigned char*>(table);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i]) return false;
    return true;
}

// What the sweep leaves of a context, as text (so a failing case shows which part stayed).
std::string LeftOf(const struct soap* soap)
{
    std::string left;
    auto note = [&left](bool kept, const char* what) {
        if (kept) left += std::string(what) + " ";
    };
    note(soap->nlist, "nlist");
    note(soap->blist, "blist");
    note(soap->attributes, "attributes");
    note(soap->labbuf || soap->lablen || soap->labidx, "lab");
    note(soap->local_namespaces, "local_namespaces");
    note(soap->xlist, "xlist");
    note(soap->pblk || soap->pidx, "pblk");
    note(!AllNull(soap->pht, sizeof soap->pht), "pht");
    note(!AllNull(soap->iht, sizeof soap->iht), "iht");
    return left;
}

}  // namespace

// The program's engine calls the kit's sweeps (the loader finds them in the program first).
TEST(EngineTables, TheEngineCallsTheKitsSweeps)
{
    UseQuickIdTableSweeps();
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_resolve"), reinterpret_cast<void*>(&soap_resolve));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_free_temp"), reinterpret_cast<void*>(&soap_free_temp));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_enter"), reinterpret_cast<void*>(&soap_enter));
    EXPECT_NE(::dlsym(RTLD_NEXT, "soap_free_temp"), reinterpret_cast<void*>(&soap_free_temp));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_update_pointers"), reinterpret_cast<void*>(&soap_update_pointers));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_tag_cmp"), reinterpret_cast<void*>(&soap_tag_cmp));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_set_namespaces"), reinterpret_cast<void*>(&soap_set_namespaces));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "soap_string_out"), reinterpret_cast<void*>(&soap_string_out));
}

// The kit's comparison of a text with a pattern answers as the engine's, the first time and once remembered: texts of
// namespace tables and messages, each letter's case, the wildcards, a quote ending the text, texts too long to be
// remembered, more comparisons than a thread keeps; and texts changed in place, where the engine fills its buffers
// again (an answer kept by where a text lies would answer for the old one).
TEST(EngineTables, ARememberedComparisonAnswersAsTheEngines)
{
    using Compare = int (*)(const char*, const char*);
    const auto engines = reinterpret_cast<Compare>(::dlsym(RTLD_NEXT, "soap_tag_cmp"));
    ASSERT_TRUE(engines);
    const std::string longText = "http://www.w3.org/" + std::string(200, 'x') + "/soap-envelope";
    const struct {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope"},
        {"http://www.w3.org/2003/05/soap-envelope", "http://www.w3.org/*/soap-envelope"},
        {"HTTP://WWW.W3.ORG/2003/05/SOAP-ENVELOPE", "http://www.w3.org/*/soap-envelope"},
        {"http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema"},
        {"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema"},
        {"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/xmlschema"},
        {"http://userService.webservice.platform/", "http://www.w3.org/*/soap-encoding"},
        {"urn:a-b", "urn:a-b"},
        {"urn:axb", "urn:a-b"},
        {"urn:ab", "urn:a-b"},
        {"urn:one\"two", "urn:one"},
        {"urn:one", "urn:*"},
        {"urn:one", "*"},
        {"", ""},
        {"", "*"},
        {"a", ""},
        {"", "a"},
        {"abc", "a*c*"},
        {"abcabd", "a*d"},
        {"abcabc", "a*d"},
        {longText.c_str(), "http://www.w3.org/*/soap-envelope"},
        {"http://www.w3.org/2003/05/soap-envelope", longText.c_str()},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(soap_tag_cmp(c.text, c.pattern), engines(c.text, c.pattern))
                << "round " << round << ": \"" << c.text << "\" against \"" << c.pattern << "\"";
        }
    }
    // One pattern's place and one text's place, their contents changed between the comparisons.
    char text[64], pattern[64];
    const struct {
        const char* text;
        const char* pattern;
    } inPlace[] = {
        {"http://www.w3.org/2003/05/soap-envelope", "http://www.w3.org/*/soap-envelope"},
        {"http://www.w3.org/2003/05/soap-envelope", "http://www.w3.org/*/soap-encoding"},
        {"http://www.w3.org/2003/05/soap-encoding", "http://www.w3.org/*/soap-encoding"},
        {"http://www.w3.org/2003/05/soap-encodinG", "http://www.w3.org/*/soap-encoding"},
        {"http://www.w3.org/2003/05/soap-encodinX", "http://www.w3.org/*/soap-encoding"},
        {"http://www.w3.org/2003/05/soap-encodinX", "http://www.w3.org/*/soap-encodin-"},
        {"http://www.w3.org/2003/05/soap-envelope", "http://www.w3.org/*/soap-envelope"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : inPlace) {
            std::strcpy(text, c.text);
            std::strcpy(pattern, c.pattern);
            EXPECT_EQ(soap_tag_cmp(text, pattern), engines(c.text, c.pattern))
                << "in place, round " << round << ": \"" << c.text << "\" against \"" << c.pattern << "\"";
        }
    }
}

// An item moved from one place to another (a list's item copied into its vector): what points into it, an id's entry
// or an attachment, is moved with it as the engine's own moves it; with neither, nothing changes.
TEST(EngineTables, WhatPointsIntoAMovedItemMovesWithIt)
{
    using Update = void (*)(struct soap*, const char*, const char*, size_t);
    const auto enginesUpdate = reinterpret_cast<Update>(::dlsym(RTLD_NEXT, "soap_update_pointers"));
    ASSERT_TRUE(enginesUpdate);
    char from[64] = {}, to[64] = {};
    const struct {
        bool id, attachment;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.id ? "id" : "no id") + (c.attachment ? ", attachment" : ", none");
        struct Moved {
            struct soap* soap;
            struct soap_ilist* entry = nullptr;
            struct soap_xlist attachment {};
        } ours{MessageContext(false, false)}, engines{MessageContext(false, false)};
        for (Moved* m : {&ours, &engines}) {
            m->soap->version = 1;  // a SOAP envelope, whose ids the engine follows
            if (c.id) {
                m->entry = soap_enter(m->soap, "n", 1, sizeof(int));
                m->entry->shaky = 1;
                m->entry->ptr = from + 8;
            }
            if (c.attachment) {
                m->attachment.ptr = reinterpret_cast<unsigned char**>(from + 16);
                m->attachment.size = reinterpret_cast<int*>(from + 24);
                m->attachment.type = reinterpret_cast<char**>(from + 32);
                m->attachment.options = reinterpret_cast<char**>(from + 40);
                m->soap->xlist = &m->attachment;
            }
        }
        soap_update_pointers(ours.soap, to, from, sizeof from);
        enginesUpdate(engines.soap, to, from, sizeof from);
        for (Moved* m : {&ours, &engines}) {
            const char* who = m == &ours ? "the kit's" : "the engine's";
            if (c.id) {
                EXPECT_EQ(m->entry->ptr, to + 8) << name << ", " << who;
            }
            if (c.attachment) {
                EXPECT_EQ(reinterpret_cast<char*>(m->attachment.ptr), to + 16) << name << ", " << who;
                EXPECT_EQ(reinterpret_cast<char*>(m->attachment.options), to + 40) << name << ", " << who;
            }
            m->soap->xlist = nullptr;
            soap_destroy(m->soap);
            soap_end(m->soap);
            soap_free(m->soap);
        }
    }
}

// An id the engine's reading enters (a reference looked up before its element, through the engine's own steps) is
// freed by the kit's sweeps as by the engine's, also after messages without one: the sweeps know a table holds ids
// from the engine's entering them, not from a look at the table (its contexts with ids noted), so an id entered
// without the kit noting it would stay in the table, its entry lost.
TEST(EngineTables, AnIdTheEngineEntersIsSweptByTheKitsSweeps)
{
    UseQuickIdTableSweeps();
    struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
    for (const bool withId : {false, true, false, true}) {
        soap_begin(soap);
        void* target = nullptr;
        if (withId) soap_id_lookup(soap, "#ref", &target, 1, sizeof(int), 0, nullptr);
        ASSERT_EQ(!AllNull(soap->iht, sizeof soap->iht), withId);
        // A reference whose element never came is the engine's fault; none, SOAP_OK.
        EXPECT_EQ(soap_resolve(soap) == SOAP_OK, !withId);
        soap->error = SOAP_OK;
        soap_free_temp(soap);
        EXPECT_EQ(LeftOf(soap), "") << (withId ? "with an id" : "without");
    }
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

// With and without an id in the table, with and without a pointer entered, the kit's sweep leaves a context as the
// engine's own does: nothing of the message kept, the tables empty; resolving an empty table answers SOAP_OK as the
// engine's does.
TEST(EngineTables, ASweptContextIsLeftAsTheEnginesSweepLeavesIt)
{
    using Sweep = void (*)(struct soap*);
    using Resolve = int (*)(struct soap*);
    const auto enginesSweep = reinterpret_cast<Sweep>(::dlsym(RTLD_NEXT, "soap_free_temp"));
    const auto enginesResolve = reinterpret_cast<Resolve>(::dlsym(RTLD_NEXT, "soap_resolve"));
    ASSERT_TRUE(enginesSweep && enginesResolve);
    const struct {
        bool id, pointer;
        const char* before;
    } cases[] = {
        {false, true, "nlist blist attributes lab local_namespaces pblk pht "},
        {false, false, "nlist blist attributes lab local_namespaces "},
        {true, true, "nlist blist attributes lab local_namespaces pblk pht iht "},
        {true, false, "nlist blist attributes lab local_namespaces iht "},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.id ? "id" : "no id") + (c.pointer ? ", pointer" : ", no pointer");
        struct soap* ours = MessageContext(c.id, c.pointer);
        struct soap* engines = MessageContext(c.id, c.pointer);
        ASSERT_EQ(LeftOf(ours), c.before) << name;
        ASSERT_EQ(LeftOf(engines), c.before) << name;
        if (!c.id) {
            EXPECT_EQ(soap_resolve(ours), enginesResolve(engines)) << name;
        }
        soap_free_temp(ours);
        enginesSweep(engines);
        EXPECT_EQ(LeftOf(ours), "") << name;
        EXPECT_EQ(LeftOf(engines), "") << name;
        EXPECT_EQ(ours->error, engines->error) << name;
        for (struct soap* soap : {ours, engines}) {
            soap_destroy(soap);
            soap_end(soap);
            soap_free(soap);
        }
    }
}

namespace {

// A service's table, as generated, and one whose first entry's pattern takes the second's namespace.
const struct Namespace kServiceTable[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"ns1", "http://userService.webservice.platform/", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};
const struct Namespace kOverlappingTable[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"ns1", "urn:x-1", "urn:x-*", nullptr},
    {"ns2", "urn:x-2", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

struct Feed {
    std::string in, out;
    std::size_t at = 0;
};
std::size_t FeedIn(struct soap* soap, char* buffer, std::size_t length)
{
    Feed& feed = *static_cast<Feed*>(soap->user);
    const std::size_t n = std::min(length, feed.in.size() - feed.at);
    std::memcpy(buffer, feed.in.data() + feed.at, n);
    feed.at += n;
    return n;
}
int FeedOut(struct soap* soap, const char* data, std::size_t length)
{
    static_cast<Feed*>(soap->user)->out.append(data, length);
    return SOAP_OK;
}

// A context's namespaces as text: its version and level, the local copy of its table (each entry's texts by where
// they lie, its output text by what it says) and its stack of declared namespaces.
std::string NamespacesOf(const struct soap* soap)
{
    std::string text = "version " + std::to_string(soap->version) + " level " + std::to_string(soap->level) +
                       " error " + std::to_string(soap->error) + (soap->namespaces ? "" : " no table") + "; local:";
    for (const struct Namespace* n = soap->local_namespaces; n && n->id; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - soap->local_namespaces);
        const struct Namespace& table = soap->namespaces[i];
        text += std::string(" ") + n->id +
                (n->id == table.id && n->ns == table.ns && n->in == table.in ? "" : "(moved)") + "=" +
                (n->out ? n->out : "-");
    }
    text += "; declared:";
    for (const struct soap_nlist* n = soap->nlist; n; n = n->next)
        text += std::string(" ") + n->id + "@" + std::to_string(n->level) + "#" + std::to_string(n->index) +
                (n->ns ? std::string("=") + n->ns : std::string());
    return text;
}

}  // namespace

// A service's dispatch sets the table its context has again before each operation: the kit's setting leaves the
// context's namespaces as the engine's does (the local copy and its output texts, the stack of declared namespaces, the
// version), and the operation's element is then read and its answer written byte for byte as after the engine's.
// Envelopes of SOAP 1.1 and 1.2, namespaces declared again, in capitals, unknown or as the default, and a table whose
// pattern takes another entry's namespace; the kit's sets the clients' envelope's without the engine's (its stack kept
// as it is).
TEST(EngineTables, SettingTheSameNamespacesAgainLeavesTheContextAsTheEnginesSetting)
{
    UseQuickIdTableSweeps();
    using Set = int (*)(struct soap*, const struct Namespace*);
    const auto enginesSet = reinterpret_cast<Set>(::dlsym(RTLD_NEXT, "soap_set_namespaces"));
    ASSERT_TRUE(enginesSet);
    const std::string standard =
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" ";
    const std::string ns1 = "xmlns:ns1=\"http://userService.webservice.platform/\"";
    auto envelope = [](const std::string& attributes, const std::string& body = "", const std::string& op = "ns1:op") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope " + attributes + "><SOAP-ENV:Body" +
               body + "><" + op + "><status>2</status></" + op + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    };
    const struct {
        const char* name;
        const struct Namespace* table;
        std::string in;
        bool kept;  // the kit's keeps the stack as it is
    } cases[] = {
        {"the clients' envelope", kServiceTable, envelope(standard + ns1), true},
        {"SOAP 1.2", kServiceTable, envelope("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" " + ns1),
         false},
        {"the envelope's namespace alone", kServiceTable,
         envelope("xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"", " " + ns1), true},
        {"declared again on the body", kServiceTable, envelope(standard + ns1, " " + ns1), true},
        {"a namespace in capitals", kServiceTable,
         envelope(standard + "xmlns:big=\"HTTP://WWW.W3.ORG/2001/XMLSCHEMA\" " + ns1), false},
        {"an unknown namespace", kServiceTable, envelope(standard + "xmlns:x=\"urn:unknown\" " + ns1), false},
        {"a default namespace", kServiceTable,
         envelope(standard + "xmlns=\"http://userService.webservice.platform/\"", "", "op"), true},
        {"a pattern taking another entry's namespace", kOverlappingTable,
         envelope("xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:x-1\" "
                  "xmlns:ns2=\"urn:x-2\"",
                  "", "ns2:op"),
         false},
        {"the other table's own namespaces", kOverlappingTable,
         envelope("xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:x-1\"", "", "ns1:op"),
         false},
    };
    for (const auto& c : cases) {
        struct Side {
            struct soap* soap = soap_new1(kSoapMode);
            Feed feed;
            const struct soap_nlist *top = nullptr, *topAfter = nullptr;
            std::string after, read;
        } ours, engines;
        for (Side* side : {&ours, &engines}) {
            struct soap* soap = side->soap;
            side->feed.in = c.in;
            soap->user = &side->feed;
            soap->frecv = FeedIn;
            soap->fsend = FeedOut;
            enginesSet(soap, c.table);
            soap_begin(soap);
            ASSERT_EQ(soap_begin_recv(soap), SOAP_OK) << c.name;
            ASSERT_EQ(soap_envelope_begin_in(soap), SOAP_OK) << c.name;
            ASSERT_EQ(soap_recv_header(soap), SOAP_OK) << c.name;
            ASSERT_EQ(soap_body_begin_in(soap), SOAP_OK) << c.name;
            side->top = soap->nlist;
            if (side == &ours) EXPECT_EQ(soap_set_namespaces(soap, c.table), SOAP_OK) << c.name;
            else EXPECT_EQ(enginesSet(soap, c.table), SOAP_OK) << c.name;
            side->topAfter = soap->nlist;
            side->after = NamespacesOf(soap);
            // The operation's element and a text in it, then an answer.
            const char* op = c.in.find("<ns2:op>") != std::string::npos ? "ns2:op"
                             : c.in.find("<op>") != std::string::npos   ? "op"
                                                                        : "ns1:op";
            const int opRead = soap_element_begin_in(soap, op, 0, nullptr);
            side->read = std::to_string(opRead) + " " + NamespacesOf(soap);
            soap->error = SOAP_OK;
            soap_begin_send(soap);
            soap_envelope_begin_out(soap);
            soap_body_begin_out(soap);
            soap_element_begin_out(soap, "ns1:opResponse", 0, nullptr);
            soap_element_end_out(soap, "ns1:opResponse");
            soap_body_end_out(soap);
            soap_envelope_end_out(soap);
            soap_end_send(soap);
        }
        EXPECT_EQ(ours.after, engines.after) << c.name;
        EXPECT_EQ(ours.read, engines.read) << c.name;
        EXPECT_EQ(ours.feed.out, engines.feed.out) << c.name;
        EXPECT_NE(ours.feed.out.find("opResponse"), std::string::npos) << c.name;
        if (c.kept) {
            EXPECT_EQ(ours.topAfter, ours.top) << c.name << ": the kit's set it";
        }
        for (Side* side : {&ours, &engines}) {
            soap_destroy(side->soap);
            soap_end(side->soap);
            soap_free(side->soap);
        }
    }
}

// A text written as element content or as an attribute's value, in UTF-8 mode and not, comes out byte for byte as the
// engine's writes it: plain texts, each byte the engine escapes in some mode (markup, quotes, tabs, line ends, control
// bytes, DEL), bytes from 0x80, and the empty text.
TEST(EngineTables, ATextIsWrittenByteForByteAsTheEnginesWritesIt)
{
    using Out = int (*)(struct soap*, const char*, int);
    const auto engines = reinterpret_cast<Out>(::dlsym(RTLD_NEXT, "soap_string_out"));
    ASSERT_TRUE(engines);
    const std::string texts[] = {"http://userService.webservice.platform/",
                                 "",
                                 "plain text, with spaces; !#$%'()*+,-./:;=?@[]^_`{|}~",
                                 "a&b",
                                 "a<b",
                                 "a>b",
                                 "say \"so\"",
                                 "tab\there",
                                 "line\nend",
                                 "carriage\rreturn",
                                 std::string("bell\x07") + "\x01",
                                 "del\x7f",
                                 "\xe5\x9c\x9f\xe5\xbb\xba \xe5\x9b\xbe",
                                 "latin \xe9",
                                 "end>"};
    for (const soap_mode mode : {kSoapMode, static_cast<soap_mode>(SOAP_ENC_PLAIN)}) {
        for (const int flag : {0, 1, 2}) {
            for (const std::string& text : texts) {
                Feed oursOut, enginesOut;
                struct soap* ours = soap_new1(mode);
                struct soap* theirs = soap_new1(mode);
                for (struct soap* soap : {ours, theirs}) {
                    soap->user = soap == ours ? &oursOut : &enginesOut;
                    soap->fsend = FeedOut;
                    soap_begin_send(soap);
                }
                EXPECT_EQ(soap_string_out(ours, text.c_str(), flag), engines(theirs, text.c_str(), flag));
                for (struct soap* soap : {ours, theirs}) {
                    soap_end_send(soap);
                    soap_destroy(soap);
                    soap_end(soap);
                    soap_free(soap);
                }
                EXPECT_EQ(oursOut.out, enginesOut.out) << "mode " << mode << ", flag " << flag << ": " << text;
                if (text.find('&') != std::string::npos) {
                    EXPECT_NE(enginesOut.out, text) << "the engine's escapes it";
                }
            }
        }
    }
}
