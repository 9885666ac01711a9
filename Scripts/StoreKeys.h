#pragma once

namespace tessera
{

// Every key the game keeps in the persistent store.
struct StoreKeys
{
    static constexpr const char* kLevel = "Level";
    static constexpr const char* kTotalGold = "TotalGold";
    static constexpr const char* kItemRemoveNum = "ItemRemoveNum";
    static constexpr const char* kItemExchangeNum = "ItemExchangeNum";
    static constexpr const char* kItemRespawnNum = "ItemRespawnNum";
    // Tiles burst over all levels: the player's score on the leaderboards.
    static constexpr const char* kTilesBurst = "TilesBurst";
    // A setting that is off is stored as the presence of its key.
    static constexpr const char* kSoundOff = "Sound";
    static constexpr const char* kVibrateOff = "Vibrate";
    static constexpr const char* kSoundEffectOff = "SoundEffect";
    // Reduced motion is off by default: its key is present while it is on.
    static constexpr const char* kReducedMotionOn = "ReducedMotion";
    static constexpr const char* kLastGetFavoriteRewardTime = "LastGetFavoriteRewardTime";
    // Present when a badge offers sharing instead of an advertisement.
    static constexpr const char* kItemShare = "ItemShare";
    static constexpr const char* kReviveShare = "ReviveShare";
};

} // namespace tessera
