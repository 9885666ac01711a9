#pragma once

#include "Scripts/Rank/AvatarTexture.h"
#include "engine/Component.h"
#include "engine/Render.h"
#include "engine/net/HttpClient.h"

#include <string>
#include <vector>

namespace tessera
{

class Image;
class Text;
struct RankData;

// The limits of one avatar download: a small picture that must never hold up or flood the game. It is decoded
// with the download, off the main thread.
inline HttpOptions AvatarDownloadOptions()
{
    HttpOptions options;
    options.maxBytes = 256 * 1024;
    options.connectTimeoutSeconds = 5;
    options.totalTimeoutSeconds = 10;
    options.maxRedirects = 3;
    options.picture = AvatarDecodeLimits();
    return options;
}

// One leaderboard row view: rank (or a special background for the first ranks), name, score and an avatar
// downloaded from the row's address.
class RankItem final : public Component
{
public:
    Ref<Text> rankText;
    Ref<Text> nameText;
    Ref<Text> scoreText;
    Ref<Image> avatarImage;
    // Optional: a generated avatar under the picture, the name's initial on a colour of its own, shown until a
    // downloaded picture covers it (and for good when none arrives).
    Ref<Image> avatarBack;
    Ref<Text> avatarInitial;
    Ref<Image> bgImage;
    // Entry i is the background of the row with index i.
    std::vector<SpriteRef> bgs;
    SpriteRef defaultBg;
    RoutineHandle loadAvatarCoroutine;
    HttpOptions avatarDownload = AvatarDownloadOptions();

    // The data index this row view shows (its rank minus one).
    int Index() const { return m_index; }

    void Awake() override;
    void Initialize(const RankData& data, int rank);

private:
    Routine LoadAvatar(std::string url);
    void ShowBackground();
    void ShowGeneratedAvatar(const std::string& playerName);
    void ShowAvatar(std::shared_ptr<Texture> texture);

    int m_index = 0;
    // The template's avatar picture, shown by a row without a picture of its own.
    SpriteRef m_avatarPlaceholder;
};

} // namespace tessera
