#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace tessera
{

class Button;
class GameManager;
class RankItem;
class RecyclableRankList;
struct RankData;

// The leaderboard panel: a close button, the scrolling list of the built-in sample rows with the player among
// them, highest score first, and the player's own row. The player's score is the tiles they have burst.
class RankPanel final : public Component
{
public:
    static constexpr const char* kDefaultAvatarService = "https://dummyimage.com";
    static constexpr const char* kPlayerName = "You";

    Ref<Button> closeBtn;
    Ref<RecyclableRankList> rankList;
    Ref<RankItem> selfRankItem;
    // Where the player's score comes from.
    Ref<GameManager> gameManager;
    // Scheme and host (with an optional port) of the placeholder-image service that draws the sample avatars.
    std::string avatarService = kDefaultAvatarService;

    void Start() override;
    void SetRankListData();

private:
    std::vector<RankData> SampleRows() const;
};

// The avatar address of one sample row: <service>/50/<background>/<text colour>?text=<number>, every part
// percent-encoded. Empty when the service is not a plain http or https origin, so nothing is fetched.
std::string SampleAvatarUrl(const std::string& service, const std::string& background, const std::string& textColor,
                            int number);

} // namespace tessera
