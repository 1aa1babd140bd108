#pragma once
// A two-way connection to one value kept elsewhere: `get` reads it afresh each time, `set`
// writes a new value through (for the set-up: one store update per write).
#include <functional>

namespace CalendarKit {

template <class T> struct Binding {
    std::function<T()> get;
    std::function<void(const T &)> set;
};

} // namespace CalendarKit
