/*
 * Carries each change of gold or item count through to the screen: the old value is read,
 * WalletCounts stores the new one, and then the label is refreshed, with goldChanged raised for
 * gold. The old value must be read first, because the refresh compares with it or reports it. Load
 * has to run before the item counts are used, since they start at 0 in memory.
 */
#include "Scripts/Wallet.h"

#include "Scripts/GameEvents.h"
#include "Scripts/SceneContract.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <string>

namespace tessera
{

Wallet::Wallet(Component& host, const Ref<Text>& goldText, GameEvents* const& events, ItemWidgets remove,
               ItemWidgets exchange, ItemWidgets respawn)
    : m_host(host), m_goldText(goldText), m_events(events), m_widgets{remove, exchange, respawn}
{
}

WalletCounts& Wallet::Counts() const
{
    if (!m_counts)
    {
        m_counts.emplace(*m_host.GetScene().GetServices().store);
    }
    return *m_counts;
}

void Wallet::Load()
{
    for (Item item : {Item::Exchange, Item::Remove, Item::Respawn})
    {
        // On the first load Count is still 0, so a stored 3 goes through ShowCount as a change
        // from 0 to 3 and turns the label on.
        SetCount(item, Counts().StoredCount(item));
    }
    SetTotalGold(Counts().StoredGold());
}

void Wallet::SetTotalGold(int value)
{
    const int before = Counts().TotalGold();
    Counts().SetTotalGold(value);
    ShowGold(before, value);
}

void Wallet::SetCount(Item item, int value)
{
    const int before = Count(item);
    Counts().SetCount(item, value);
    ShowCount(item, before);
}

void Wallet::Add(Item item, int amount)
{
    const int before = Count(item);
    Counts().Add(item, amount);
    ShowCount(item, before);
}

void Wallet::Buy(Item item, float price)
{
    const int before = Count(item);
    const int goldBefore = Counts().TotalGold();
    // A refused purchase leaves gold and count as they were, so no label is touched and no event
    // is raised.
    if (Counts().Buy(item, price))
    {
        ShowGold(goldBefore, Counts().TotalGold());
        ShowCount(item, before);
    }
}

void Wallet::ShowGold(int before, int gold)
{
    m_goldText->text = std::to_string(gold);
    if (m_events != nullptr)
    {
        m_events->goldChanged.Raise({m_goldText, before, gold});
    }
}

void Wallet::ShowCount(Item item, int before)
{
    const int value = Count(item);
    Text& label = *WidgetsOf(item).label;
    Node* badge = WidgetsOf(item).button->GetNode().FindChild(childNames::kVideoBadge);
    // Visibility is set only when the count leaves 0 or is 0: going from 3 to 2 rewrites just the
    // text.
    if (value >= 1 && before == 0)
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
    label.text = std::to_string(value);
}

void Wallet::ShowCounts()
{
    for (Item item : {Item::Remove, Item::Exchange, Item::Respawn})
    {
        WidgetsOf(item).label->text = std::to_string(Count(item));
    }
}

} // namespace tessera
