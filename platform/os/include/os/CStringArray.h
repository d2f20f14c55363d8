#pragma once

#include <algorithm>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The design's growable array of strings, with MFC's int indexes. It is a std::vector<CString>, so
// the two convert freely and range-for works.
class KVX_API CStringArray : public std::vector<CString> {
public:
    using std::vector<CString>::vector;

    int GetSize() const { return static_cast<int>(size()); }
    int GetCount() const { return static_cast<int>(size()); }
    int GetUpperBound() const { return static_cast<int>(size()) - 1; }
    bool IsEmpty() const { return empty(); }
    void SetSize(int n) { resize(n > 0 ? static_cast<size_t>(n) : 0); }

    const CString& GetAt(int i) const { return at(static_cast<size_t>(i)); }
    CString& ElementAt(int i) { return at(static_cast<size_t>(i)); }
    void SetAt(int i, const CString& s) { at(static_cast<size_t>(i)) = s; }
    const CString& operator[](int i) const { return std::vector<CString>::operator[](static_cast<size_t>(i)); }
    CString& operator[](int i) { return std::vector<CString>::operator[](static_cast<size_t>(i)); }

    // Returns the index of the new element.
    int Add(const CString& s)
    {
        push_back(s);
        return static_cast<int>(size()) - 1;
    }
    int Append(const CStringArray& other)
    {
        int first = GetSize();
        insert(end(), other.begin(), other.end());
        return first;
    }
    void Copy(const CStringArray& other)
    {
        if (this != &other) assign(other.begin(), other.end());
    }
    void InsertAt(int i, const CString& s, int count = 1)
    {
        if (i < 0 || count <= 0) return;
        if (static_cast<size_t>(i) > size()) resize(static_cast<size_t>(i));
        insert(begin() + i, static_cast<size_t>(count), s);
    }
    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count <= 0 || static_cast<size_t>(i) >= size()) return;
        size_t last = std::min(size(), static_cast<size_t>(i) + static_cast<size_t>(count));
        erase(begin() + i, begin() + static_cast<std::ptrdiff_t>(last));
    }
    void RemoveAll() { clear(); }
};
