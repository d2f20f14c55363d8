#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
