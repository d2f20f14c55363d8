#pragma once

namespace soap_env {

// Whether a failed call's error is an HTTP status that came without a SOAP message (a redirect, a 404, a
// gateway's 502): the engine returns the status itself as the error (its own codes lie below 100) and puts a
// code and a text of its own ("detected", "HTTP Error") into the fault record, which no server sent.
constexpr bool IsHttpStatus(int error) { return error >= 100 && error <= 599; }

}  // namespace soap_env
