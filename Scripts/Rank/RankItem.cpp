#include "Scripts/Rank/RankItem.h"

#include "Scripts/Rank/RecyclableRankList.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <cctype>
#include <functional>

namespace tessera
{

namespace
{

// Releases the web request when the download routine ends, also when it is stopped early (recycled or
// initialised again): the transfer is aborted and its answer can never reach the row.
class RequestRelease
{
public:
    explicit RequestRelease(std::shared_ptr<HttpRequest> request) : m_request(std::move(request)) {}
    ~RequestRelease()
    {
        if (!m_request->IsDone())
        {
            m_request->Cancel();
        }
    }
    RequestRelease(const RequestRelease&) = delete;
    RequestRelease& operator=(const RequestRelease&) = delete;

private:
    std::shared_ptr<HttpRequest> m_request;
};

} // namespace

void RankItem::Awake()
{
    if (bgImage)
    {
        defaultBg = bgImage->sprite;
    }
    if (avatarImage)
    {
        m_avatarPlaceholder = avatarImage->sprite;
    }
}

void RankItem::Initialize(const RankData& data, int rank)
{
    m_index = rank - 1;
    ShowBackground();
    rankText->text = std::to_string(rank);
    nameText->text = data.playerName;
    scoreText->text = std::to_string(data.score);
    ShowGeneratedAvatar(data.playerName);
    if (loadAvatarCoroutine.IsRunning())
    {
        StopCoroutine(loadAvatarCoroutine);
    }
    if (data.avatarUrl.empty())
    {
        // Nothing to fetch, and a reused row view must not show the picture of the row it showed before.
        if (avatarImage)
        {
            avatarImage->sprite = m_avatarPlaceholder;
        }
    }
    else if (GetNode().ActiveInHierarchy())
    {
        loadAvatarCoroutine = StartCoroutine(LoadAvatar(data.avatarUrl));
    }
}

void RankItem::ShowGeneratedAvatar(const std::string& playerName)
{
    static constexpr Color kColours[] = {
        {0.91f, 0.36f, 0.36f, 1}, {0.25f, 0.62f, 0.85f, 1}, {0.35f, 0.70f, 0.45f, 1}, {0.62f, 0.42f, 0.83f, 1},
        {0.95f, 0.60f, 0.22f, 1}, {0.20f, 0.66f, 0.66f, 1}, {0.85f, 0.40f, 0.65f, 1}, {0.50f, 0.55f, 0.65f, 1},
    };
    if (!avatarBack || !avatarInitial)
    {
        return;
    }
    // The same name always gets the same colour; the initial is the name's first letter.
    std::size_t hash = std::hash<std::string>{}(playerName);
    avatarBack->color = kColours[hash % std::size(kColours)];
    avatarInitial->text =
        playerName.empty()
            ? "?"
            : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(playerName.front()))));
}

void RankItem::ShowBackground()
{
    if (!bgImage)
    {
        return;
    }
    const bool special = m_index >= 0 && static_cast<std::size_t>(m_index) < bgs.size();
    bgImage->sprite = special ? bgs[static_cast<std::size_t>(m_index)] : defaultBg;
    rankText->GetNode().SetActive(!special);
}

Routine RankItem::LoadAvatar(std::string url)
{
    HttpClient* http = GetScene().GetServices().http;
    if (http == nullptr)
    {
        co_return;
    }
    const std::shared_ptr<HttpRequest> request = http->Get(url, avatarDownload);
    const RequestRelease release(request);
    // A named awaiter: GCC 12 destroys an awaited temporary twice, which would drop the captured request early.
    WaitUntil completed([request] { return request->IsDone(); });
    co_await completed;
    if (request->Response().ok && request->Response().picture)
    {
        ShowAvatar(AvatarTextureOf(*request->Response().picture));
    }
}

void RankItem::ShowAvatar(std::shared_ptr<Texture> texture)
{
    if (!avatarImage)
    {
        return;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    avatarImage->sprite = std::move(sprite);
}

} // namespace tessera
