#include "CommonKit/LogRecord.h"

#include "ToolboxPaths.h"
#include "os/Files.h"
#include "os/Guid.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace TKVX_TOOLBOX {

namespace {
constexpr const wchar_t* kLocalLogFile = L"local.log";
}

void WriteLogRecord(CString strText)
{
    const CString record = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]") + strText + L"\r\n";
    os::AppendToFile(paths::LogDir() + kLocalLogFile, os::text::ToGbk(record));
}

void CreateGUID(CString& strGuid) { strGuid = os::GuidToHex32(os::NewGuid()); }

}  // namespace TKVX_TOOLBOX
