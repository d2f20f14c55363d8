#pragma once

// The answer fields of a SOAP operation, allocated in its gSOAP context (freed when the call ends).

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "PlatformServer/WireText.h"
#include "stdsoap2.h"

namespace platform_server {

// A plain value (a number, a flag, a time); a class with a destructor is made by NewObject.
template <class T>
T* New(struct soap* soap, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "the call's memory is freed without destructors");
    T* p = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    *p = value;
    return p;
}

namespace soap_alloc {
// The context's list of objects it deletes when the call ends takes any class with a deleter of its own; the
// generated code's type numbers differ from service to service, so the kit's objects carry none of them.
constexpr int kKitObject = 0;
template <class T>
int Delete(struct soap*, struct soap_clist* entry)
{
    delete static_cast<T*>(entry->ptr);
    return SOAP_OK;
}
}  // namespace soap_alloc

// An object the context deletes when the call ends (as gSOAP's soap_new_... make them).
template <class T>
T* NewObject(struct soap* soap, T value)
{
    struct soap_clist* entry = soap_link(soap, soap_alloc::kKitObject, -1, &soap_alloc::Delete<T>);
    if (!entry) throw std::bad_alloc();
    T* p = new T(std::move(value));
    entry->ptr = p;
    return p;
}

inline std::string* NewString(struct soap* soap, const std::string& value)
{
    return NewObject<std::string>(soap, value);
}

// A text field the client reads in its ANSI code page; `utf8` as the store holds it.
inline std::string* NewAnsi(struct soap* soap, const std::string& utf8) { return NewString(soap, ToClientAnsi(utf8)); }

// The wire's int fields carry ids and counts the store keeps as 64-bit.
inline int* NewInt(struct soap* soap, std::int64_t value) { return New<int>(soap, static_cast<int>(value)); }

// An optional request field.
inline std::optional<int> Optional(const int* v) { return v ? std::optional<int>(*v) : std::nullopt; }

}  // namespace platform_server
