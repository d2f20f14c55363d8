#pragma once

#include <vector>

// Readers of the lists a reply carries. The engine leaves a null entry for each nil element of a
// list, and a list inside a wrapper element is absent altogether when the wrapper is: both read as
// nothing, never as a failure.
namespace AddinKit {

// Calls `read(entry)` for every entry of the list that is there, in reply order.
template <class T, class Read>
void ForEachEntry(const std::vector<T*>& list, Read&& read)
{
    for (T* entry : list)
        if (entry) read(*entry);
}

// The same for the list `member` of a wrapper the reply may lack (`wrapper` null): no entries then.
template <class W, class T, class Read>
void ForEachEntry(const W* wrapper, std::vector<T*> W::*member, Read&& read)
{
    if (wrapper) ForEachEntry(wrapper->*member, read);
}

}  // namespace AddinKit
