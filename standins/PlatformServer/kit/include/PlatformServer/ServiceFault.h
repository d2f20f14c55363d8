#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform_server {

// A refusal that goes back to the caller as a SOAP fault (SOAP-ENV:Server unless `client`).
struct ServiceFault {
    std::string text;
    bool client = false;
};

// What a call of a service half gives: its value, or the fault to answer instead. A default one (`return {};`)
// holds a default value, so a refusal is always written out as such.
template <class T>
class [[nodiscard]] OrFault {
public:
    OrFault() : value_(std::in_place) {}
    template <class U,
              std::enable_if_t<std::is_convertible_v<U&&, T> && !std::is_same_v<std::decay_t<U>, ServiceFault> &&
                                   !std::is_same_v<std::decay_t<U>, OrFault>,
                               int> = 0>
    // In place: a T that is itself optional is kept as the value even when it is empty.
    OrFault(U&& value) : value_(std::in_place, std::forward<U>(value))
    {}
    OrFault(ServiceFault fault) : fault_(std::move(fault)) {}

    bool ok() const { return !fault_; }
    // The fault, nullptr when the call gave its value.
    const ServiceFault* fault() const { return fault_ ? &*fault_ : nullptr; }
    // The value; only when ok().
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    std::optional<ServiceFault> fault_;
};

// A call that gives nothing but may be refused.
template <>
class [[nodiscard]] OrFault<void> {
public:
    OrFault() = default;
    OrFault(ServiceFault fault) : fault_(std::move(fault)) {}
    OrFault(std::optional<ServiceFault> fault) : fault_(std::move(fault)) {}

    bool ok() const { return !fault_; }
    const ServiceFault* fault() const { return fault_ ? &*fault_ : nullptr; }

private:
    std::optional<ServiceFault> fault_;
};

}  // namespace platform_server
