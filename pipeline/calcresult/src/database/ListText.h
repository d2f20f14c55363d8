#pragma once

#include <vector>

#include "QVResultBase/ResultRecords.h"

// The texts of the list columns: "~~" between the fields of an element, "@@" after every element,
// "%%" between the fields of an adjustment, "$$" after the head of a category or group, "__" and
// "//" for "@@" one and two levels down. Reals are written "%.6f", integers "%d".

// The version of the database opened last (2 before the first open); it chooses the old forms.
int CurrentDbVersion();
void SetCurrentDbVersion(int version);

// The decoders' split: the separator is appended unless the text ends with it, the text is cut at
// every separator, and one empty piece follows when any piece was cut.
std::vector<CString> SplitListText(const CString& text, const CString& separator);

CString EncodeElement(const ResultItem& e);
CString EncodeElement(const RelativeItem& e);
CString EncodeElement(const AddInfoItem& e);
CString EncodeElement(const AttrIdentity& e);
CString EncodeElement(const ParamItem& e);
CString EncodeElement(const CategoryPair& e);
CString EncodeElement(const AdjustPart& e);
CString EncodeElement(const AdjustGroup& e);
CString EncodeElement(const AdjustItem& e);

// False (and the element as it was) when the text has too few fields.
bool DecodeElement(const CString& text, ResultItem& e);
bool DecodeElement(const CString& text, RelativeItem& e);
bool DecodeElement(const CString& text, AddInfoItem& e);
bool DecodeElement(const CString& text, AttrIdentity& e);
bool DecodeElement(const CString& text, ParamItem& e);
bool DecodeElement(const CString& text, CategoryPair& e);
bool DecodeElement(const CString& text, AdjustPart& e);
bool DecodeElement(const CString& text, AdjustGroup& e);
bool DecodeElement(const CString& text, AdjustItem& e);

// Every non-empty element encoding followed by "@@".
template <class T>
CString EncodeList(const std::vector<T>& list)
{
    CString out;
    for (const auto& e : list) {
        CString text = EncodeElement(e);
        if (text.empty()) continue;
        out += text;
        out += L"@@";
    }
    return out;
}

// Empties the list, then appends every element that decodes; empty pieces are skipped.
template <class T>
void DecodeList(const CString& text, std::vector<T>& list)
{
    list.clear();
    for (const auto& piece : SplitListText(text, L"@@")) {
        if (piece.empty()) continue;
        T e;
        if (DecodeElement(piece, e)) list.push_back(std::move(e));
    }
}

CString EncodeUserEditResult(const std::array<CString, kUserEditTexts>& texts);
// All ten empty first; a text of fewer than ten fields leaves them empty.
void DecodeUserEditResult(const CString& text, std::array<CString, kUserEditTexts>& texts);

CString EncodeBillCategory(const BillCategory& c);
bool DecodeBillCategory(const CString& text, BillCategory& c);
#ifndef QVRESULT_V1
// The category column of a result in the form its IsQD chooses.
CString EncodeCategory(const ResultRow& r);
void DecodeCategory(const CString& text, ResultRow& r);
#endif
