#pragma once

#include <cstdint>
#include <vector>

namespace tessera
{

// Every scene object (node or component) carries an id that a handle can check for liveness.
struct ObjectId
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool operator==(const ObjectId&) const = default;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return m_id; }

    // The live object behind an id, or null once it has been destroyed.
    static Object* Resolve(ObjectId id);

private:
    ObjectId m_id;
};

// A liveness-checked reference to a scene object: "if S no longer exists" is `!ref`.
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
        : m_id(object ? object->Id() : ObjectId{}), m_cached(object)
    {
    }
    Ref(T& object)
        : Ref(&object)
    {
    }

    // A matching generation means the id still names the same object.
    T* Get() const { return m_cached && Object::Resolve(m_id) ? m_cached : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    ObjectId m_id;
    T* m_cached = nullptr;
};

} // namespace tessera
