#pragma once

struct soap;

namespace soap_env {

// What a generated proxy's call does when its answer's body does not begin with the response element:
// the engine's fault reading, except that an answer whose body holds neither the response nor a fault
// fails with the element mismatch (SOAP_TAG_MISMATCH) and its text, where the engine reports the HTTP
// status ("Error 200: HTTP 200 OK"). The fault code stays the engine's client fault ("SOAP-ENV:Client",
// "SOAP-ENV:Sender" in SOAP 1.2). A fault the server sent, and any other failure, is left as the engine
// reads it. Every generated proxy calls this in place of soap_recv_fault (cmake/GsoapProxyFaults.cmake).
int ReceiveFault(struct soap* soap);

}  // namespace soap_env
