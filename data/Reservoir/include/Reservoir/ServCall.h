#pragma once

#include <map>
#include <vector>

#include "Reservoir/ServiceBroker.h"
#include "ServiceCore/WSAddin.h"

// One service call in the four steps every data object follows: the service object of the key,
// its input cast to the operation's input interface, Run, its output cast to the operation's
// output interface. The objects belong to the add-in; nothing is kept beyond the call.
//
//   CServCall<IWSInLogin, IWSOutLogin> call(kServLogin);
//   if (!call.Input()) return failure;          // no service, or not the expected input
//   call.Input()->SetUserName(...);
//   if (call.Run() == 0) return failure;
//   IWSOutLogin* out = call.Output();           // null: not the expected output
template <class In, class Out>
class CServCall {
public:
    explicit CServCall(const wchar_t* szKey)
    {
        IServiceCore* broker = GetServiceBroker();
        m_pServ = broker ? broker->GetWebServ(szKey) : nullptr;
        m_pInput = m_pServ ? dynamic_cast<In*>(m_pServ->GetInput()) : nullptr;
    }

    // Null when the key is not offered or its input is of another kind; then nothing else may be
    // called.
    In* Input() const { return m_pInput; }
    int Run() { return m_pServ->Run(); }
    Out* Output() const { return dynamic_cast<Out*>(m_pServ->GetOutput()); }

private:
    NORQ_WSNS::IWebServ* m_pServ = nullptr;
    In* m_pInput = nullptr;
};

// One service call: no service, an input of another kind, Run giving 0 or an output of another kind
// end it with false before the getter; otherwise the getter's answer.
template <class In, class Out, class Set, class Get>
bool CallServ(const wchar_t* szKey, Set&& set, Get&& get)
{
    CServCall<In, Out> call(szKey);
    if (!call.Input()) return false;
    set(call.Input());
    if (call.Run() == 0) return false;
    Out* out = call.Output();
    return out && get(out);
}

// The list kept under a key, fetched on a miss by `fetch` (which fills the list it is given and
// answers false when the fetch failed); null, and nothing kept, when it failed.
template <class Key, class Record, class Fetch>
const std::vector<Record>* KeepFetched(std::map<Key, std::vector<Record>>& kept, const Key& key, Fetch fetch)
{
    auto it = kept.find(key);
    if (it == kept.end()) {
        std::vector<Record> fetched;
        if (!fetch(fetched)) return nullptr;
        it = kept.emplace(key, std::move(fetched)).first;
    }
    return &it->second;
}
