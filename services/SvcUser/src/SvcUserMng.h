#pragma once

#include "AddinKit/AddinMng.h"

namespace svcuser {

// The add-in's manager: owns its service objects, in the fixed creation order.
class CSvcUserMng : public AddinKit::CAddinMngT<CSvcUserMng> {
public:
    CSvcUserMng();
};

}  // namespace svcuser
