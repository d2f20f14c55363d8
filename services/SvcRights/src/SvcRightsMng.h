#pragma once

#include "AddinKit/AddinMng.h"

namespace svcrights {

// The add-in's manager: owns its 15 service objects, in the fixed registration order; no groups.
class CSvcRightsMng : public AddinKit::CAddinMngT<CSvcRightsMng> {
public:
    CSvcRightsMng();
};

}  // namespace svcrights
