#pragma once

#include <functional>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "LibraryFetch/PubLibMng.h"
#include "ModelFileTools.h"
#include "StandardItems/StdLibInfo.h"

namespace DimsTJ {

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

// The pipeline's own pieces; the plug-in fills them once when it is loaded, tests may replace them.
DimsTools& Tools();

}  // namespace DimsTJ
