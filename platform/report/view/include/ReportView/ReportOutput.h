#pragma once

#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "os/Export.h"

// How the report engine reaches the user in a program with the UI kit: the export dialog is the
// prompter's save-file dialog (and a question when the name chosen is not one the format is written
// under), print and preview go through the prompter, and the engine's messages
// become the prompter's boxes (caption "提示", a warning). The viewer installs this; a program that
// prints reports without a viewer calls it once.
namespace reportview {

KVX_API void InstallReportOutput();

// The report's pages through the prompter's print (the print dialog when asked for).
KVX_API report::OutputOutcome PrintReport(const std::shared_ptr<const report::Generated>& report, bool showDialog);

// The file filter of the export dialog for an export type.
KVX_API CString ExportFilter(int type);

// The export dialog's question before it writes another file than the one chosen (`written`, the name
// report::ExportFileName gives): "导出的WORD文件为 RTF 格式，将保存为“r1.rtf”。是否继续？".
KVX_API CString RenamedExportText(int type, const CString& written);

}  // namespace reportview
