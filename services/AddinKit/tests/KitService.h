// The kit's one-operation test service as an add-in's service object sees it: its input, its output,
// the service object under either endpoint rule and the replies a test scripts for it.
#pragma once

#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ReplyLists.h"
#include "AddinKit/ServT.h"
#include "CommonKit/SoapText.h"
#include "KitSoapKitServiceSoapBindingProxy.h"

namespace kit_test {

using KitProxy = KitSoap::KitServiceSoapBindingProxy;

// Two managers, so each rule has an add-in suffix of its own.
class CFreshMng : public AddinKit::CAddinMngT<CFreshMng> {};
class CCachedMng : public AddinKit::CAddinMngT<CCachedMng> {};
// A manager whose suffix is never set.
class CBareMng : public AddinKit::CAddinMngT<CBareMng> {};

class CKitIn : public NORQ_WSNS::IInput, public KitSoap::ns1__listItems {
public:
    CString GetName() override { return L"ListItems"; }
    void SetFilter(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strFilter, filter); }

private:
    std::string m_strFilter;
};

class CKitOut : public NORQ_WSNS::IOutput, public KitSoap::ns1__listItemsResponse {
public:
    CString GetName() override { return L"ListItems"; }
    std::vector<CString> Names() const
    {
        std::vector<CString> names;
        AddinKit::ForEachEntry(return_, &KitSoap::ns1__itemList::item, [&](const KitSoap::ns1__item& item) {
            names.push_back(TKVX_TOOLBOX::FromReplyUtf8(item.name));
        });
        return names;
    }
};

template <class Rule>
class CKitServ : public AddinKit::CServT<KitProxy, Rule, CKitIn, CKitOut, KitSoap::ns1__listItems,
                                         KitSoap::ns1__listItemsResponse> {
public:
    CKitServ()
        : AddinKit::CServT<KitProxy, Rule, CKitIn, CKitOut, KitSoap::ns1__listItems, KitSoap::ns1__listItemsResponse>(
              L"ListItems", L"listItems", AddinKit::SoapPacking::Plain, &KitProxy::listItems)
    {}
    CKitIn& In() { return *this->m_pInput; }
    KitProxy& Proxy() { return *this->m_pProxy; }
    CKitOut& Out() { return *this->m_pOutput; }
};

using FreshServ = CKitServ<AddinKit::FreshEndPoint<CFreshMng>>;
using CachedServ = CKitServ<AddinKit::CachedEndPoint<CCachedMng>>;
using BareServ = CKitServ<AddinKit::FreshEndPoint<CBareMng>>;

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";

inline std::string Reply(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:ns1=\"http://kitService.webservice.platform/\">"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace kit_test
