#pragma once

#include <ctime>
#include <mutex>
#include <vector>

#include <string>

#include "TextArchive/TextArchive.h"
#include "os/CString.h"
#include "os/MessageBus.h"

namespace Ferry {

// Ferry's sends to the client windows, found by title, its log "Ferry.log" and two folder
// searches of the unpacking. One per process; the places default to the installation's and are
// set apart only by tests.
class CFerryFunc {
public:
    static CFerryFunc* GetInstance();

    struct Places {
        CString configDir;      // "ClientWndTitle.ini"
        CString logDir;         // "Ferry.log"
        CString programFolder;  // windows of programs from here alone get the records with a password
    };
    static Places DefaultPlaces();
    void SetPlaces(const Places& places);
    Places GetPlaces();

    // True when at least one window was sent the message.
    bool SendToClients(const os::COPYDATASTRUCT& message, const CString& clientType);
    CString GetClientTitle(const CString& clientType);
    void Log(const CString& text);
    static CString FormatLogTime(std::time_t when);
    // The text in the log's code page (GBK).
    static std::string ToAnsi(const CString& text);
    // The first subfolder in the listing order; false when there is none.
    static bool FindFirstSubfolder(const CString& folder, CString& path);
    // Appends the files whose lower-cased name ends with `ext` (lower case, with its dot); true
    // when the list is not empty afterwards.
    static bool FindFilesByExt(const CString& ext, std::vector<CString>& files, const CString& folder);

private:
    CFerryFunc();
    std::vector<os::bus::WindowRef> FindByTitle(const CString& title);
    std::vector<os::bus::WindowRef> FindFallback(const CString& clientType);

    std::mutex m_sendLock;
    std::mutex m_placesLock;
    Places m_places;
};

// The folder with a trailing '/' (an empty text stays empty).
CString WithSlash(const CString& folder);
// The leading decimal number of the text, 0 when it has none.
int DecimalInt(const CString& text);

// The record's archive as message `code` to the client windows of the client type; false when no
// window took it. `serialised` tells whether the record could be written at all.
template <typename Message>
bool SendRecordToClients(const Message& message, int code, const CString& clientType, bool* serialised = nullptr)
{
    std::string text;
    const bool written = TextArchive::SaveToText(message, text);
    if (serialised) *serialised = written;
    if (!written) return false;
    os::COPYDATASTRUCT data;
    data.dwData = static_cast<std::uintptr_t>(code);
    data.cbData = static_cast<unsigned long>(text.size());
    data.lpData = text.data();
    return CFerryFunc::GetInstance()->SendToClients(data, clientType);
}

}  // namespace Ferry
