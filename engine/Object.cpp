#include "engine/Object.h"

namespace tessera
{

namespace
{

struct Slot
{
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// All scene objects live on the main thread; the registry is therefore unguarded.
struct Registry
{
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

Object::Object()
{
    Registry& registry = TheRegistry();
    std::uint32_t index;
    if (registry.freeSlots.empty())
    {
        index = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.push_back({});
    }
    else
    {
        index = registry.freeSlots.back();
        registry.freeSlots.pop_back();
    }
    Slot& slot = registry.slots[index];
    slot.object = this;
    m_id = {index, slot.generation};
}

Object::~Object()
{
    Registry& registry = TheRegistry();
    Slot& slot = registry.slots[m_id.index];
    slot.object = nullptr;
    ++slot.generation;
    registry.freeSlots.push_back(m_id.index);
}

Object* Object::Resolve(ObjectId id)
{
    const Registry& registry = TheRegistry();
    if (id.index == 0 || id.index >= registry.slots.size())
    {
        return nullptr;
    }
    const Slot& slot = registry.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace tessera
