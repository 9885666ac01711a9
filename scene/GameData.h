#pragma once

#include "Scripts/Difficulty.h"
#include "engine/Math.h"
#include "engine/ads/AdNetwork.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tessera
{

// A broken data file: the message names the file and the field.
class DataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct LockOrder
{
    int num = 0;
    int maxNum = 0;
    int level = 1;
};

struct LockRow
{
    int level = 0;
    std::vector<LockOrder> levels;
};

// What the shop says about one item: its name and what it does.
struct ShopItemText
{
    std::string name;
    std::string description;
};

// Everything a designer tunes, read from the files under scene/data.
struct GameData
{
    std::vector<Vec3> cells;
    // The cell of the first level's pre-placed stack; its guide leads the first tray stack next to it.
    int guidedCell = 0;
    std::vector<Vec3> trayPlaces;
    float traySlide = 10;
    std::vector<LockRow> lockRows;
    float sliderIncreaseTime = 0.5f;
    float countdownDuration = 10;
    float tipDisplayDuration = 3;
    std::vector<Color> bgColors;
    Color groundColor;
    Color selectedGroundColor;
    Color lockColor;
    std::vector<Color> tileColors;
    std::vector<std::string> tips;
    std::string comboText;
    std::string oneEmptyTipText;
    std::string removeTipText;
    std::string noLockTipText;
    std::string notEnoughGoldText;
    std::vector<ShopItemText> shopItems; // remove, exchange, respawn: the order of the shop's purchase indices
    // The level's target and the colours and runs of new stacks as the level goes on.
    Difficulty difficulty;
    // The house advertisement network: fill, timing, creatives and pacing.
    ads::HouseAdSettings houseAds;
};

// Reads board.json, locks.json and tuning.json from the folder; throws DataError on the first fault.
GameData LoadGameData(const std::string& folder);
std::string DefaultDataFolder();

} // namespace tessera
