#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "KVXShell/Startup.h"
#include "os/CString.h"

namespace kvxshell {

// One remembered user as the launcher sees it.
struct ShellLoginEntry {
    CString user;
    CString digest;  // empty: the password is not remembered
    int passwordLength = 0;
    bool autoLogin = false;
    CString loginTime;  // "%Y-%m-%d %H-%M-%S"
    // Fields of the client's that the launcher does not read, kept.
    std::vector<std::pair<CString, CString>> others;
};

// userloginfo.xml, shared with the client: read and written through the client's own reader and
// writer, so both programs keep each other's fields; the launcher adds "autologin".
class CShellLoginHistory {
public:
    explicit CShellLoginHistory(const CString& path) : m_path(path) {}

    // Newest first; false with nothing loaded for a missing or broken file (a file without users
    // loads: true, no entries).
    bool Load();
    // The entry of exactly this user name takes the values, else the entry is added.
    void Update(const ShellLoginEntry& entry);
    // Forgets every entry ("清除历史记录..."); Save then leaves an empty history.
    void Clear() { m_entries.clear(); }
    // Into the existing file only, the ten newest.
    bool Save() const;

    const std::vector<ShellLoginEntry>& Entries() const { return m_entries; }
    // The newest entry's sign-in values (for the sign-in command line).
    std::optional<LoginData> Newest() const;

private:
    void Sort();
    CString m_path;
    std::vector<ShellLoginEntry> m_entries;
};

// The time of a sign-in as the history stores it.
CString LoginTimeNow();

}  // namespace kvxshell
