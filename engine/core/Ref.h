// Intrusive reference counting and the smart handle that game code uses instead of retain/release.
#pragma once
#include <cstddef>
#include <utility>

namespace mf {

class RefCounted {
  public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    void retain() const { ++mRefCount; }
    void release() const {
        if (--mRefCount == 0) delete this;
    }
    int referenceCount() const { return mRefCount; }

  private:
    mutable int mRefCount = 0;
};

// A strong handle. Holding one keeps the object alive; dropping the last one frees it.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : mPtr(p) {
        if (mPtr) mPtr->retain();
    }
    Ref(const Ref& o) : Ref(o.mPtr) {}
    Ref(Ref&& o) noexcept : mPtr(o.mPtr) { o.mPtr = nullptr; }
    template <class U> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    template <class U> Ref(Ref<U>&& o) noexcept : mPtr(o.detach()) {}
    ~Ref() {
        if (mPtr) mPtr->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(mPtr, o.mPtr);
        return *this;
    }

    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    operator T*() const { return mPtr; }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(mPtr, o.mPtr); }
    // Gives up ownership without releasing; used only by the converting move.
    T* detach() {
        T* p = mPtr;
        mPtr = nullptr;
        return p;
    }

  private:
    T* mPtr = nullptr;
};

template <class T, class... A> Ref<T> makeRef(A&&... args) {
    return Ref<T>(new T(std::forward<A>(args)...));
}

// The engine's creation convention: allocate, run init, hand over the handle; nothing if init fails.
template <class T, class... A> Ref<T> createWithInit(A&&... args) {
    Ref<T> obj(new T());
    if (!obj->init(std::forward<A>(args)...)) return nullptr;
    return obj;
}

} // namespace mf
