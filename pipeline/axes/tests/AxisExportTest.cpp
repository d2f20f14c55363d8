/*
 * Loads the library at run time and looks up its factory by name, which fails if the symbol is
 * missing or mangled.
 */
#include <gtest/gtest.h>

#include "AxisLocator/AxisPosMng.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The preprocessing modules find the service by its plain C name.
TEST(AxisExportTest, GetAxisPosMngIsExportedUnmangled)
{
    os::ModuleHandle module = os::LoadModule(L"AxisLocator.dll");
    ASSERT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError());
    using Entry = AxisPosMng_Extract::IAxisPosMng* (*)();
    auto entry = reinterpret_cast<Entry>(os::FindSymbol(module, "GetAxisPosMng"));
    ASSERT_NE(entry, nullptr);
    AxisPosMng_Extract::IAxisPosMng* a = entry();
    AxisPosMng_Extract::IAxisPosMng* b = entry();
    EXPECT_NE(a, nullptr);
    // Two calls must give two separate services, so callers do not share a model.
    EXPECT_NE(a, b);
    os::FreeModule(module);
}
