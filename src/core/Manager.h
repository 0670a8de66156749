#pragma once

#include "engine/Node.h"

// A singleton node that is never part of a scene and runs its own timers. Engine thread only.
template <class T>
class Manager : public engine::Node {
public:
    // The instance is stored before its `init` runs, so that what `init` calls finds it too.
    static T* getInstance() {
        if (!s_pInstance) {
            s_pInstance = new T;
            s_pInstance->onEnter();
            s_pInstance->init();
        }
        return s_pInstance;
    }

    static bool isInstance() { return s_pInstance != nullptr; }

    static void destroyInstance() {
        if (T* instance = std::exchange(s_pInstance, nullptr)) {
            instance->onExit();
            instance->release();
        }
    }

private:
    static inline T* s_pInstance = nullptr;
};
