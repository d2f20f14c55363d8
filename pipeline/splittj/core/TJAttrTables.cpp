/*
 * Collects the attribute and element rows of a block and prints them as table text. Rows are keyed
 * by digests, and the first row of a key is the one kept. The element builders check the attribute
 * builders' rows while adding, so attributes have to be complete before that. Each GetTableText
 * empties its row list, and values common to the whole block are read from the context only at
 * printing.
 */
#include "TJAttrTables.h"

#include "TJAppDataOper.h"

namespace SplitTJ {

using BlockText::AppendRow;

void CTJPubAttr_Base::AddPubAttr(const TJ_V7_1::PubAttrRec& rec)
{
    const CString key = TJKeys::AttributeKey(m_owner->Context(), rec.strKey);
    // For a repeated component the first attribute text stays and the later one is ignored.
    m_rows.Add({key, rec.strKey, rec.strAttr});
}

CString CTJPubAttr_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows.Rows()) {
        AppendRow(text, {r.key, c.blockKey2, c.idText, c.blockKey1, r.component, r.attribute, c.checkCode}, true);
    }
    m_rows.Clear();
    return text;
}

void CTJPriAttr_Base::AddPriAttr(const TJ_V7_1::PriAttrRec& rec)
{
    // Unlike the public attribute key, this one leaves out the floor list, so the same text gives
    // different digests in the two tables.
    const CString key = TJKeys::PrivateKey(m_owner->Context(), rec.strKey);
    m_rows.Add({key, rec.strAttr});
}

CString CTJPriAttr_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows.Rows()) AppendRow(text, {r.key, c.idText, r.attribute, c.checkCode}, true);
    m_rows.Clear();
    return text;
}

CString CTJQTTY_Base::AddOtherItem(const TJ_V7_1::QTXMRec& q)
{
    const StTJBlockContext& c = m_owner->Context();
    CString attributeKey = TJKeys::AttributeKey(c, q.strText5);
    // Blanked before the digest is made, so the row refers only to a listed attribute. Items with
    // different unlisted components but the same element text therefore fall into one row.
    if (!m_pubAttr->HasKey(attributeKey)) attributeKey.Empty();
    const CString key = TJKeys::Digest({c.idText, c.blockKey1, attributeKey, q.strEmpty12});
    m_rows.Add({key, attributeKey, q.strEmpty12});
    return key;
}

CString CTJQTTY_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows.Rows())
        AppendRow(text, {r.key, c.idText, c.blockKey1, r.attributeKey, r.element, c.checkCode}, true);
    m_rows.Clear();
    return text;
}

TableView CTJTXTY_Base::AddCalcResult(const TJ_V7_1::CalResultRec& r)
{
    const StTJBlockContext& c = m_owner->Context();
    // Both keys are references into the caches, whose entries stay in place, so the row can hold
    // views of them.
    const CString& attributeKey = KnownKey(m_attributeKeys, r.strText5, true);
    const CString& privateKey = KnownKey(m_privateKeys, r.strText6, false);
    const TableView key =
        m_owner->Keys().Digest({attributeKey, privateKey, r.strText2, c.idText, r.strEmpty18, r.strText6});
    // One look-up: a known key gives its row back, the first one. The record's texts are kept beside
    // the keys (see TableView).
    const std::size_t before = m_rows.Rows().size();
    KeyMemo& k = m_owner->Keys();
    // A new row starts at 1. Texts A, B, B, A under one key give 1, 2, 3, 3: every text differing
    // from the first A counts, even a repeated one.
    Row& row = m_rows.Add({key, attributeKey, privateKey, k.Keep(r.strText2), k.Keep(r.strEmpty18), k.Keep(r.strText6),
                           k.Keep(r.strText22), 1, k.Keep(r.strText8)});
    // Counted against the first text 7 seen, which stays.
    if (m_rows.Rows().size() == before && row.text7 != std::wstring_view(r.strText8)) ++row.counter;
    // The view points into the memo's arena, so it outlasts the clearing of these rows.
    return row.key;
}

const CString& CTJTXTY_Base::KnownKey(TextMap<CString>& cache, const CString& text, bool attribute)
{
    // One look-up: a new text is listed first and its key written after.
    const auto [known, added] = cache.Emplace(text, CString());
    // An empty key is a remembered answer too; attributes added after the first request for a text
    // are not noticed.
    if (!added) return known;
    const StTJBlockContext& c = m_owner->Context();
    CString key = attribute ? TJKeys::AttributeKey(c, text) : TJKeys::PrivateKey(c, text);
    if (attribute ? !m_pubAttr->HasKey(key) : !m_priAttr->HasKey(key)) key.Empty();
    // `known` is a reference to the cache entry, so this writes the key in place, before any row
    // can hold a view of it.
    known = std::move(key);
    return known;
}

CString CTJTXTY_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text = TableTextOf(m_rows.Rows(), [&c](CString& t, const Row& r) {
        AppendRow(t,
                  {r.key, r.attributeKey, r.privateKey, r.floors, c.idText, r.text19, c.checkCode,
                   BlockText::IntText(r.counter), r.text23, r.elementId},
                  true);
    });
    m_rows.Clear();
    return text;
}

void CTJJTTY_Base::AddCalcResult(const TJ_V7_1::CalResultRec& r, TableView elementKey)
{
    // Text 7 is part of this key, so an element with two different texts gets two rows here, where
    // the element table keeps one row and raises its counter.
    const TableView key =
        m_owner->Keys().Digest({elementKey, r.strText2, m_owner->Context().idText, r.strText6, r.strText8});
    KeyMemo& k = m_owner->Keys();  // the record's texts kept beside the keys (see TableView)
    m_rows.Add({key, elementKey, k.Keep(r.strText2), k.Keep(r.strText6), k.Keep(r.strText8)});
}

CString CTJJTTY_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text = TableTextOf(m_rows.Rows(), [&c](CString& t, const Row& r) {
        AppendRow(t, {r.key, r.elementKey, r.floors, c.idText, r.elementId, r.text7, c.checkCode}, true);
    });
    // Safe for the result, since the text holds its own characters; only the views are dropped.
    m_rows.Clear();
    return text;
}

}  // namespace SplitTJ
