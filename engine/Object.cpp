/*
 * Gives each object a registry slot on construction and recycles it on destruction, last freed
 * first.
 */
#include "engine/Object.h"

namespace tessera
{

Object::Object()
{
    std::uint32_t index;
    if (s_freeSlots.empty())
    {
        index = static_cast<std::uint32_t>(s_slots.size());
        s_slots.push_back({});
    }
    else
    {
        index = s_freeSlots.back();
        s_freeSlots.pop_back();
    }
    detail::ObjectSlot& slot = s_slots[index];
    slot.object = this;
    m_id = {index, slot.generation};
}

Object::~Object()
{
    detail::ObjectSlot& slot = s_slots[m_id.index];
    slot.object = nullptr;
    // Makes old ids stop resolving: after {3, 1} dies, the slot's next object is {3, 2}.
    ++slot.generation;
    s_freeSlots.push_back(m_id.index);
}

} // namespace tessera
