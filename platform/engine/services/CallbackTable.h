#pragma once

#include <functional>
#include <map>

namespace engine {

// Callbacks that stay on the engine thread, as what they capture may be counted objects; only their ids travel to the
// thread that does the work.
template <class... Args>
class CallbackTable {
public:
    int add(std::function<void(Args...)> callback) {
        m_callbacks.emplace(++m_nLastId, std::move(callback));
        return m_nLastId;
    }
    // Calls it once and forgets it. Nothing happens for an id that was dropped.
    void call(int id, Args... args) {
        if (const auto entry = m_callbacks.extract(id))
            entry.mapped()(std::forward<Args>(args)...);
    }
    void clear() { m_callbacks.clear(); }

private:
    std::map<int, std::function<void(Args...)>> m_callbacks;
    int m_nLastId = 0;
};

} // namespace engine
