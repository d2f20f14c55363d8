#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "PlatformServer/SignInThrottle.h"

namespace platform_server {

// The command line of PlatformServer (see standins/PlatformServer/README.md).
struct ServerOptions {
    std::string listen = "127.0.0.1";
    std::vector<std::string> trustedProxies;  // balancers whose X-Forwarded-For/-Proto are believed
    int port = 0;                             // 0: a free port
    std::string db = "PlatformServer.db";     // a SQLite file, or a PostgreSQL address "postgresql://..."
    bool check = false;                       // --check: report what a start would find wrong, and end
    std::string store = "store";
    std::string seed;                  // "demo" or empty
    std::vector<std::string> mirrors;  // empty: the default prefixes
    std::string updateDir;             // empty: <store>/update
    long long blockSize = 1 << 20;
    long long uploadQuotaMb = -1;                             // each enterprise's; <0: the free space but a reserve
    long long uploadPartialMb = 4096;                         // partial uploads of one enterprise
    long long uploadAddressPartialMb = 2048;                  // partial uploads of one client address
    long long uploadAnonymousPartialMb = 2048;                // partial uploads without a sign-in of one enterprise
    std::chrono::seconds uploadIdleTime{30 * 60};             // a partial upload without a block goes after this
    std::chrono::seconds uploadAnonymousIdleTime{5 * 60};     // the same for one no booking proves
    std::chrono::seconds downloadAddressLifetime{12 * 3600};  // a stored file's signed address is served this long
    std::string feedbackDir;                                  // empty: "feedback" beside the database
    long long feedbackAddressMb = 32;                         // what one client address sent within the hour
    long long feedbackTotalMb = 1024;                         // all feedback records and attachments
    std::chrono::seconds feedbackUnnamedTime{10 * 60};        // an attachment no record names goes after this
    std::chrono::seconds feedbackKeepTime{90 * 24 * 3600};    // an attachment a record names goes after this
    int threads = 0;
    int storeWriters = 0;  // write connections of a PostgreSQL store; 0: the store's default
    std::chrono::seconds sessionTimeout{30 * 60};
    std::chrono::seconds strangerBodyTime{30};  // a large body without a live session comes whole within this
    int readyFd = -1;                           // also write the ready line to this descriptor, then close it
    int watchFd = -1;                           // stop when this descriptor reaches end of file (the starter has gone)
    int openFiles = 0;                          // >0: lower the limit on open descriptors to this
    SignInThrottle::Settings signIn;
    std::chrono::seconds dispatchLockTime{180};  // a dispatch lock without lock or live calls lasts this long
    std::string clientVersion;                   // the newest client's version, "" when none
    int p2pPort = -1;  // UDP port of the peer exchange on the listen address (0: a free one; -1: none)
    // Test switches.
    bool testSwitches = false;
    int corruptCount = 1;
    std::chrono::milliseconds stallTime{30000};

    // False with a message for an unknown option or a bad value; `help` is set for --help.
    bool Parse(const std::vector<std::string>& args, std::string& error, bool& help);
    static const char* Usage();
};

}  // namespace platform_server
