#pragma once

struct soap;

// The network waits of a client context's calls, made in slices of 100 ms that look at the calling
// thread's stop request (os/ThreadCancel.h). Once it is set, a call under way gives up at its next
// slice (waiting for the peer to take the connection, for an answer, or for room to send the
// request), and a call begun after it fails before it connects: a paused run no longer waits out a
// host that never answers or a server that accepts and never answers. The context's own time-outs
// still bound every wait, and a thread with nothing bound calls as before. Installing again on the
// same context forgets the previous call's cancellation; a copy of the context keeps the hooks.
namespace soap_env {

void MakeCallsCancellable(struct soap* soap);

// True when the context's latest call was given up for its thread's stop request.
bool CallCancelled(struct soap* soap);

}  // namespace soap_env
