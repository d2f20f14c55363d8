// A service add-in for the core's tests: built twice, as tag A and tag B. Each offers the keys
// "Shared" and "Only<tag>" and the group "Group<tag>".
#include "FakeAddin.h"
#include "ServiceCore/WSAddinBase.h"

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

// What the group hands out: every object answers the group's name.
class CFakeGroupServ : public CFakeServ {
public:
    CFakeGroupServ() : CFakeServ(CString(L"Group") + FAKE_ADDIN_TAG) {}
};

class CFakeMng : public NORQ_WSNS::CWSAddinBase {
public:
    CFakeMng()
    {
        AddServ<CFakeServ>(L"Shared");
        AddServ<CFakeServ>(CString(L"Only") + FAKE_ADDIN_TAG);
        AddServGrp<NORQ_WSNS::CWebServGrpT<CFakeGroupServ>>(CString(L"Group") + FAKE_ADDIN_TAG);
        // Build B also offers a key of the core's built-in services.
        if (CString(FAKE_ADDIN_TAG) == L"B") AddServ<CFakeServ>(L"getErrInfo");
    }
    void SetURLSuffix(const CString& s) override { g_suffix = s; }
};

}  // namespace

KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static CFakeMng s_mng;
    return &s_mng;
}
