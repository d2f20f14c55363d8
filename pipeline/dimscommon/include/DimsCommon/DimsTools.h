#pragma once

// The outside pieces of the common-processing modules (civil works and installation): the model
// files' runners and uploads, the drawing export, the library service address, the library fetcher
// and the standard item readers. Each module holds one record; its plug-in fills it with
// `PipelineTools()` (DimsCommon/PipelineTools.h), tests with scripted ones (DimsScriptKit).

#include <functional>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "DimsCommon/ModelFileTools.h"
#include "LibraryFetch/PubLibMng.h"
#include "StandardItems/StdLibInfo.h"

namespace DimsCommon {

// The library step's outside pieces: the project's service address of a kind (SvcExtract's
// GetServUrl), the library fetcher and the standard item managers.
struct LibraryTools {
    std::function<bool(int agentId, const CString& projectKey, int kind, CString& address)> serviceAddress;
    std::function<std::unique_ptr<ZJPUBLIB::IPubLibMng>()> fetcher;
    std::function<boost::shared_ptr<ZJPUBLIB::ISupportInfo>()> support;
    std::function<boost::shared_ptr<ZJPUBLIB::IStdQDInfo>()> bills;
    std::function<boost::shared_ptr<ZJPUBLIB::IStdDeInfo>()> quotas;
};

struct DimsTools {
    ModelFileTools model;
    LibraryTools library;
};

// The service address kind of the library service.
inline constexpr int kLibraryService = 4;

}  // namespace DimsCommon
