/*
 * Turns the three JSON files of a data folder into one GameData, or throws a DataError at the
 * first value that is absent, of the wrong type or out of range. A Reader per file parses it and
 * then hands out checked fields; the path strings passed along serve the error messages, so that a
 * fault names its exact place. The board is loaded before the locks, because the number of cells
 * limits how many may be locked. The loaders append to the lists in GameData, so they expect a
 * fresh one.
 */
#include "scene/GameData.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tessera
{

namespace
{

using nlohmann::json;

// The values a field may take, both ends included.
struct Range
{
    // Both limits are doubles, so one type serves whole and fractional fields alike.
    double min;
    double max;
};

// Larger than any data file a designer writes; a device or a runaway file is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// Where anything can stand: the camera frames the board and the tray, so a far-off place would shrink the board
// to nothing.
constexpr Range kWorldCoordinate{-50, 50};
// BuildGameScene adds the slide to the x of a tray place; at 0 the spawn point stands on the place
// itself.
constexpr Range kTraySlide{0, 50};
// Seconds: each must pass (more than zero) and pass within a level.
constexpr Range kSliderIncreaseTime{0.01, 10};
constexpr Range kCountdownDuration{0.5, 600};
constexpr Range kTipDisplayDuration{0.1, 60};
constexpr Range kLevelNumber{1, 100000};
constexpr Range kLockLevel{1, 100};

// Holds nothing but the file's name for messages. The parsed document stays with the caller, and
// Field and Array return references into it, so the document must outlive what they return.
class Reader
{
public:
    explicit Reader(std::string file) : m_file(std::move(file)) {}

    json Load(const std::string& path) const
    {
        // Only a regular file of a sensible size: a device would never end and a pipe could wait forever.
        std::error_code error;
        // The overload with an error code does not throw. A path that does not exist skips both
        // checks below and is reported when the stream fails to open.
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        {
            Fail("", "not a regular file");
        }
        // On an error file_size returns the largest value of its type, so a file whose size cannot
        // be found is refused here too. A file of exactly 1048576 bytes still passes.
        if (std::filesystem::exists(status) && std::filesystem::file_size(path, error) > kMaxFileBytes)
        {
            Fail("", "larger than " + std::to_string(kMaxFileBytes / 1024) + " KB");
        }
        std::ifstream in(path);
        if (!in)
        {
            Fail("", "file cannot be read");
        }
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns the parser's exceptions off: bad text gives a discarded value,
        // which becomes a DataError like the other faults.
        json doc = json::parse(text.str(), nullptr, false);
        if (doc.is_discarded())
        {
            Fail("", "not valid JSON");
        }
        if (!doc.is_object())
        {
            Fail("", "expected an object at the top");
        }
        return doc;
    }

    // Does not return, so the checks need no else branch after it. With a field the message reads
    // "board.json: field 'tray.slide': missing"; with an empty field the middle part is left out,
    // as in "board.json: not valid JSON".
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const
    {
        throw DataError(m_file + (field.empty() ? "" : ": field '" + field + "'") + ": " + what);
    }

    // The lookup uses the name alone; the path only completes the message. A parent that is not an
    // object is reported as the missing field, so callers may pass a value on without checking its
    // type first.
    const json& Field(const json& object, const std::string& name, const std::string& path) const
    {
        if (!object.is_object() || !object.contains(name))
        {
            Fail(path + name, "missing");
        }
        return object.at(name);
    }

    float Number(const json& object, const std::string& name, const std::string& path, Range range) const
    {
        const json& v = Field(object, name, path);
        if (!v.is_number())
        {
            Fail(path + name, "expected a number");
        }
        // The range is checked on the double, before the value is narrowed to float, so a number
        // far too large for a float is refused rather than converted.
        CheckRange(v.get<double>(), path + name, range);
        return v.get<float>();
    }

    int Integer(const json& object, const std::string& name, const std::string& path, Range range) const
    {
        const json& v = Field(object, name, path);
        // A number written with a decimal point is refused even when its fraction is zero: 3
        // passes and 3.0 does not.
        if (!v.is_number_integer())
        {
            Fail(path + name, "expected a whole number");
        }
        // This must come before the conversion: the parser keeps whole numbers in 64 bits, and a
        // value such as 10000000000 would not fit an int. The ranges used with this method all lie
        // within int.
        CheckRange(v.get<double>(), path + name, range);
        return v.get<int>();
    }

    void CheckRange(double value, const std::string& field, Range range) const
    {
        // Written as a negated "inside" test, so a value that compares false with everything, as
        // NaN does, fails as well.
        if (!(value >= range.min && value <= range.max))
        {
            // A stream prints the limits short, "0.01 and 10", where std::to_string would give
            // "0.010000".
            std::ostringstream message;
            message << "must be between " << range.min << " and " << range.max;
            Fail(field, message.str());
        }
    }

    // An empty string is accepted; only absence and a wrong type are faults.
    std::string Text(const json& object, const std::string& name, const std::string& path = "") const
    {
        const json& v = Field(object, name, path);
        if (!v.is_string())
        {
            Fail(path + name, "expected a string");
        }
        return v.get<std::string>();
    }

    const json& Array(const json& object, const std::string& name, const std::string& path = "") const
    {
        const json& v = Field(object, name, path);
        if (!v.is_array())
        {
            Fail(path + name, "expected a list");
        }
        return v;
    }

    Color ColorAt(const json& v, const std::string& field) const
    {
        // A value that is not a string becomes an empty one here and then fails the length test,
        // so one message covers every bad form. The length is tested first, which makes reading
        // the first character valid.
        std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        {
            Fail(field, "expected a colour like \"#RRGGBB\"");
        }
        // Reads the two hex digits from position i and scales them to 0..1. The test above
        // guarantees digits, so stoi cannot throw. "#FF8000" gives 255, 128 and 0, that is 1,
        // about 0.502 and 0.
        auto channel = [&s](int i)
        { return static_cast<float>(std::stoi(s.substr(static_cast<std::size_t>(i), 2), nullptr, 16)) / 255.0f; };
        return {channel(1), channel(3), channel(5), 1};
    }

    Color ColorField(const json& object, const std::string& name) const
    {
        return ColorAt(Field(object, name, ""), name);
    }

    // The minimum is a lower bound only: a longer list is read to its end. A bad entry is named
    // with its index, such as "bgColors[2]".
    std::vector<Color> Colors(const json& object, const std::string& name, std::size_t minimum) const
    {
        const json& list = Array(object, name);
        if (list.size() < minimum)
        {
            Fail(name, "needs at least " + std::to_string(minimum) + " colours");
        }
        std::vector<Color> out;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            out.push_back(ColorAt(list[i], name + "[" + std::to_string(i) + "]"));
        }
        return out;
    }

    Vec3 Point(const json& v, const std::string& field, Range range) const
    {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        {
            Fail(field, "expected [x, y, z]");
        }
        // One range serves the three axes, and the index is added to the field, so a bad z of the
        // second tray place is reported as "tray.places[1][2]".
        for (std::size_t axis = 0; axis < 3; ++axis)
        {
            CheckRange(v[axis].get<double>(), field + "[" + std::to_string(axis) + "]", range);
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

private:
    std::string m_file;
};

// A cell's place in the board's list; far more cells than a phone's screen could show.
constexpr Range kCellIndex{0, 9999};

// Fills the cells, the guided cell and the tray. The guided cell is read first, as an index from 0
// up, so it can be compared with the list's size: guided cell 12 needs at least 13 cells.
void LoadBoard(const std::string& folder, GameData& data)
{
    Reader r("board.json");
    json doc = r.Load(folder + "/board.json");
    data.guidedCell = r.Integer(doc, "guidedCell", "", kCellIndex);
    const json& cells = r.Array(doc, "cells");
    // The first level's stack stands on the guided cell, and the guide leads next to it.
    if (cells.size() <= static_cast<std::size_t>(data.guidedCell))
    {
        const std::string guided = std::to_string(data.guidedCell);
        r.Fail("cells", "needs at least " + std::to_string(data.guidedCell + 1) + " cells (cell " + guided +
                            " is the first level's guided cell)");
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        // The trailing dot joins the path to the field's name: "cells[4]." and "x" give
        // "cells[4].x".
        std::string path = "cells[" + std::to_string(i) + "].";
        data.cells.push_back({r.Number(cells[i], "x", path, kWorldCoordinate),
                              r.Number(cells[i], "y", path, kWorldCoordinate),
                              r.Number(cells[i], "z", path, kWorldCoordinate)});
    }
    const json& tray = r.Field(doc, "tray", "");
    const json& places = r.Array(tray, "places", "tray.");
    if (places.size() != 3)
    {
        r.Fail("tray.places", "needs exactly 3 places");
    }
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        data.trayPlaces.push_back(r.Point(places[i], "tray.places[" + std::to_string(i) + "]", kWorldCoordinate));
    }
    data.traySlide = r.Number(tray, "slide", "tray.", kTraySlide);
}

// Needs data.cells filled already, since the limit on locks is half their number, rounded down: 19
// cells allow 9 locks. With no cells loaded the limit would be 0.
void LoadLocks(const std::string& folder, GameData& data)
{
    Reader r("locks.json");
    json doc = r.Load(folder + "/locks.json");
    const json& rows = r.Array(doc, "rows");
    // A level must keep room to play: its locks may take at most half the board.
    const int lockableCells = static_cast<int>(data.cells.size() / 2);
    // The cast is needed because braces do not allow an int variable to turn into a double by
    // itself.
    const Range lockCount{0, static_cast<double>(lockableCells)};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        std::string path = "rows[" + std::to_string(i) + "].";
        LockRow row{r.Integer(rows[i], "level", path, kLevelNumber), {}};
        const json& orders = r.Array(rows[i], "levels", path);
        int mostLocks = 0;
        for (std::size_t j = 0; j < orders.size(); ++j)
        {
            std::string orderPath = path + "levels[" + std::to_string(j) + "].";
            LockOrder order{r.Integer(orders[j], "num", orderPath, lockCount),
                            r.Integer(orders[j], "maxNum", orderPath, lockCount),
                            r.Integer(orders[j], "level", orderPath, kLockLevel)};
            // Neither num nor maxNum is required to be the larger, so the larger one counts as the
            // worst case. With a limit of 9, orders of 2 to 4 and 3 to 3 add up to 7; a third
            // order of 3 makes 10 and the row is refused, though each order alone is within range.
            mostLocks += std::max(order.num, order.maxNum);
            if (mostLocks > lockableCells)
            {
                r.Fail(path + "levels",
                       "locks more than half of the board's " + std::to_string(data.cells.size()) + " cells");
            }
            row.levels.push_back(order);
        }
        data.lockRows.push_back(row);
    }
}

// The house advertisement network: rates are shares, times real seconds.
constexpr Range kShare{0, 1};
constexpr Range kAdLatency{0, 60};
constexpr Range kAdDisplaySeconds{0, 120};
constexpr Range kAdPacingSeconds{0, 3600};
constexpr Range kLevelEndsPerInterstitial{1, 100};

// Works with the Reader of tuning.json, handed over by LoadTuning, so its messages name that file;
// the "ads." prefix tells where in it the field stands.
void LoadHouseAds(const Reader& r, const json& ads, ads::HouseAdSettings& settings)
{
    const std::string path = "ads.";
    settings.fillRate = r.Number(ads, "fillRate", path, kShare);
    settings.failureRate = r.Number(ads, "failureRate", path, kShare);
    settings.latencySeconds = r.Number(ads, "latencySeconds", path, kAdLatency);
    settings.interstitialSeconds = r.Number(ads, "interstitialSeconds", path, kAdDisplaySeconds);
    settings.rewardedSeconds = r.Number(ads, "rewardedSeconds", path, kAdDisplaySeconds);
    settings.appOpenSeconds = r.Number(ads, "appOpenSeconds", path, kAdDisplaySeconds);
    settings.pacing.interstitialMinSeconds = r.Number(ads, "interstitialMinSeconds", path, kAdPacingSeconds);
    settings.pacing.interstitialLevelEnds = r.Integer(ads, "interstitialLevelEnds", path, kLevelEndsPerInterstitial);
    settings.pacing.appOpenQuietSeconds = r.Number(ads, "appOpenQuietSeconds", path, kAdPacingSeconds);
    const json& creatives = r.Array(ads, "creatives", path);
    if (creatives.empty())
    {
        r.Fail(path + "creatives", "needs at least 1 creative");
    }
    // Drops whatever list the settings came with, so that the creatives are exactly those of the
    // file, in its order.
    settings.creatives.clear();
    for (std::size_t i = 0; i < creatives.size(); ++i)
    {
        // Tested by hand because the JSON library would throw an exception of its own type on a
        // wrong one, without the field's name.
        if (!creatives[i].is_string())
        {
            r.Fail(path + "creatives[" + std::to_string(i) + "]", "expected a string");
        }
        settings.creatives.push_back(creatives[i].get<std::string>());
    }
}

// A target per level and its growth; the colours a stack can bring, up to the ten tile templates (three at least,
// so that a stack of three runs finds three colours).
constexpr Range kTargetPerLevel{0, 100000};
// May be negative; LoadTargets refuses a row whose first target would fall below 1.
constexpr Range kTargetPlus{-100000, 100000};
constexpr Range kProgress{0, 1e9};
constexpr Range kColoursInPlay{3, 10};

// Returns the rows with fromLevel rising strictly from 1. Every level from 1 up therefore has a
// single last row that starts at or below it.
std::vector<Difficulty::TargetRow> LoadTargets(const Reader& r, const json& difficulty)
{
    const std::string name = "difficulty.targets";
    const json& rows = r.Array(difficulty, "targets", "difficulty.");
    if (rows.empty())
    {
        r.Fail(name, "needs at least 1 row");
    }
    std::vector<Difficulty::TargetRow> targets;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const std::string path = name + "[" + std::to_string(i) + "].";
        Difficulty::TargetRow row{r.Integer(rows[i], "fromLevel", path, kLevelNumber),
                                  r.Integer(rows[i], "perLevel", path, kTargetPerLevel),
                                  r.Integer(rows[i], "plus", path, kTargetPlus)};
        if (i == 0 && row.fromLevel != 1)
        {
            r.Fail(path + "fromLevel", "the first row must start at level 1");
        }
        // A row is stored only after its checks pass, so back() is the row before this one. An
        // equal fromLevel is refused too.
        if (i > 0 && row.fromLevel <= targets.back().fromLevel)
        {
            r.Fail(path + "fromLevel", "must be above the previous row's");
        }
        // Each row's targets grow from its first level, so a positive first target keeps them all positive.
        if (std::int64_t{row.perLevel} * row.fromLevel + row.plus < 1)
        {
            // For fromLevel 10 and perLevel 5, a plus of -50 gives 0 and ends here, while -49
            // gives 1 and passes. The product is taken in 64 bits because 100000 times 100000 does
            // not fit an int.
            r.Fail(path + "plus", "gives level " + std::to_string(row.fromLevel) + " a target below 1");
        }
        targets.push_back(row);
    }
    return targets;
}

