#pragma once

struct soap;

// The plain http:// connections of a process's client contexts, kept alive between calls and shared:
// a call takes an idle connection to its server (host and port, and proxy) if one is there and still
// open, and gives it back once its whole answer has been read on it, so the calls of a process, from
// however many contexts, go on as few connections as it makes calls at once. A connection is held by
// one context at a time, and a context by one thread; one that failed, or whose answer said it closes,
// is closed as before. A connection found closed when it is taken is dropped for the next; one the
// server closed after it was taken (an idle time-out that met the call) is made anew and the request
// sent again on it, as long as no byte of the answer has come and the request is at most
// kReplayBytes. A TLS endpoint, a proxy's tunnel or a connection with settings of its own keeps the
// engine's way (a connection a call). Idle connections are not inherited by programs the process
// starts and end with the process. Installing again on the same context forgets which connection
// its previous call went on.
namespace soap_env {

void KeepConnectionsAlive(struct soap* soap);

// True when the context's latest call went on a connection kept from an earlier call and was not
// sent again on a new one: a failure there may be the server's close of an idle connection.
bool CallWentOnKeptConnection(struct soap* soap);

// A request sent again on a new connection when the kept one was found closed is kept up to this
// size; a larger one fails as on any closed connection.
constexpr unsigned kReplayBytes = 64 * 1024;

// From now on the context's calls keep no copy of their requests to send again: a call that finds its
// kept connection closed fails as a larger request's does, and its caller sends it again itself
// (CallWentOnKeptConnection), as the block uploads do with a file's block, whose copy was the third
// of its bytes a block (after the engine's buffer and the socket). Call it after KeepConnectionsAlive
// (CommonKit's PrepareSoapCall installs it); on a context without the kept connections it does nothing.
void CallerSendsAgain(struct soap* soap);
// The context's next call opens a new connection instead of taking an idle one: the call that sends again a
// request that failed on a kept connection, which another idle connection the server closed as well (a relay
// that closes each one after its answer) would fail once more.
void NextCallOnNewConnection(struct soap* soap);

}  // namespace soap_env
