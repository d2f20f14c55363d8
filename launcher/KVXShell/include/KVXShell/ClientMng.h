#pragma once

#include <vector>

#include "KVXShell/Waypoints.h"
#include "os/CString.h"

namespace kvxshell {

struct ClientEntry {
    CString path;  // may start with "$ROOT\" (the launcher folder's parent)
    CString version;
};

// Version texts: pieces at ".", each its leading decimal number (held to the int range); a.b.c has the value
// ((a * 100) + b) * 100 + c, so 1.2.3 gives 10203 and 1.2 gives 102. An empty text is 0.
int GetVersionValue(const CString& version);
// The first two numbers agree; false when either text has fewer than two.
bool IsSameMajorMinor(const CString& a, const CString& b);
bool IsNewerVersion(const CString& a, const CString& b);
// A version a client folder may be named by: decimal numbers joined by single dots ("5.0.12"), so
// that no text from the server ("abc", "-rf", "../x") becomes a folder name.
bool IsClientVersion(const CString& version);

// The installed clients: shconfig/KVXClientMng.xml (GB2312, root "qxclientmng" version "1.0",
// "client" elements with "clientver" and "path"), or without that file the folders of the client
// root named with exactly two dots (a list that is never saved).
class CClientMng {
public:
    explicit CClientMng(const CShellWaypoints& paths) : m_paths(paths) {}

    // Reads the list, highest version first.
    void Load();
    // False for a file that cannot be read or is of another version (its list is then empty).
    bool ReadList();
    void ScanClientRoot();
    // The list into the file at once (saved beside and renamed); a file of another version is left.
    bool Save();

    bool Find(const CString& version, ClientEntry& entry) const;
    void AddClient(const ClientEntry& entry) { m_entries.push_back(entry); }
    // Every entry of exactly that version leaves the list (not saved; the folder is left).
    void RemoveEntries(const CString& version);
    CString GetNearestBase(const CString& version) const;
    bool LoadedFromFile() const { return m_fromFile; }
    const std::vector<ClientEntry>& Entries() const { return m_entries; }

private:
    const CShellWaypoints& m_paths;
    std::vector<ClientEntry> m_entries;
    bool m_fromFile = false;
};

}  // namespace kvxshell
