#pragma once

#include <memory>

namespace KVXUtility {

// The process-wide singleton holder of the libraries' factories: the one instance is created on
// the heap by the first GetInstance and deleted at process exit. Its only virtual operation is the
// destructor.
template <typename T>
class SingletonTmpl {
public:
    virtual ~SingletonTmpl() = default;

    static T* GetInstance()
    {
        static const std::unique_ptr<T> instance(new T);
        return instance.get();
    }

protected:
    SingletonTmpl() = default;
};

}  // namespace KVXUtility