// Replaces the targets but appends the two kinds of steps, in file order. Empty step lists are
// accepted; an empty list of targets is not.
void LoadDifficulty(const Reader& r, const json& difficulty, Difficulty& out)
{
    out.targets = LoadTargets(r, difficulty);
    const json& colours = r.Field(difficulty, "colours", "difficulty.");
    const std::string coloursPath = "difficulty.colours.";
    out.firstLevelColours = r.Integer(colours, "firstLevel", coloursPath, kColoursInPlay);
    out.baseColours = r.Integer(colours, "otherwise", coloursPath, kColoursInPlay);
    const json& steps = r.Array(colours, "steps", coloursPath);
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const std::string path = coloursPath + "steps[" + std::to_string(i) + "].";
        out.colourSteps.push_back({r.Number(steps[i], "progress", path, kProgress),
                                   r.Number(steps[i], "share", path, kShare),
                                   r.Integer(steps[i], "colours", path, kColoursInPlay)});
    }
    const json& runs = r.Array(difficulty, "threeRuns", "difficulty.");
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const std::string path = "difficulty.threeRuns[" + std::to_string(i) + "].";
        Difficulty::ThreeRunStep step{r.Number(runs[i], "fromShare", path, kShare),
                                      r.Number(runs[i], "belowShare", path, kShare),
                                      r.Number(runs[i], "chance", path, kShare)};
        // Equal shares are refused as well, so a stored step spans more than a single point.
        if (step.belowShare <= step.fromShare)
        {
            r.Fail(path + "belowShare", "must be above fromShare");
        }
        out.threeRunSteps.push_back(step);
    }
}

