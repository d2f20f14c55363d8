#pragma once

#include "AddinKit/AddinMng.h"

namespace svcproject {

// The add-in's manager: owns its 24 service objects, in the fixed registration order.
class CSvcProjectMng : public AddinKit::CAddinMngT<CSvcProjectMng> {
public:
    CSvcProjectMng();
};

}  // namespace svcproject
