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

#include <dlfcn.h>

#include <cstring>

#include "PlatformServer/SoapCall.h"
#include "stdsoap2.h"

namespace platform_server {

namespace {

// True when no list of the id table holds an entry: the first list is empty and each is as the next (one
// comparison of the table with itself a list on, in the C library's wide steps; the engine's walks follow and
// store each list's head).
bool IdTableEmpty(const struct soap* soap)
{
    static_assert(sizeof soap->iht == SOAP_IDHASH * sizeof soap->iht[0]);
    return !soap->iht[0] && std::memcmp(soap->iht, soap->iht + 1, sizeof soap->iht - sizeof soap->iht[0]) == 0;
}

template <class Function>
Function EnginesOwn(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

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
