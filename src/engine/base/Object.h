#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// Base of every reference-counted engine object. The count starts at zero;
// a Ref takes the first reference. Objects are never copied.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refs_; }
    void release()
    {
        if (--refs_ == 0) delete this;
    }
    int32_t refCount() const { return refs_; }

    // Number of engine objects alive right now; tests use it to prove nothing leaks.
    static int64_t liveCount();

protected:
    struct Counter {
        Counter();
        ~Counter();
    };

private:
    int32_t refs_ = 0;
    Counter counter_;
};

// A strong handle. Copying retains, destruction releases; a null Ref holds nothing.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p)
    {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    template <class U> Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref()
    {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

    // Gives up ownership without releasing; the caller takes the reference.
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

template <class T, class U> Ref<T> cast(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.get())); }

// Makes an object and runs its init(args...). Returns null, freeing the object, when init fails.
// Classes use it in their create() functions.
template <class T, class... Args> Ref<T> make(Args&&... args)
{
    Ref<T> r(new T());
    if (!r->init(std::forward<Args>(args)...)) return nullptr;
    return r;
}

} // namespace engine
