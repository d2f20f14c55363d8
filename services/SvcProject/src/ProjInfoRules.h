#pragma once

#include "ProjectSoapH.h"
#include "SvcProject/ProjectRecords.h"

// How a project record of a reply fills the data layer's StProjInfo. A field whose element is
// absent keeps its value, except where a rule says otherwise.
namespace svcproject {

// UpdateProjStatus, CopyProjInfo, getLastestProjInfo: dates as the server's text (ANSI),
// zjCount 0 and processStatus "" when absent.
void FillFromProInfo(const ProjectSoap::ns1__proInfo& p, StProjInfo& info);
// AppCProjInfo: dates formatted in local time, and the attribute.
void FillFromProInfoToClient(const ProjectSoap::ns1__proInfoToClient& p, StProjInfo& info);
// GetHistoryProject: the create date's text is UTF-8, processStatus only when present.
void FillFromHistoryProInfo(const ProjectSoap::ns1__proInfo& p, StProjInfo& info);

}  // namespace svcproject
