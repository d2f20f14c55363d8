/*
 * Hands out a named secret that is made once and then read from the store's own table.
 * StoredSecret first looks under a read lock. Failing that, it calls the caller's maker and
 * inserts the result in a transaction. An empty return means failure, with the reason in error.
 */
#include "PlatformServer/StoredSecret.h"

namespace platform_server {

const char* const kStoredSecretStep = R"(
    CREATE TABLE IF NOT EXISTS server_secret (
        name TEXT PRIMARY KEY,
        secret TEXT NOT NULL
    ) WITHOUT ROWID;
)";

namespace {

bool ReadSecret(Store& store, const std::string& name, std::string& secret)
{
    Statement s(store, "SELECT secret FROM server_secret WHERE name = ?");
    s.BindAll(name);
    if (!s.Step()) return false;
    secret = s.Text(0);
    return true;
}

}  // namespace

std::string StoredSecret(Store& store, const std::string& name, const std::function<std::string()>& make,
                         std::string& error)
{
    std::string secret;
    {
        auto lock = store.Read();
        if (ReadSecret(store, name, secret)) return secret;
    }
    // Runs with neither the read lock nor a transaction held, so two callers that both found
    // nothing may both make a secret.
    const std::string made = make();
    if (made.empty()) {
        error = "no secret " + name + " could be made";
        return std::string();
    }
    const bool kept = store.InTransaction(
        [&] {
            // A row that is already there wins over the one just made: the insert then does
            // nothing, and reading back gives every caller the stored secret.
            return Statement(store,
                             "INSERT INTO server_secret (name, secret) VALUES (?, ?) ON CONFLICT (name) DO NOTHING")
                       .BindAll(name, made)
                       .Run() &&
                   ReadSecret(store, name, secret);
        },
        &error);
    if (!kept) {
        error = "the secret " + name + " could not be kept in the store: " + error;
        return std::string();
    }
    return secret;
}

}  // namespace platform_server
