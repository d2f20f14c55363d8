#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlatformServer/CasSignOns.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/SignInThrottle.h"
#include "PlatformServer/SignedAddress.h"
#include "PlatformServer/Store.h"

namespace platform_server {

// Where the file services keep their files.
struct FileSettings {
    std::string storeDir;              // the store folder the mirrors serve
    std::string updateDir;             // the client update packages, served under /update/
    std::int64_t blockSize = 1 << 20;  // bytes per block of the block tables
    std::int64_t uploadQuota = -1;     // bytes each enterprise's uploads may take; <0: the free space but a reserve
    std::vector<std::string> mirrors;  // the path prefixes that serve the store's files
    // Partial uploads: the bytes one enterprise and one client address may hold, and how long one
    // may lie without a block before it is removed (<0: no limit).
    std::int64_t partialPerEnterprise = 4ll << 30;
    std::int64_t partialPerAddress = 2ll << 30;
    // Partial uploads of one enterprise that came without a sign-in.
    std::int64_t anonymousPartialPerEnterprise = 2ll << 30;
    std::chrono::seconds uploadIdleTime{30 * 60};
    // The idle time of a partial upload no sign-in proves (taken when shorter).
    std::chrono::seconds anonymousIdleTime{5 * 60};
    // Part files the block store keeps made ahead for new uploads' first blocks (each an open descriptor).
    std::size_t spareParts = 1;
    // Signs the download addresses of stored files (null: addresses without a signature, for tests of a half).
    std::shared_ptr<const AddressSigner> signer;
};

// The feedback tool's picture attachments, which anyone may send: where they lie (a folder no
// mirror serves) and what they may take.
struct FeedbackSettings {
    std::string folder;                             // "feedback" beside the database unless told
    std::int64_t perAddress = 32ll << 20;           // what one client address sent within the last hour (records
                                                    // and attachments) and its attachments no record names yet
    std::int64_t total = 1ll << 30;                 // all attachments and records together; records give way
    std::chrono::seconds unnamedTime{10 * 60};      // an attachment no record names goes after this
    std::chrono::seconds keepTime{90 * 24 * 3600};  // an attachment a record names goes after this
};

struct ServiceModule;

// What a service half is started on: the server's store, sessions and HTTP routes.
struct ServiceContext {
    Store& store;
    SessionTable& sessions;
    HttpServer& http;
    SignInThrottle* throttle = nullptr;  // for the calls that check a password
    // How long a dispatch lock lasts without a lock or live call of its holder.
    std::chrono::seconds dispatchLockTime{180};
    std::string clientVersion;  // the newest client's version, "" when none
    FileSettings files = {};
    // "address:port" of the peer exchange (UDP) while it runs, else empty: the peer-exchange server
    // that download infos name.
    std::string peerExchange;
    // The login form's sign-ons, which the launcher's services check.
    CasSignOns* casSignOns = nullptr;
    FeedbackSettings feedback = {};
    // The server's halves, whose rows that follow a series' newest version the half that stores a version's
    // data has them tell again (FollowNewVersion); null for a half started alone.
    const std::vector<const ServiceModule*>* modules = nullptr;
};

// One service half of the server (a folder of standins/PlatformServer/services): its schema steps, its
// demo data and how it starts. Each folder gives one, as `const ServiceModule& <Name>Module()`;
// the server's list of them is the only place that names every service.
struct ServiceModule {
    const char* name;
    // Its schema steps, increasing. Versions are unique over all modules: each service takes its
    // numbers from its own range (see the notes), the steps of all run in version order, and a
    // step that has shipped never changes.
    std::vector<Migration> schema;
    // Adds its part of `--seed demo` when missing; null when it has none. Runs in list order,
    // after the modules before it.
    bool (*seedDemo)(Store& store, std::string& error) = nullptr;
    // Builds the logic object on the context's store and sessions and registers its routes; the
    // object lives until the server has stopped.
    std::shared_ptr<void> (*start)(const ServiceContext& context) = nullptr;
    // Tells its rows that show a series' newest processed version (the cockpit's tasks, the audit's items) again
    // from the halves' data of that version, in the caller's transaction; null when it keeps none.
    bool (*followNewVersion)(Store& store, std::int64_t series, std::string& error) = nullptr;
    // Called once the server listens, with what `start` gave: work the half does beside the running server,
    // off the start's clock; null when it has none.
    void (*listening)(const std::shared_ptr<void>& started) = nullptr;
};

using ServiceModules = std::vector<const ServiceModule*>;

// The schema steps of all modules in version order; false with the reason when two share a
// version.
bool SchemaOf(const ServiceModules& modules, std::vector<Migration>& steps, std::string& error);

// Opens the store with the modules' schema.
bool OpenStore(Store& store, const std::string& path, const ServiceModules& modules, std::string& error);

// A demo seed that is one SQL script: run in one transaction, all or nothing.
bool RunSeedScript(Store& store, const char* sql, std::string& error);

// Runs the demo seeds in list order.
bool SeedDemo(Store& store, const ServiceModules& modules, std::string& error);

// After a new version of series `series` became its newest processed one with its data (in the caller's
// transaction): every half that shows that version's figures tells them again, in list order; false with
// the reason when one cannot.
bool FollowNewVersion(Store& store, const ServiceModules& modules, std::int64_t series, std::string& error);

}  // namespace platform_server
