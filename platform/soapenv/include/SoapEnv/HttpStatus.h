#pragma once

namespace soap_env {

// Whether a failed call's error is the HTTP status of a redirect or an error that came without a SOAP fault (a
// 302, a 404, a gateway's 502): the engine returns that status itself as the error (its own codes lie below 100;
// an answer of status 200 that is not the response ends with the element mismatch, ReceiveFault.h) and puts a
// code and a text of its own ("detected", "HTTP Error") into the fault record, which no server sent.
constexpr bool IsHttpStatus(int error) { return error >= 300 && error <= 599; }

}  // namespace soap_env
