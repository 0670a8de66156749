#pragma once

namespace LiveGame {

// One instance of T, made on first use and kept until the process ends. Engine thread only.
template <class T>
class TemplateSingleton {
public:
    virtual ~TemplateSingleton() = default;

    static T* getInstance() {
        if (!m_pInstance)
            m_pInstance = new T;
        return m_pInstance;
    }

private:
    static inline T* m_pInstance = nullptr;
};

} // namespace LiveGame
