#include "Scripts/Wallet.h"

#include "Scripts/GameEvents.h"
#include "Scripts/Numbers.h"
#include "Scripts/SceneContract.h"
#include "Scripts/StoreKeys.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"

#include <string>

namespace tessera
{

Wallet::Wallet(Component& host, const Ref<Text>& goldText, GameEvents* const& events, ItemWidgets remove,
               ItemWidgets exchange, ItemWidgets respawn)
    : m_host(host), m_goldText(goldText), m_events(events), m_slots{{{remove, StoreKeys::kItemRemoveNum},
                                                                     {exchange, StoreKeys::kItemExchangeNum},
                                                                     {respawn, StoreKeys::kItemRespawnNum}}}
{
}

KeyValueStore& Wallet::Store() const
{
    return *m_host.GetScene().GetServices().store;
}

void Wallet::Load()
{
    for (Item item : {Item::Exchange, Item::Remove, Item::Respawn})
    {
        SetCount(item, StoredCount(SlotOf(item).key, 0, 0));
    }
    SetTotalGold(StoredCount(StoreKeys::kTotalGold, 0, 0));
}

int Wallet::StoredLevel() const
{
    return StoredCount(StoreKeys::kLevel, 1, 1, kMaxLevel);
}

void Wallet::SaveLevel(int level)
{
    Store().SetInt(StoreKeys::kLevel, level);
}

int Wallet::StoredCount(const char* key, int absent, int minimum, int maximum) const
{
    KeyValueStore& store = Store();
    if (!store.HasKey(key))
    {
        return absent;
    }
    int value = store.GetInt(key, absent);
    if (value >= minimum && value <= maximum)
    {
        return value;
    }
    // A store edited by hand or written by a faulty build: a level below 1 would have no target, one past the
    // last could not be played, and negative counts would show as such.
    const int nearest = value < minimum ? minimum : maximum;
    Log::Write(std::string("Stored ") + key + " " + std::to_string(value) + " is out of range, read as " +
               std::to_string(nearest));
    return nearest;
}

int Wallet::TotalGold()
{
    KeyValueStore& store = Store();
    m_totalGold = store.HasKey(StoreKeys::kTotalGold) ? store.GetInt(StoreKeys::kTotalGold) : 0;
    return m_totalGold;
}

void Wallet::SetTotalGold(int value)
{
    const int before = m_totalGold;
    m_totalGold = value;
    m_goldText->text = std::to_string(value);
    if (m_events != nullptr)
    {
        m_events->goldChanged.Raise({m_goldText, before, value});
    }
    Store().SetInt(StoreKeys::kTotalGold, value);
}

int Wallet::Count(Item item) const
{
    return SlotOf(item).count;
}

void Wallet::SetCount(Item item, int value)
{
    Slot& slot = SlotOf(item);
    Text& label = *slot.widgets.label;
    Node* badge = slot.widgets.button->GetNode().FindChild(childNames::kVideoBadge);
    // The label shows while items are owned, the badge (an advertisement offer) at 0.
    if (value >= 1 && slot.count == 0)
    {
        label.GetNode().SetActive(true);
        if (badge)
        {
            badge->SetActive(false);
        }
    }
    else if (value == 0)
    {
        label.GetNode().SetActive(false);
        if (badge)
        {
            badge->SetActive(true);
        }
    }
    slot.count = value;
    Store().SetInt(slot.key, value);
    label.text = std::to_string(value);
}

void Wallet::Add(Item item, int amount)
{
    SetCount(item, CappedSum(Count(item), amount));
}

void Wallet::AddTilesBurst(int tiles)
{
    Store().SetInt(StoreKeys::kTilesBurst, CappedSum(TilesBurst(), tiles));
}

void Wallet::Buy(Item item, float price)
{
    const int gold = TotalGold();
    if (gold < price)
    {
        return;
    }
    SetTotalGold(gold - static_cast<int>(price));
    Add(item);
}

void Wallet::ShowCounts()
{
    for (const Slot& slot : m_slots)
    {
        slot.widgets.label->text = std::to_string(slot.count);
    }
}

} // namespace tessera
