// A service add-in for the core's tests: built twice, as tag A and tag B. Each offers the keys
// "Shared" and "Only<tag>".
#include <memory>
#include <vector>

#include "FakeAddin.h"

namespace {

CString g_suffix;

class CFakeOut : public NORQ_WSNS::IOutput, public IFakeOut {
public:
    explicit CFakeOut(CString key) : m_key(std::move(key)) {}
    CString GetName() override { return m_key; }
    CString GetSuffix() override { return g_suffix; }
    CString GetTag() override { return FAKE_ADDIN_TAG; }

private:
    CString m_key;
};

class CFakeIn : public NORQ_WSNS::IInput {
public:
    explicit CFakeIn(CString key) : m_key(std::move(key)) {}
    CString GetName() override { return m_key; }

private:
    CString m_key;
};

class CFakeServ : public NORQ_WSNS::IWebServ {
public:
    explicit CFakeServ(const CString& key) : m_key(key), m_in(key), m_out(key) {}
    CString GetName() override { return m_key; }
    NORQ_WSNS::IInput* GetInput() override { return &m_in; }
    int Run() override { return 1; }
    NORQ_WSNS::IOutput* GetOutput() override { return &m_out; }

private:
    CString m_key;
    CFakeIn m_in;
    CFakeOut m_out;
};

class CFakeMng : public NORQ_WSNS::IWSAddin {
public:
    CFakeMng()
    {
        m_servs.push_back(std::make_unique<CFakeServ>(L"Shared"));
        m_servs.push_back(std::make_unique<CFakeServ>(CString(L"Only") + FAKE_ADDIN_TAG));
    }
    int GetServCount() override { return static_cast<int>(m_servs.size()); }
    NORQ_WSNS::IWebServ* GetServ(unsigned int i) override { return m_servs.at(i).get(); }
    int GetServGrpCount() override { return 0; }
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int i) override { return std::vector<NORQ_WSNS::IWebServGrp*>().at(i); }
    void SetURLSuffix(const CString& s) override { g_suffix = s; }

private:
    std::vector<std::unique_ptr<CFakeServ>> m_servs;
};

}  // namespace

KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static CFakeMng s_mng;
    return &s_mng;
}
