#include "engine/Ref.h"

namespace engine {
namespace {

// Never destroyed, so that objects released while the process exits can still use it.
std::vector<Ref*>& pool() {
    static auto* objects = new std::vector<Ref*>;
    return *objects;
}

} // namespace

void Ref::release() {
    if (--m_nReferences > 0)
        return;
    m_pLifetime.reset();
    // A destructor that briefly holds its own object must not start a second deletion.
    m_nReferences = 1;
    delete this;
}

void Ref::autorelease() {
    pool().push_back(this);
}

std::weak_ptr<const void> Ref::lifetime() const {
    if (!m_pLifetime)
        m_pLifetime = std::make_shared<char>();
    return m_pLifetime;
}

void drainAutoreleased() {
    // Destructors may autorelease more.
    while (!pool().empty()) {
        for (Ref* object : std::exchange(pool(), {}))
            object->release();
    }
}

} // namespace engine
