#pragma once
// A read-only enumerator over a list: a list reference and a position.
#include <list>

namespace bf {

// Walks a list from its beginning; at its end without a list.
template <class T>
class CConstListIterator {
public:
    CConstListIterator() = default;
    explicit CConstListIterator(const std::list<T>& list) : m_List(&list), m_Position(list.begin()) {}

    const T& Current() const { return *m_Position; }
    void MoveNext() {
        if (!AtEnd()) ++m_Position;
    }
    bool AtEnd() const { return !m_List || m_Position == m_List->end(); }

private:
    const std::list<T>* m_List = nullptr;
    typename std::list<T>::const_iterator m_Position;
};

} // namespace bf
