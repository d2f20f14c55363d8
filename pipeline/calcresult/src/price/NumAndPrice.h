/*
 * Holds two price file paths, both set from one folder by SetFolder, and declares matching list,
 * read and write overrides for QD and DE prices. QD prices are looked up by a QdLibCodeKey and DE
 * prices by one code string.
 */
#pragma once

#include "QVResultBase/NumAndPrice.h"

class CQVDMNumAndPrice : public IQVDMNumAndPrice {
public:
    // The two file paths: the folder followed by "/QdPrice.xml" and "/DePrice.xml".
    void SetFolder(const CString& folder);
    const CString& QdPricePath() const { return m_qdPath; }
    const CString& DePricePath() const { return m_dePath; }

    bool GetQdPriceList(std::vector<QdPriceGroup>& groups) override;
    bool GetQdPrice(const QdLibCodeKey& codes, QdPriceMap& prices) override;
    bool SetQdPrice(const QdLibCodeKey& codes, const QdPriceMap& prices) override;
    bool GetDePriceList(std::vector<DePriceGroup>& groups) override;
    bool GetDePrice(const CString& deCode, DePriceMap& prices) override;
    bool SetDePrice(const CString& deCode, const DePriceMap& prices) override;

private:
    CString m_qdPath;
    CString m_dePath;
};
