#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace tessera
{

// Every scene object (node or component) carries an id that a handle can check for liveness.
struct ObjectId
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    auto operator<=>(const ObjectId&) const = default;
};

class Object;

namespace detail
{
struct ObjectSlot
{
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
} // namespace detail

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return m_id; }

    // The live object behind an id, or null once it has been destroyed.
    static Object* Resolve(ObjectId id)
    {
        return id.index < s_slots.size() && s_slots[id.index].generation == id.generation ? s_slots[id.index].object
                                                                                          : nullptr;
    }

private:
    // All scene objects live on the main thread; the registry is therefore unguarded. Slot 0 is never used.
    static inline std::vector<detail::ObjectSlot> s_slots{detail::ObjectSlot{}};
    static inline std::vector<std::uint32_t> s_freeSlots;

    ObjectId m_id;
};

// A liveness-checked reference to a scene object: "if S no longer exists" is `!ref`.
template <typename T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_id(object ? object->Id() : ObjectId{}), m_cached(object) {}
    Ref(T& object) : Ref(&object) {}

    // A matching generation means the id still names the same object.
    T* Get() const { return m_cached && Object::Resolve(m_id) ? m_cached : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }
    // The id it was made from, live or not: a key that never names a later object.
    ObjectId Id() const { return m_id; }

private:
    ObjectId m_id;
    T* m_cached = nullptr;
};

} // namespace tessera
