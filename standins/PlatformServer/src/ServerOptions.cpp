/*
 * Turns the command line into the settings the server starts from, and holds the help text that
 * describes them. Parse walks the arguments once from left to right, and a chain of comparisons
 * picks the field each option writes. Options with a value take the following argument through two
 * small lambdas, and numbers also pass ToInt, which tests form and range. The first bad argument
 * ends the walk with a message in `error`. What depends on the machine, such as folders, a taken
 * port or the store, is left to ServerApp::Start and ServerApp::Check.
 */
#include "PlatformServer/ServerOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "PlatformServer/Forwarded.h"

namespace platform_server {

namespace {

// Reads a whole decimal number within low..high, both ends included. `value` is written only on
// success, so a caller's variable keeps its old content after a refusal. For a port (0 to 65535),
// "8080" gives 8080, while "70000" and "80a" are refused.
bool ToInt(const std::string& text, long long low, long long high, long long& value)
{
    // strtoll gives 0 for an empty text and leaves `end` on the terminator, so without this test
    // an empty value would pass as the number 0.
    if (text.empty()) return false;
    // strtoll sets errno to ERANGE on overflow but does not clear it on success; an error left by
    // an earlier call would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // `end` stops at the first character that is no part of the number: for "12x" it points at the
    // x, not at the terminator. The base is fixed at 10, so "0x10" stops at its x and is refused
    // too, and "010" is ten.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

// One string literal, so the pointer stays valid for the whole run and nobody frees it. The names
// and defaults are written out by hand: an option added to Parse, or a default changed, needs its
// line here changed as well. The admin form is only mentioned; Parse itself would answer the word
// "admin" with "unknown option".
const char* ServerOptions::Usage()
{
    return "usage: PlatformServer [options]\n"
           "       PlatformServer admin ...    the office's enterprise and users (PlatformServer admin --help)\n"
           "  --listen ADDR               the IP address to listen on (default 127.0.0.1)\n"
           "  --port N                    port (default 0: a free port)\n"
           "  --trusted-proxy ADDR        a balancer whose X-Forwarded-For and X-Forwarded-Proto are believed\n"
           "                              (repeatable; default none: the headers are ignored)\n"
           "  --db FILE|postgresql://...  the store: a SQLite file (default PlatformServer.db), or a PostgreSQL\n"
           "                              database by its libpq address\n"
           "  --check                     read the settings, reach the store and the folders, and say what\n"
           "                              is wrong (a line each) without starting; 0 when all is well\n"
           "  --store DIR                 folder of the files served for download (default store)\n"
           "  --seed demo                 add the demo enterprise and users when missing\n"
           "  --mirror PREFIX             a mirror path prefix for the store files (repeatable;\n"
           "                              default /files, /mirror1, /mirror2)\n"
           "  --update-dir DIR            client update packages and version.txt (default <store>/update)\n"
           "  --block-size N              bytes per block of the download block tables (default 1048576)\n"
           "  --upload-quota-mb N         room for each enterprise's uploads in MiB (default: the free space\n"
           "                              but 64 MiB)\n"
           "  --upload-partial-mb N       partial uploads one enterprise may hold, MiB (default 4096)\n"
           "  --upload-address-partial-mb N\n"
           "                              partial uploads one client address may hold, MiB (default 2048)\n"
           "  --upload-anonymous-partial-mb N\n"
           "                              partial uploads without a sign-in one enterprise may hold, MiB\n"
           "                              (default 2048)\n"
           "  --upload-idle-minutes MIN   a partial upload without a block is removed after MIN (default 30)\n"
           "  --upload-idle-seconds S     the same in seconds (for tests)\n"
           "  --upload-anonymous-idle-minutes MIN\n"
           "                              the same for an upload no sign-in proves (default 5)\n"
           "  --upload-anonymous-idle-seconds S the same in seconds (for tests)\n"
           "  --download-address-minutes MIN\n"
           "                              a stored file's download address is served for MIN (default 720)\n"
           "  --download-address-seconds S the same in seconds (for tests)\n"
           "  --feedback-dir DIR          the feedback tool's attachments, never served (default: feedback\n"
           "                              beside the database, or beside the store on PostgreSQL)\n"
           "  --feedback-address-mb N     what one client address may send within an hour (records and\n"
           "                              attachments) and hold unnamed, MiB (default 32)\n"
           "  --feedback-total-mb N       all feedback attachments and records, MiB (default 1024); when full,\n"
           "                              the records of the address holding the most give way\n"
           "  --feedback-unnamed-minutes MIN\n"
           "                              an attachment no record names is removed after MIN (default 10)\n"
           "  --feedback-unnamed-seconds S the same in seconds (for tests)\n"
           "  --feedback-keep-days D      an attachment a record names is removed after D (default 90)\n"
           "  --feedback-keep-seconds S   the same in seconds (for tests)\n"
           "  --threads N                 worker threads (default two per core, at least 4)\n"
           "  --store-writers N           write connections to a PostgreSQL store, so that the changes of\n"
           "                              several calls run at once (default 8; a SQLite store has one)\n"
           "  --session-timeout MIN       session time-out in minutes (default 30)\n"
           "  --session-timeout-seconds S session time-out in seconds (for tests)\n"
           "  --stranger-body-seconds S   a body over 1 MiB without a live session's cookie must come whole\n"
           "                              within S (default 30)\n"
           "  --ready-fd FD               also write the ready line to FD, then close it\n"
           "  --watch-fd FD               stop when FD reaches end of file (its writer has gone)\n"
           "  --open-files N              lower the limit on open descriptors to N\n"
           "  --signin-free-failures N    failed sign-ins in a row of one user from one address answered\n"
           "                              at once (default 3)\n"
           "  --signin-delay-ms MS        then the answer waits MS, doubling per failure (default 500; 0: never)\n"
           "  --signin-max-delay-ms MS    the longest such wait (default 16000)\n"
           "  --signin-lockout-failures N after N failures no password of that user from that address is checked\n"
           "                              (default 10; 0: never)\n"
           "  --signin-lockout-seconds S  for S seconds (default 300); an address may fail 20 times as often\n"
           "  --dispatch-lock-seconds S   a dispatch lock without lock or live calls lasts S seconds (default 180)\n"
           "  --client-version TEXT       the newest client's version, told to older clients (default none)\n"
           "  --p2p-port N                run the download engines' peer exchange on UDP port N of the listen\n"
           "                              address (0: a free port; default: no peer exchange)\n"
           "Test switches (never for production use):\n"
           "  --test-switches             add the mirrors /test/corrupt, /test/missing, /test/stall\n"
           "  --test-corrupt-count N      corrupt the first N answers of /test/corrupt (-1: all; default 1)\n"
           "  --test-stall-ms MS          how long /test/stall holds a connection (default 30000)\n";
}

// Writes straight into this object's fields, so after a false return the options before the bad
// one have already taken effect and the object should not be used to start. An option given twice
// keeps its last value, except --mirror and --trusted-proxy, which collect. Options not given
// leave their fields as they were.
bool ServerOptions::Parse(const std::vector<std::string>& args, std::string& error, bool& help)
{
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value, whatever it looks like: after --db even
        // "--check" is read as the address of the store. It fails only when the option is the last
        // argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "missing value for " + a;
                return false;
            }
            // Moving the loop's own index makes the walk skip the value, which would otherwise be
            // read as an option next. `a` stays bound to the option itself, so messages built
            // later still name it.
            out = args[++i];
            return true;
        };
        // The value as a number within low..high. A missing value and a bad one get different
        // messages, and each branch below only has to return false.
        auto number = [&](long long low, long long high, long long& out) {
            std::string text;
            if (!value(text)) return false;
            if (!ToInt(text, low, high, out)) {
                error = "bad value for " + a + ": " + text;
                return false;
            }
            return true;
        };
        long long n = 0;
        std::string text;
        if (a == "--help" || a == "-h") {
            // The walk goes on after this: a bad option behind --help still ends in false with a
            // message, though `help` is already set.
            help = true;
        } else if (a == "--check") {
            check = true;
        } else if (a == "--listen") {
            if (!value(text)) return false;
            if (CanonicalAddress(text).empty()) {
                error = "the listen address is an IP address: " + text;
                return false;
            }
            // Kept as typed; the canonical form served only to prove that this is an IP address
            // and not a host name.
            listen = text;
        } else if (a == "--trusted-proxy") {
            if (!value(text)) return false;
            const std::string address = CanonicalAddress(text);
            if (address.empty()) {
                error = "a trusted proxy is an IP address: " + text;
                return false;
            }
            // Stored in canonical form, unlike the listen address, so that different spellings of
            // one address end up the same.
            trustedProxies.push_back(address);
        } else if (a == "--port") {
            if (!number(0, 65535, n)) return false;
            port = static_cast<int>(n);
        } else if (a == "--db") {
            if (!value(db)) return false;
        } else if (a == "--store") {
            if (!value(store)) return false;
        } else if (a == "--seed") {
            if (!value(seed)) return false;
            // The field is already set when the name is tested, which lets the message quote it.
            // ServerApp::Start compares with the same word, so a new seed needs a change in both
            // places.
            if (seed != "demo") {
                error = "unknown seed: " + seed + " (known: demo)";
                return false;
            }
        } else if (a == "--mirror") {
            if (!value(text)) return false;
            if (text.empty() || text[0] != '/') {
                error = "a mirror prefix starts with '/': " + text;
                return false;
            }
            // The first prefix given replaces the default ones instead of joining them, because
            // ServerApp::Start takes this list whenever it is not empty. With "--mirror /a" alone,
            // only /a serves the store files.
            mirrors.push_back(text);
        } else if (a == "--update-dir") {
            // An empty value counts as none given: the start then uses the folder "update" in the
            // store. A folder named here must already exist to pass ServerApp::Check, though the
            // start would make it.
            if (!value(updateDir)) return false;
        } else if (a == "--block-size") {
            if (!number(1024, 1LL << 30, n)) return false;
            blockSize = n;
        } else if (a == "--upload-quota-mb") {
            // The upper end of 2^30 MiB keeps the later conversion to bytes in range: times 2^20
            // it is 2^50, far below the limit of a 64-bit number. A negative quota, which
            // ServerApp::Start passes on as -1, cannot be given here; 0 is a real quota of no
            // bytes.
            if (!number(0, 1LL << 30, n)) return false;
            uploadQuotaMb = n;
        } else if (a == "--upload-partial-mb") {
            if (!number(0, 1LL << 30, n)) return false;
            uploadPartialMb = n;
        } else if (a == "--upload-address-partial-mb") {
            if (!number(0, 1LL << 30, n)) return false;
            uploadAddressPartialMb = n;
        } else if (a == "--upload-anonymous-partial-mb") {
            if (!number(0, 1LL << 30, n)) return false;
            uploadAnonymousPartialMb = n;
        } else if (a == "--upload-idle-minutes") {
            if (!number(1, 7 * 24 * 60, n)) return false;
            uploadIdleTime = std::chrono::minutes(n);
        } else if (a == "--upload-idle-seconds") {
            // Writes the same field as the option in minutes, so the later of the two on the
            // command line wins. Both ranges end at one week: 10080 minutes or 604800 seconds. The
            // other pairs of minutes and seconds work alike.
            if (!number(1, 7 * 24 * 3600, n)) return false;
            uploadIdleTime = std::chrono::seconds(n);
        } else if (a == "--upload-anonymous-idle-minutes") {
            if (!number(1, 7 * 24 * 60, n)) return false;
            uploadAnonymousIdleTime = std::chrono::minutes(n);
        } else if (a == "--upload-anonymous-idle-seconds") {
            if (!number(1, 7 * 24 * 3600, n)) return false;
            uploadAnonymousIdleTime = std::chrono::seconds(n);
        } else if (a == "--download-address-minutes") {
            if (!number(1, 7 * 24 * 60, n)) return false;
            downloadAddressLifetime = std::chrono::minutes(n);
        } else if (a == "--download-address-seconds") {
            if (!number(1, 7 * 24 * 3600, n)) return false;
            downloadAddressLifetime = std::chrono::seconds(n);
        } else if (a == "--feedback-dir") {
            // Empty leaves the choice to FeedbackFolder in ServerApp.cpp. A folder within the
            // store is accepted here and refused by the start.
            if (!value(feedbackDir)) return false;
        } else if (a == "--feedback-address-mb") {
            if (!number(0, 1LL << 30, n)) return false;
            feedbackAddressMb = n;
        } else if (a == "--feedback-total-mb") {
            if (!number(0, 1LL << 30, n)) return false;
            feedbackTotalMb = n;
        } else if (a == "--feedback-unnamed-minutes") {
            if (!number(1, 7 * 24 * 60, n)) return false;
            feedbackUnnamedTime = std::chrono::minutes(n);
        } else if (a == "--feedback-unnamed-seconds") {
            if (!number(1, 7 * 24 * 3600, n)) return false;
            feedbackUnnamedTime = std::chrono::seconds(n);
        } else if (a == "--feedback-keep-days") {
            if (!number(1, 100 * 365, n)) return false;
            feedbackKeepTime = std::chrono::hours(24 * n);
        } else if (a == "--feedback-keep-seconds") {
            // The LL matters: 100 years are 3153600000 seconds, more than a 32-bit int holds, so
            // the product must be computed as long long.
            if (!number(1, 100LL * 365 * 24 * 3600, n)) return false;
            feedbackKeepTime = std::chrono::seconds(n);
        } else if (a == "--threads") {
            if (!number(1, 256, n)) return false;
            threads = static_cast<int>(n);
        } else if (a == "--store-writers") {
            if (!number(1, 64, n)) return false;
            storeWriters = static_cast<int>(n);
        } else if (a == "--session-timeout") {
            if (!number(1, 7 * 24 * 60, n)) return false;
            sessionTimeout = std::chrono::minutes(n);
        } else if (a == "--session-timeout-seconds") {
            if (!number(1, 7 * 24 * 3600, n)) return false;
            sessionTimeout = std::chrono::seconds(n);
        } else if (a == "--stranger-body-seconds") {
            if (!number(1, 3600, n)) return false;
            strangerBodyTime = std::chrono::seconds(n);
        } else if (a == "--ready-fd") {
            // Descriptors 0 to 2 are the standard streams, so they are refused here; INT_MAX as
            // the upper end makes the cast to int lossless.
            if (!number(3, INT_MAX, n)) return false;
            readyFd = static_cast<int>(n);
        } else if (a == "--watch-fd") {
            if (!number(3, INT_MAX, n)) return false;
            watchFd = static_cast<int>(n);
        } else if (a == "--open-files") {
            // At the lowest value, 32, AheadForCallsAtOnce gives 32 / 64 = 0, so the start keeps
            // no readers ahead and a single spare part file; from 256 on it gives its full 4.
            if (!number(32, INT_MAX, n)) return false;
            openFiles = static_cast<int>(n);
        } else if (a == "--signin-free-failures") {
            if (!number(0, 1000, n)) return false;
            signIn.freeFailures = static_cast<int>(n);
        } else if (a == "--signin-delay-ms") {
            if (!number(0, 3600 * 1000, n)) return false;
            signIn.delay = std::chrono::milliseconds(n);
        } else if (a == "--signin-max-delay-ms") {
            if (!number(0, 3600 * 1000, n)) return false;
            signIn.maxDelay = std::chrono::milliseconds(n);
        } else if (a == "--signin-lockout-failures") {
            if (!number(0, 100000, n)) return false;
            signIn.lockoutFailures = static_cast<int>(n);
        } else if (a == "--signin-lockout-seconds") {
            if (!number(1, 24 * 3600, n)) return false;
            signIn.lockoutTime = std::chrono::seconds(n);
        } else if (a == "--dispatch-lock-seconds") {
            if (!number(1, 24 * 3600, n)) return false;
            dispatchLockTime = std::chrono::seconds(n);
        } else if (a == "--client-version") {
            if (!value(clientVersion)) return false;
        } else if (a == "--p2p-port") {
            // Giving the option at all turns the peer exchange on, even with 0: ServerApp::Start
            // runs it for any port that is not negative, and a negative one cannot be given here.
            if (!number(0, 65535, n)) return false;
            p2pPort = static_cast<int>(n);
        } else if (a == "--test-switches") {
            testSwitches = true;
        } else if (a == "--test-corrupt-count") {
            // The only range that reaches below 0, as -1 stands for all answers.
            if (!number(-1, INT_MAX, n)) return false;
            corruptCount = static_cast<int>(n);
        } else if (a == "--test-stall-ms") {
            if (!number(0, 3600 * 1000, n)) return false;
            stallTime = std::chrono::milliseconds(n);
        } else {
            // Plain words end here too, since there are no positional arguments; so does the form
            // "--port=80", as names are compared whole and values come as an argument of their
            // own.
            error = "unknown option: " + a;
            return false;
        }
    }
    // Also reached with no arguments, and with `help` set, so the caller has to look at `help`
    // before starting anything.
    return true;
}

}  // namespace platform_server
