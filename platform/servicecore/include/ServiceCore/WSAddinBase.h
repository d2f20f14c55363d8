#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ServiceCore/WSAddin.h"

// The parts every service add-in shares: a manager that owns its service objects, and the shape
// of a service object (lookup key, input, output and a call context of its own). Header-only, so
// each add-in builds its own copy and no add-in depends on another's code.
namespace NORQ_WSNS {

// Element i of a list the add-ins hand out by index; past the end it throws std::out_of_range with
// the text every caller of the core knows.
template <class List>
auto& ItemAt(List& list, size_t nIndex)
{
    if (nIndex >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
    return list[nIndex];
}

// Owns the add-in's service objects and groups and hands them out in the order they were added.
// A derived manager adds its services and groups in its constructor with AddServ and AddServGrp;
// should one of them throw, this base's destructor still deletes those added before. The URL
// suffix stays with the add-in.
class CWSAddinBase : public IWSAddin {
public:
    CWSAddinBase() = default;
    ~CWSAddinBase() override
    {
        for (IWebServ* serv : m_arrServ) delete serv;
        for (IWebServGrp* grp : m_arrServGrp) delete grp;
    }
    CWSAddinBase(const CWSAddinBase&) = delete;
    CWSAddinBase& operator=(const CWSAddinBase&) = delete;

    int GetServCount() override { return static_cast<int>(m_arrServ.size()); }
    // A bad index throws std::out_of_range.
    IWebServ* GetServ(unsigned int nIndex) override { return ItemAt(m_arrServ, nIndex); }
    int GetServGrpCount() override { return static_cast<int>(m_arrServGrp.size()); }
    IWebServGrp* GetServGrp(unsigned int nIndex) override { return ItemAt(m_arrServGrp, nIndex); }

protected:
    template <class Serv, class... Args>
    void AddServ(Args&&... args)
    {
        auto serv = std::make_unique<Serv>(std::forward<Args>(args)...);
        m_arrServ.push_back(serv.get());
        serv.release();
    }

    // A service group, found by the core under its name beside the plain services.
    template <class Grp, class... Args>
    void AddServGrp(Args&&... args)
    {
        auto grp = std::make_unique<Grp>(std::forward<Args>(args)...);
        m_arrServGrp.push_back(grp.get());
        grp.release();
    }

private:
    std::vector<IWebServ*> m_arrServ;
    std::vector<IWebServGrp*> m_arrServGrp;
};

// A service object's call context, made by `newProxy()` at its first use: an add-in makes every
// service object it has when it loads (the user add-in's, the extraction add-in's: 120 contexts of
// 160 KiB each in a processing host), and a process calls a few of them. Used, like the context
// itself, by one thread at a time.
template <class Proxy>
class LazyProxy {
public:
    template <class NewProxy>
    explicit LazyProxy(NewProxy&& newProxy) : m_newProxy(std::forward<NewProxy>(newProxy))
    {}
    Proxy* operator->() { return &Get(); }
    Proxy& operator*() { return Get(); }

private:
    Proxy& Get()
    {
        if (!m_proxy) m_proxy = m_newProxy();
        return *m_proxy;
    }

    std::function<std::unique_ptr<Proxy>()> m_newProxy;
    std::unique_ptr<Proxy> m_proxy;
};

// A service object's lookup key, its input and output objects and its call context (a SOAP proxy,
// made at its first use), owned by it. The add-in's service classes add Run.
template <class In, class Out, class Proxy>
class CWebServT : public IWebServ {
public:
    // `newProxy()` gives the service object's own, ready context.
    template <class NewProxy>
    CWebServT(const wchar_t* key, NewProxy&& newProxy)
        : m_strKey(key), m_pInput(std::make_unique<In>()), m_pOutput(std::make_unique<Out>()),
          m_pProxy(std::forward<NewProxy>(newProxy))
    {}
    CWebServT(const CWebServT&) = delete;
    CWebServT& operator=(const CWebServT&) = delete;

    CString GetName() override { return m_strKey; }
    IInput* GetInput() override { return m_pInput.get(); }
    IOutput* GetOutput() override { return m_pOutput.get(); }

protected:
    CString m_strKey;
    std::unique_ptr<In> m_pInput;
    std::unique_ptr<Out> m_pOutput;
    LazyProxy<Proxy> m_pProxy;
};

// A service group: one `Serv` per key, made on first use and kept until the group goes with its
// manager. Keys are compared exactly (case-sensitive, no trimming; the empty text is a key like any
// other). The objects answer their own name (the group's, as a rule), not their key, which exists
// only inside the group. No lock: the first GetServ of a key must not run on two threads at once.
template <class Serv>
class CWebServGrpT : public IWebServGrp {
public:
    explicit CWebServGrpT(CString name) : m_strName(std::move(name)) {}
    CWebServGrpT(const CWebServGrpT&) = delete;
    CWebServGrpT& operator=(const CWebServGrpT&) = delete;

    CString GetName() override { return m_strName; }
    IWebServ* GetServ(const CString& strKey) override
    {
        std::unique_ptr<Serv>& serv = m_mapServ[strKey];
        if (!serv) serv = std::make_unique<Serv>();
        return serv.get();
    }
    // Objects stay with the group until it goes; nothing is released early.
    int ReleaseServ(IWebServ*) override { return 0; }

private:
    CString m_strName;
    std::map<CString, std::unique_ptr<Serv>> m_mapServ;
};

}  // namespace NORQ_WSNS
