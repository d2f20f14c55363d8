#pragma once

#include <functional>

namespace TestKit {

// Runs `body` on a thread of its own in a network namespace of its own whose loopback is up: there a
// test may own the fixed ports a client falls back on (80, 8080) and meets nothing of the machine's.
// The threads `body` starts share the namespace, which goes when they have all ended. False, with
// `body` not run, where this process may not make one (not root, or a container that forbids it).
bool RunInOwnNetwork(const std::function<void()>& body);

}  // namespace TestKit
