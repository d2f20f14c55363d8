#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

// The process-wide data objects, built together in a fixed order by the first factory call and
// released in the reverse order when the library is unloaded. Objects reach each other through
// Get at call time, never while they are being built.
class CDataObjectRegistry {
public:
    CDataObjectRegistry();
    ~CDataObjectRegistry();
    CDataObjectRegistry(const CDataObjectRegistry&) = delete;
    CDataObjectRegistry& operator=(const CDataObjectRegistry&) = delete;

    // The object of that implementation class; null for a class the registry does not hold.
    template <class T>
    T* Get() const
    {
        for (const auto& entry : m_vecObjects)
            if (entry.first == std::type_index(typeid(T))) return static_cast<T*>(entry.second.get());
        return nullptr;
    }

    // The implementation classes' names in the order of construction.
    std::vector<std::string> ClassNames() const;

private:
    template <class T>
    void Add()
    {
        m_vecObjects.emplace_back(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>()));
    }

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_vecObjects;
};

// The registry, built on the first call.
CDataObjectRegistry& GetDataObjectRegistry();
