#pragma once

struct soap;

// A client context's https:// calls checked by the rule every client of this system follows
// (TlsClient/TlsClient.h): the server's certificate from the system's trust store (SSL_CERT_FILE and
// SSL_CERT_DIR honoured), naming the host of the endpoint, TLS 1.2 at least. A failed check fails the call as
// a client fault whose text gives the check's reason ("certificate verify failed ... Hostname mismatch").
// Installing it again changes nothing; a copy of the context keeps it. Plain http:// calls are as before.
namespace soap_env {

void CheckServersByTheRule(struct soap* soap);

}  // namespace soap_env
