#pragma once

#include <utility>
#include <vector>

#include "os/CString.h"

// One remembered user of userloginfo.xml.
struct LoginHistoryEntry {
    int nPwdLength = 0;  // characters of the password as typed
    CString strUserName;
    CString strPassword;   // the credential the sign-in sends (the digest); empty: not remembered
    CString strLoginTime;  // "%Y-%m-%d %H-%M-%S", local time
    // Children of the "user" element that the client does not read (the launcher's flags), kept and
    // written before "logintime", where the launcher writes its "autologin".
    std::vector<std::pair<CString, CString>> others;
};

// The remembered users, shared with the launcher: userloginfo.xml of the shell configuration
// folder. The credential is stored protected for this user; a plain one of an older file is taken
// as it is and written back protected.
class CLoginHistory {
public:
    static constexpr int kMaxWritten = 10;

    explicit CLoginHistory(const CString& path) : m_path(path) {}
    // Reads the file, most recent sign-in first. A missing or unreadable file, or one without the
    // root element, gives no entries and false; a readable file without users gives true.
    bool Read();
    // Writes the entries (at most ten, most recent first) into the existing file; the client never
    // creates it. False when nothing was written.
    bool Write();
    // The entry of exactly this user name gets the credential, length and time; else it is added.
    void AddOrUpdate(const LoginHistoryEntry& entry);

    const std::vector<LoginHistoryEntry>& Entries() const { return m_entries; }
    const CString& Path() const { return m_path; }

private:
    void Sort();
    CString m_path;
    std::vector<LoginHistoryEntry> m_entries;
};
