#pragma once

#include <memory>

#include "ProjServBase.h"
#include "ProjText.h"
#include "SvcProject/ProjectServices.h"

// The twin price services: bill-of-quantities (QD) and norm (DE) unit prices, the same items on
// two operations.
namespace svcproject {

// The items of a price request with the texts their members point at.
class CPriceItems {
public:
    // Replaces the items; every text goes as UTF-8, the price as the text the user entered.
    void Set(const std::vector<StProjPriceItem>& items, std::vector<ProjectSoap::ns1__projPriceItem*>& wire);

private:
    struct Item {
        ProjectSoap::ns1__projPriceItem record;
        std::string characteristic, label, name, price, unit;
    };
    std::vector<std::unique_ptr<Item>> m_items;
};

template <class Request>
class CPriceInT : public NORQ_WSNS::IInput, public NORQ_WSNS::IWS_InUpdateProjItemPrice, public Request {
public:
    explicit CPriceInT(const wchar_t* key) : m_strKey(key) {}
    CString GetName() override { return m_strKey; }
    void SetProjPriceItems(const std::vector<StProjPriceItem>& items) override
    {
        m_items.Set(items, this->projPriceItems);
    }

private:
    CString m_strKey;
    CPriceItems m_items;
};

template <class Response>
class CPriceOutT : public NORQ_WSNS::IOutput, public NORQ_WSNS::IWS_OutGetUpdateProjItemPrice, public Response {
public:
    explicit CPriceOutT(const wchar_t* key) : m_strKey(key) {}
    CString GetName() override { return m_strKey; }
    bool GetResult() override { return this->return_; }

private:
    CString m_strKey;
};

class CWSInUpdateProjQDPrice : public CPriceInT<ProjectSoap::ns1__updateProjQDPrice> {
public:
    CWSInUpdateProjQDPrice() : CPriceInT(NORQ_WSNS::kServUpdateProjQDPrice) {}
};
class CWSOutUpdateProjQDPrice : public CPriceOutT<ProjectSoap::ns1__updateProjQDPriceResponse> {
public:
    CWSOutUpdateProjQDPrice() : CPriceOutT(NORQ_WSNS::kServUpdateProjQDPrice) {}
};
class CWSInUpdateProjDEPrice : public CPriceInT<ProjectSoap::ns1__updateProjDEPrice> {
public:
    CWSInUpdateProjDEPrice() : CPriceInT(NORQ_WSNS::kServUpdateProjDEPrice) {}
};
class CWSOutUpdateProjDEPrice : public CPriceOutT<ProjectSoap::ns1__updateProjDEPriceResponse> {
public:
    CWSOutUpdateProjDEPrice() : CPriceOutT(NORQ_WSNS::kServUpdateProjDEPrice) {}
};

class CUpdateProjQDPriceServ
    : public CProjServT<CWSInUpdateProjQDPrice, CWSOutUpdateProjQDPrice, ProjectSoap::ns1__updateProjQDPrice,
                        ProjectSoap::ns1__updateProjQDPriceResponse> {
public:
    CUpdateProjQDPriceServ()
        : CProjServT(NORQ_WSNS::kServUpdateProjQDPrice, L"updateProjQDPrice", SoapPacking::Mtom,
                     &ProjectProxy::updateProjQDPrice)
    {}
};

class CUpdateProjDEPriceServ
    : public CProjServT<CWSInUpdateProjDEPrice, CWSOutUpdateProjDEPrice, ProjectSoap::ns1__updateProjDEPrice,
                        ProjectSoap::ns1__updateProjDEPriceResponse> {
public:
    CUpdateProjDEPriceServ()
        : CProjServT(NORQ_WSNS::kServUpdateProjDEPrice, L"updateProjDEPrice", SoapPacking::Mtom,
                     &ProjectProxy::updateProjDEPrice)
    {}
};

}  // namespace svcproject
