#include <mutex>

#include "director/Director.h"

// The first call makes the director; it is never destroyed, since callers keep its pointers.
IQVDMDirector* GetIDMDirector()
{
    static std::mutex guard;
    static CQVDMDirector* director = nullptr;
    std::lock_guard<std::mutex> lock(guard);
    if (!director) director = new CQVDMDirector;
    return director;
}
