#pragma once

#include <cstdlib>
#include <string>

namespace TestKit {

// An environment variable a test sets and clears while the program's threads run (the transfer
// manager's presses, the desktop's opener), for the programs the product starts to inherit. A name
// added to the environment may move its array (setenv reallocates it, freeing the old one), and a
// thread reading the environment meanwhile (getenv, a child started with it, a search along PATH)
// follows the freed array, whose first entries the allocator writes over. One object at namespace
// scope, made before any thread, puts the name there empty; Set and Clear then only replace its value,
// in place. Its readers take an empty value for none.
//
//   TestKit::EnvironmentSwitch ferryPress("KVX_FERRY_PRESS");
//   ferryPress.Set("1000");  ...  ferryPress.Clear();
class EnvironmentSwitch {
public:
    explicit EnvironmentSwitch(const char* name) : m_name(name) { ::setenv(name, "", 1); }
    ~EnvironmentSwitch() { Clear(); }
    EnvironmentSwitch(const EnvironmentSwitch&) = delete;
    EnvironmentSwitch& operator=(const EnvironmentSwitch&) = delete;

    void Set(const std::string& value) const { ::setenv(m_name.c_str(), value.c_str(), 1); }
    void Clear() const { ::setenv(m_name.c_str(), "", 1); }

private:
    std::string m_name;
};

}  // namespace TestKit
