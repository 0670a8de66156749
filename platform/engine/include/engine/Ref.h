#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Base of everything the engine counts references to. A new object holds one reference. Engine thread only.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_nReferences; }
    void release();
    // Gives up one reference once the current input event or frame is over.
    void autorelease();

    // Expires just before the object's destructors run.
    std::weak_ptr<const void> lifetime() const;

protected:
    virtual ~Ref() = default;

private:
    int m_nReferences = 1;
    mutable std::shared_ptr<const void> m_pLifetime;
};

// Carries out the pending autoreleases. The director does this after each input event and each frame.
void drainAutoreleased();

// A counted handle.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_pObject(object) {
        if (m_pObject)
            m_pObject->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_pObject) {}
    RefPtr(RefPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    ~RefPtr() {
        if (m_pObject)
            m_pObject->release();
    }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }

    // Takes over the reference that a new object is born with.
    static RefPtr adopt(T* object) {
        RefPtr handle;
        handle.m_pObject = object;
        return handle;
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    operator T*() const { return m_pObject; }

private:
    T* m_pObject = nullptr;
};

// A handle that owns nothing and turns null when its object dies.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : m_pObject(object) {
        if (object)
            m_pLifetime = object->lifetime();
    }

    T* get() const { return m_pLifetime.expired() ? nullptr : m_pObject; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    T* m_pObject = nullptr;
    std::weak_ptr<const void> m_pLifetime;
};

template <class T>
using RefVector = std::vector<RefPtr<T>>;

template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Two-phase creation: a new T, then `init` on it. Returns the autoreleased object, or null when `init` fails.
//     return engine::createWith(&shopLayer::initWithShop, tab);
template <class T, class... Params, class... Args>
T* createWith(bool (T::*init)(Params...), Args&&... args) {
    T* object = new T;
    if ((object->*init)(std::forward<Args>(args)...))
        return autoreleased(object);
    object->release();
    return nullptr;
}

// The same with the object's plain `init()`.
template <class T>
T* create() {
    return createWith(static_cast<bool (T::*)()>(&T::init));
}

} // namespace engine
