#pragma once

// What a stand-in processing module does with one item, as the test's script says. The test sets
// KVX_TEST_MODULE_SCRIPT to an ini file, which the workers inherit; a section names an item (the
// block key of a block or common run, the project key of a preprocessing), "*" every other item:
//
//   [block-3.block]
//   Action=fail          ; succeed (default), fail, run (until paused), sleep, burn, crash
//   Code=02050003        ; fail: the error code (may be empty: only a text and a reason)
//   Title=分块处理错误    ; fail: the reason
//   Text=...             ; fail: the error text
//   SleepMs=2000         ; sleep: how long before it succeeds
//   UntilFile=/tmp/x     ; sleep: ends early once this file is there (the test has done what the sleep waits for)
//   BurnMs=4000          ; burn: how much CPU time it spends before it succeeds
//   PidFile=/tmp/y       ; the worker writes its process id there before it starts the item
//   EndFile=/tmp/z       ; the module, once it has run the item, is destroyed only when this file is there
//                        ; (at most 60 s: longer than a test waits for an answer)
#include <cstdlib>

#include "os/CString.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace StandIn {

struct ItemScript {
    CString action = L"succeed";
    CString code;
    CString title;
    CString text;
    int sleepMs = 0;
    CString untilFile;
    int burnMs = 0;
    CString pidFile;
    CString endFile;
};

inline ItemScript ScriptFor(const CString& item)
{
    ItemScript script;
    const char* path = std::getenv("KVX_TEST_MODULE_SCRIPT");
    if (!path || !*path) return script;
    const CString file(os::text::FromUtf8(path));
    os::ProfileSnapshot ini(file);
    for (const CString& section : {item, CString(L"*")}) {
        const CString action = ini.GetString(section, L"Action", L"");
        if (action.IsEmpty()) continue;
        script.action = action;
        script.code = ini.GetString(section, L"Code", L"");
        script.title = ini.GetString(section, L"Title", L"");
        script.text = ini.GetString(section, L"Text", L"");
        script.sleepMs = ini.GetInt(section, L"SleepMs", 0);
        script.untilFile = ini.GetString(section, L"UntilFile", L"");
        script.burnMs = ini.GetInt(section, L"BurnMs", 0);
        script.pidFile = ini.GetString(section, L"PidFile", L"");
        script.endFile = ini.GetString(section, L"EndFile", L"");
        break;
    }
    return script;
}

}  // namespace StandIn