// Reads the remaining settings and passes the "difficulty" and "ads" objects, with the same
// Reader, to their own loaders.
void LoadTuning(const std::string& folder, GameData& data)
{
    Reader r("tuning.json");
    json doc = r.Load(folder + "/tuning.json");
    data.sliderIncreaseTime = r.Number(doc, "sliderIncreaseTime", "", kSliderIncreaseTime);
    data.countdownDuration = r.Number(doc, "countdownDuration", "", kCountdownDuration);
    data.tipDisplayDuration = r.Number(doc, "tipDisplayDuration", "", kTipDisplayDuration);
    data.bgColors = r.Colors(doc, "bgColors", 1);
    data.groundColor = r.ColorField(doc, "groundColor");
    data.selectedGroundColor = r.ColorField(doc, "selectedGroundColor");
    data.lockColor = r.ColorField(doc, "lockColor");
    // Ten is also the upper end of kColoursInPlay, so any number of colours the difficulty may ask
    // for has its tile. BuildGameScene makes a template for each entry, extra ones included.
    data.tileColors = r.Colors(doc, "tileColors", 10);
    const json& tips = r.Array(doc, "tips");
    if (tips.size() < 2)
    {
        r.Fail("tips", "needs at least 2 tips (the last one is for boards with locked cells)");
    }
    for (std::size_t i = 0; i < tips.size(); ++i)
    {
        if (!tips[i].is_string())
        {
            r.Fail("tips[" + std::to_string(i) + "]", "expected a string");
        }
        data.tips.push_back(tips[i].get<std::string>());
    }
    const json& texts = r.Field(doc, "texts", "");
    data.comboText = r.Text(texts, "comboImage", "texts.");
    data.oneEmptyTipText = r.Text(texts, "oneEmptyTip", "texts.");
    data.removeTipText = r.Text(texts, "removeTip", "texts.");
    data.noLockTipText = r.Text(texts, "noLockTip", "texts.");
    data.notEnoughGoldText = r.Text(texts, "notEnoughGold", "texts.");
    const json& shop = r.Array(doc, "shopItems");
    // The position is the item's identity: BuildGameScene pairs entries 0, 1 and 2 with the
    // remove, exchange and respawn icons and passes the same index to the purchase. Reordering the
    // file would put the wrong words beside an item.
    if (shop.size() != 3)
    {
        r.Fail("shopItems", "needs exactly 3 items (remove, exchange, respawn)");
    }
    for (std::size_t i = 0; i < shop.size(); ++i)
    {
        std::string path = "shopItems[" + std::to_string(i) + "].";
        data.shopItems.push_back({r.Text(shop[i], "name", path), r.Text(shop[i], "description", path)});
    }
    LoadDifficulty(r, r.Field(doc, "difficulty", ""), data.difficulty);
    LoadHouseAds(r, r.Field(doc, "ads", ""), data.houseAds);
}

} // namespace

// Fills a local value, so a DataError from any step leaves the caller without a half-filled one.
// Keep LoadBoard ahead of LoadLocks, which counts the cells.
GameData LoadGameData(const std::string& folder)
{
    GameData data;
    LoadBoard(folder, data);
    LoadLocks(folder, data);
    LoadTuning(folder, data);
    return data;
}

// Has no slash at its end, since the loaders add one before the file's name.
std::string DefaultDataFolder()
{
    return std::string(TESSERA_SCENE_DIR) + "/data";
}

} // namespace tessera
