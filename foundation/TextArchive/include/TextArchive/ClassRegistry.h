#pragma once

#include <set>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include <boost/serialization/level.hpp>
#include <boost/serialization/tracking.hpp>

#include "os/Export.h"

namespace TextArchive::detail {

// Boost numbers the classes of an archive as the reader meets them and takes the class id of a
// pointer from the text without checking it, so a damaged text could make it read one class as
// another. The input archives therefore keep the same numbering beside Boost's and refuse a
// pointer whose class id is not the one its type has, and an object id that refers back to an
// object already read (two owners of one object).
class KVX_API ClassRegistry {
public:
    // A class met by value, in the order Boost registers it.
    void Note(const std::type_info& type);
    // A pointer to `pointee` is about to be read; Boost registers a class it can create at once.
    void ExpectPointer(const std::type_info& pointee, bool polymorphic, bool abstract);
    // Throws boost::archive::archive_exception for a class id the expected pointer cannot have.
    void CheckPointerClass(int classId);
    // Throws for an object id that is not the next new one.
    void CheckObjectId(unsigned int objectId);

private:
    int Register(const std::type_info& type);

    std::unordered_map<std::type_index, int> m_ids;
    int m_count = 0;
    int m_expected = -1;
    bool m_polymorphic = false;
    std::set<int> m_pointerClasses;
    unsigned int m_nextObjectId = 0;
};

// Whether Boost gives a class read by value a class id (and so a place in the numbering).
template <class T>
constexpr bool RegisteredOnLoad()
{
    namespace bs = boost::serialization;
    if constexpr (!std::is_class_v<T>) {
        return false;
    } else {
        constexpr int level = bs::implementation_level<T>::value;
        if constexpr (level == bs::primitive_type || level == bs::not_serializable) return false;
        else if constexpr (level >= bs::object_class_info) return true;
        else return bs::tracking_level<T>::value != bs::track_never;
    }
}

// Called by the input archives before Boost reads a value of type T.
template <class T>
void NoteLoad(ClassRegistry& registry)
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_pointer_v<U>) {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        registry.ExpectPointer(typeid(P), std::is_polymorphic_v<P>, std::is_abstract_v<P>);
    } else if constexpr (RegisteredOnLoad<U>()) {
        registry.Note(typeid(U));
    }
}

}  // namespace TextArchive::detail
