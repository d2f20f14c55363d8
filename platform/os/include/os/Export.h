#pragma once

// Libraries build with hidden visibility. Factories, plug-in entries and every interface class or
// record that crosses a library boundary carry KVX_API, so their type information is shared and
// dynamic_cast works between libraries.
#define KVX_API __attribute__((visibility("default")))
#define KVX_EXTERN_C extern "C" KVX_API
