#pragma once

#include <future>
#include <memory>

#include "os/CString.h"
#include "os/Guid.h"
#include "os/NamedPipe.h"

namespace TestKit {

// A new pipe name no other test uses.
inline CString NewPipeName() { return CString(os::pipe::kPipePrefix) + os::GuidToHex32(os::NewGuid()); }

// A named pipe's server end with its client connected, both in this process.
//
//   TestKit::PipePair pair;
//   ASSERT_TRUE(pair.Ok());
//   pair.client->Write(...);  pair.server->Read(...);
struct PipePair {
    PipePair() : name(NewPipeName()), server(os::pipe::NamedPipe::Create(name))
    {
        if (!server) return;
        auto opening = std::async(std::launch::async, [this] { return os::pipe::NamedPipe::Open(name); });
        connected = os::pipe::WaitForConnects({server.get()}, 10000);
        client = opening.get();
    }
    bool Ok() const { return server && client && connected; }

    CString name;
    std::unique_ptr<os::pipe::NamedPipe> server;
    std::unique_ptr<os::pipe::NamedPipe> client;
    bool connected = false;
};

}  // namespace TestKit
