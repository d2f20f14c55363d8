// A command library for the tests: plain methods Select, Measure and a second Select; interactive
// methods Pan and Zoom. Built once with both entries and once without the plain entry.
#include <list>

#include "UiParts/BaseMethod.h"

namespace {

class Plain : public COMMAND::CBaseMethod {
public:
    explicit Plain(const wchar_t* name) : m_name(name) {}
    CString GetMethodName() override { return m_name; }

private:
    CString m_name;
};

class Interactive : public COMMAND::CEplugMethod {
public:
    explicit Interactive(const wchar_t* name) : m_name(name) {}
    CString GetMethodName() override { return m_name; }

private:
    CString m_name;
};

}  // namespace

#ifndef NO_PLAIN
extern "C" KVX_API void GetPlainMethods(std::list<COMMAND::CBaseMethod*>& methods)
{
    methods.push_back(new Plain(L"Select"));
    methods.push_back(new Plain(L"Measure"));
    methods.push_back(new Plain(L"Select"));
}
#endif

extern "C" KVX_API void GetEplugMethods(std::list<COMMAND::CEplugMethod*>& methods)
{
    methods.push_back(new Interactive(L"Pan"));
    methods.push_back(new Interactive(L"Zoom"));
}
