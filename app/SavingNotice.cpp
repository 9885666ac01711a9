/*
 * Polls the store and the analytics for unsaved writes, retries them on a timer and shows or hides
 * a card about it. Update drives all of this once per frame; closing the card only sets a flag,
 * and the retries go on behind it. The card is built when first shown and then reused for as long
 * as its node exists.
 */
#include "app/SavingNotice.h"

#include "Scripts/SceneContract.h"
#include "engine/Analytics.h"
#include "engine/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "scene/UiKit.h"

namespace tessera::app
{

namespace
{
// Above the game's panels, below a full-screen advertisement (100).
constexpr int kSortOrder = 90;
} // namespace

// Keeps a reference to the scene, which must outlive the notice.
SavingNotice::SavingNotice(Scene& scene, std::string advice) : m_scene(scene), m_advice(std::move(advice))
{
}

bool SavingNotice::HasUnsavedWrites() const
{
    const Services& services = m_scene.GetServices();
    // A service that is not there counts as having nothing unsaved.
    return (services.store != nullptr && services.store->HasUnsavedWrites()) ||
           (services.analytics != nullptr && services.analytics->HasUnsavedWrites());
}

void SavingNotice::RetryUnsaved()
{
    const Services& services = m_scene.GetServices();
    if (services.store != nullptr)
    {
        services.store->RetryUnsaved();
    }
    if (services.analytics != nullptr)
    {
        services.analytics->RetryUnsaved();
    }
}

void SavingNotice::Update(float realSeconds)
{
    if (!HasUnsavedWrites())
    {
        // The only place that forgets the dismissal, so a closed card can return only after
        // everything was saved once.
        m_dismissed = false;
        m_sinceRetry = 0;
        if (m_root)
        {
            m_root->SetActive(false);
        }
        return;
    }
    m_sinceRetry += realSeconds;
    if (m_sinceRetry >= kRetrySeconds)
    {
        // Starts again from zero and drops the excess: a frame of 10 seconds causes one retry, not
        // three.
        m_sinceRetry = 0;
        RetryUnsaved();
    }
    // Asked again because the retry may just have saved everything.
    const bool show = HasUnsavedWrites() && !m_dismissed;
    // Root builds the card when there is none, so it is not called merely to hide it.
    if (show || m_root)
    {
        Root().SetActive(show);
    }
}

bool SavingNotice::IsShown() const
{
    return m_root && m_root->ActiveSelf();
}

void SavingNotice::Dismiss()
{
    m_dismissed = true;
    if (m_root)
    {
        m_root->SetActive(false);
    }
}

Node& SavingNotice::Root()
{
    if (m_root)
    {
        return *m_root;
    }
    using namespace palette;
    UiKit ui{m_scene};
    Node& root = m_scene.CreateNode("SavingNotice");
    root.AddComponent<Canvas>().sortOrder = kSortOrder;
    m_scene.DontDestroyOnLoad(root);
    // Below the top bar and between its side buttons, above the board: it hides nothing the player needs.
    Image& card = ui.Panel(&root, "Card", {0, 590}, {720, 150}, kPanel, 30);
    card.gradientTop = kRed;
    ui.Label(&card.GetNode(), "Title", {-50, 28}, kTitle, 38, kWhite, true, {580, 56});
    ui.Label(&card.GetNode(), "Advice", {-50, -32}, m_advice, 28, kWhite, false, {580, 44});
    // The button holds this object's address, so the notice must not move or go away while the
    // card can be clicked.
    Button& close =
        ui.MakeButton(&card.GetNode(), "CloseNotice", {300, 0}, {96, 96}, kPanelLight, "", [this] { Dismiss(); });
    ui.IconImage(&close.GetNode(), "Icon", {0, 0}, 52, icons::kClose, kInk);
    m_root = Ref<Node>(root);
    return root;
}

} // namespace tessera::app
