#pragma once

struct soap;

// How a failed call's fault reads, alike for every client of the system.
namespace soap_env {

// What a generated proxy's call does when its answer's body does not begin with the response element:
// the engine's fault reading, except that an answer whose body holds neither the response nor a fault
// fails with the element mismatch (SOAP_TAG_MISMATCH) and its text, where the engine reports the HTTP
// status ("Error 200: HTTP 200 OK"). The fault code stays the engine's client fault ("SOAP-ENV:Client",
// "SOAP-ENV:Sender" in SOAP 1.2). A fault the server sent, and any other failure, is left as the engine
// reads it. Every generated proxy calls this in place of soap_recv_fault (cmake/GsoapProxyFaults.cmake).
int ReceiveFault(struct soap* soap);

// Whether a failed call's error is the HTTP status of a redirect or an error that came without a SOAP fault (a
// 302, a 404, a gateway's 502): the engine returns that status itself as the error (its own codes lie below 100;
// an answer of status 200 that is not the response ends with the element mismatch, above) and puts a code and a
// text of its own ("detected", "HTTP Error") into the fault record, which no server sent.
constexpr bool IsHttpStatus(int error) { return error >= 300 && error <= 599; }

// A call whose connection failed (connect, send or receive) is the client side's failure: the engine files it
// as a receiver fault, and this files it again as the client fault it is ("SOAP-ENV:Client", in SOAP 1.1 when no
// envelope was read), keeping the engine's text and SOAP_TCP_ERROR. Any other error is left as it is.
void FileFailedConnectionAsClientFault(struct soap* soap);

}  // namespace soap_env
