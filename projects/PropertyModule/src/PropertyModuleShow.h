#pragma once

#include "PropertyModule/PropertyModuleShow.h"

class CPropertyModuleShow : public IPropertyModuleShow {
public:
    // The process-wide object, made on the first call and after a Release.
    static CPropertyModuleShow* Instance();
    void Release() override;
    void Show(const StAreaItem* item) override;
};
