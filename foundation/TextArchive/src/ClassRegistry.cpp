/*
 * Numbers classes in the order they are first registered and holds the ids read from an archive to
 * that numbering. ExpectPointer must come before CheckPointerClass, which uses up the expected
 * class. Both can advance the one counter, so the order of calls decides the numbers.
 */
#include "TextArchive/ClassRegistry.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

namespace TextArchive::detail {

namespace {

constexpr int kNullPointer = -1;  // the class id of a null pointer
constexpr int kNoClass = -2;

[[noreturn]] void Refuse(boost::archive::archive_exception::exception_code code)
{
    boost::serialization::throw_exception(boost::archive::archive_exception(code));
}

}  // namespace

int ClassRegistry::Register(const std::type_info& type)
{
    const auto [it, added] = m_ids.emplace(std::type_index(type), m_count);
    if (added) ++m_count;
    return it->second;
}

void ClassRegistry::Note(const std::type_info& type) { Register(type); }

void ClassRegistry::ExpectPointer(const std::type_info& pointee, bool polymorphic, bool abstract)
{
    m_expected = abstract ? kNoClass : Register(pointee);
    m_polymorphic = polymorphic;
}

void ClassRegistry::CheckPointerClass(int classId)
{
    const int expected = m_expected;
    // Cleared before the null return too, so no expected class outlives its pointer.
    m_expected = kNoClass;
    if (classId == kNullPointer) return;
    if (classId == expected && expected != kNoClass) {
        m_pointerClasses.insert(classId);
        return;
    }
    if (m_polymorphic) {
        // A derived class: new ones come with their name and take the next number.
        if (classId == m_count) {
            // With m_count at 5, id 5 is taken and 6 comes next; id 6 here would be refused.
            ++m_count;
            m_pointerClasses.insert(classId);
            return;
        }
        if (m_pointerClasses.count(classId) != 0) return;
    }
    Refuse(boost::archive::archive_exception::unregistered_class);
}

void ClassRegistry::CheckObjectId(unsigned int objectId)
{
    // Object ids must arrive without a gap or a repeat.
    if (objectId != m_nextObjectId) Refuse(boost::archive::archive_exception::pointer_conflict);
    ++m_nextObjectId;
}

}  // namespace TextArchive::detail
