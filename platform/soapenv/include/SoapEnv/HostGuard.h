#pragma once

struct soap;

// A client context whose endpoint names no host (an empty or relative address) would have the
// engine write the request, header and credentials included, to standard output and wait for the
// answer on standard input. Once this is installed such a call fails as a client fault that names
// the address, before a byte is written or read. Installing it again on the same context changes
// nothing; a copy of the context keeps it.
namespace soap_env {

void RefuseCallsWithoutHost(struct soap* soap);

// Makes the call fail as a client fault with the given text, without sending anything.
int RefuseCall(struct soap* soap, const char* reason);

}  // namespace soap_env
