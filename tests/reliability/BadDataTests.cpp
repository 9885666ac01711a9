// A designer's broken data file stops the simulator with exit status 2 and one line that names the file and the
// field, never with a crash or a half-built game.
#include "reliability/ChildProcess.h"
#include "scene/GameData.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tessera::testing
{
namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

// One way to break one data file, and what the simulator must then say. The test applies breakIt
// to a fresh copy of the file, so rows do not affect each other.
struct BrokenFile
{
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores and wants each name once.
    std::string name;
    // A file name inside the copied folder. The error line must start with it, followed by a
    // colon.
    std::string file;
    // Rewrites the file's text; the good copy is handed in.
    std::function<std::string(const std::string&)> breakIt;
    // Looked for as a substring, so a row may stop early: "must be between 0 and" leaves the upper
    // limit open.
    std::string expectedField; // what the one line must say besides the file's name
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in its
// messages instead of the struct's raw bytes.
void PrintTo(const BrokenFile& row, std::ostream* out)
{
    *out << row.name;
}

// Builds a breakIt that parses the good text, changes the document in place and writes it out
// again. The result is still well-formed JSON, so the refusal has to come from the checks on
// fields and not from the parser.
std::function<std::string(const std::string&)> Edit(std::function<void(json&)> change)
{
    // Captured by value, because the returned function is kept in the table long after this call
    // has ended.
    return [change](const std::string& text)
    {
        json doc = json::parse(text);
        change(doc);
        return doc.dump(2);
    };
}

// Builds a breakIt that ignores the good copy and gives a fixed text. It serves the rows that Edit
// cannot make: empty files, text that is not JSON, and a list where the top should be an object.
std::function<std::string(const std::string&)> Replace(std::string text)
{
    return [text](const std::string&) { return text; };
}

// Keeps the first cells and drops the rest: a count of 11 leaves cells 0 to 10. The count must not
// be above the number of cells, or the erase would start past the end of the list.
void KeepCells(json& board, std::size_t count)
{
    board["cells"].erase(board["cells"].begin() + static_cast<std::ptrdiff_t>(count), board["cells"].end());
}

// The indexes and keys in the edits rely on the designer's files having those entries. On a
// changeable document, operator[] adds a missing key, or fills a short list with nulls, instead of
// failing, so a row could end up testing something else after the data has changed shape. Check
// the rows that index into a list when its entries are removed or reordered.
const BrokenFile kBrokenFiles[] = {
    {"BoardCellWithoutX", "board.json", Edit([](json& d) { d["cells"][3].erase("x"); }), "field 'cells[3].x': missing"},
    {"BoardCellZIsText", "board.json", Edit([](json& d) { d["cells"][0]["z"] = "far"; }),
     "field 'cells[0].z': expected a number"},
    {"BoardWithThreeCells", "board.json", Edit([](json& d) { KeepCells(d, 3); }), "field 'cells': needs at least 12"},
    // Cell 11 is the board's guided cell, so a board that lacks it is a board with too few cells.
    {"BoardWithoutCell11", "board.json", Edit([](json& d) { KeepCells(d, 11); }), "field 'cells': needs at least 12"},
    {"BoardGuidedCellPastTheLastCell", "board.json", Edit([](json& d) { d["guidedCell"] = 24; }),
     "field 'cells': needs at least 25 cells (cell 24 is the first level's guided cell)"},
    {"BoardWithoutGuidedCell", "board.json", Edit([](json& d) { d.erase("guidedCell"); }),
     "field 'guidedCell': missing"},
    {"BoardGuidedCellIsAFraction", "board.json", Edit([](json& d) { d["guidedCell"] = 2.5; }),
     "field 'guidedCell': expected a whole number"},
    {"BoardGuidedCellNegative", "board.json", Edit([](json& d) { d["guidedCell"] = -1; }),
     "field 'guidedCell': must be between 0 and 9999"},
    {"BoardCellsIsAnObject", "board.json", Edit([](json& d) { d["cells"] = json::object(); }),
     "field 'cells': expected a list"},
    {"BoardWithTwoTrayPlaces", "board.json", Edit([](json& d) { d["tray"]["places"].erase(0); }),
     "field 'tray.places': needs exactly 3"},
    {"BoardEmpty", "board.json", Replace(""), "not valid JSON"},
    {"BoardNotJson", "board.json", Replace("{ cells: [ {x: 1} ]"), "not valid JSON"},
    {"BoardTopIsAList", "board.json", Replace("[1, 2, 3]"), "expected an object"},
    {"LocksOrderWithoutMaxNum", "locks.json", Edit([](json& d) { d["rows"][0]["levels"][0].erase("maxNum"); }),
     "field 'rows[0].levels[0].maxNum': missing"},
    {"LocksLevelIsAFraction", "locks.json", Edit([](json& d) { d["rows"][1]["level"] = 2.5; }),
     "field 'rows[1].level': expected a whole number"},
    {"LocksWithoutRows", "locks.json", Edit([](json& d) { d.erase("rows"); }), "field 'rows': missing"},
    {"LocksEmpty", "locks.json", Replace(""), "not valid JSON"},
    {"LocksNotJson", "locks.json", Replace("rows = 3"), "not valid JSON"},
    {"TuningWithoutCountdown", "tuning.json", Edit([](json& d) { d.erase("countdownDuration"); }),
     "field 'countdownDuration': missing"},
    {"TuningCountdownIsText", "tuning.json", Edit([](json& d) { d["countdownDuration"] = "ten"; }),
     "field 'countdownDuration': expected a number"},
    {"TuningTileColourIsANumber", "tuning.json", Edit([](json& d) { d["tileColors"][3] = 5; }),
     "field 'tileColors[3]': expected a colour"},
    {"TuningWithNineTileColours", "tuning.json", Edit([](json& d) { d["tileColors"].erase(0); }),
     "field 'tileColors': needs at least 10"},
    {"TuningWithoutRemoveTipText", "tuning.json", Edit([](json& d) { d["texts"].erase("removeTip"); }),
     "field 'texts.removeTip': missing"},
    {"TuningWithTwoShopItems", "tuning.json", Edit([](json& d) { d["shopItems"].erase(2); }),
     "field 'shopItems': needs exactly 3 items"},
    {"TuningShopItemWithoutName", "tuning.json", Edit([](json& d) { d["shopItems"][1].erase("name"); }),
     "field 'shopItems[1].name': missing"},
    {"TuningWithoutAds", "tuning.json", Edit([](json& d) { d.erase("ads"); }), "field 'ads': missing"},
    {"TuningAdFillRateAboveOne", "tuning.json", Edit([](json& d) { d["ads"]["fillRate"] = 1.5; }),
     "field 'ads.fillRate': must be between 0 and 1"},
    {"TuningAdsEveryZeroLevelEnds", "tuning.json", Edit([](json& d) { d["ads"]["interstitialLevelEnds"] = 0; }),
     "field 'ads.interstitialLevelEnds': must be between 1 and 100"},
    {"TuningEmpty", "tuning.json", Replace(""), "not valid JSON"},
    // Values that load as numbers but break the game: each field has its range.
    {"BoardCellFarBelow", "board.json", Edit([](json& d) { d["cells"][5]["z"] = -1e30; }),
     "field 'cells[5].z': must be between -50 and 50"},
    {"BoardTrayPlaceFarAway", "board.json", Edit([](json& d) { d["tray"]["places"][1][0] = 1e30; }),
     "field 'tray.places[1][0]': must be between -50 and 50"},
    {"BoardTraySlideNegative", "board.json", Edit([](json& d) { d["tray"]["slide"] = -3; }),
     "field 'tray.slide': must be between 0 and 50"},
    {"TuningSliderNeverFills", "tuning.json", Edit([](json& d) { d["sliderIncreaseTime"] = 1e39; }),
     "field 'sliderIncreaseTime': must be between 0.01 and 10"},
    {"TuningCountdownZero", "tuning.json", Edit([](json& d) { d["countdownDuration"] = 0; }),
     "field 'countdownDuration': must be between 0.5 and 600"},
    {"TuningTipsForever", "tuning.json", Edit([](json& d) { d["tipDisplayDuration"] = 1e9; }),
     "field 'tipDisplayDuration': must be between 0.1 and 60"},
    {"LocksABillionCells", "locks.json", Edit([](json& d) { d["rows"][0]["levels"][0]["num"] = 1000000000; }),
     "field 'rows[0].levels[0].num': must be between 0 and"},
    {"LocksMaxNumOverflows", "locks.json", Edit([](json& d) { d["rows"][1]["levels"][0]["maxNum"] = 2147483647; }),
     "field 'rows[1].levels[0].maxNum': must be between 0 and"},
    {"LocksNegativeCount", "locks.json", Edit([](json& d) { d["rows"][1]["levels"][0]["num"] = -1; }),
     "field 'rows[1].levels[0].num': must be between 0 and"},
    {"LocksMostOfTheBoard", "locks.json",
     Edit(
         [](json& d) {
             // Two entries of 8 make 16 together. The expected message names the whole list, not
             // the num of either entry.
             d["rows"][0]["levels"] = json::parse(R"([{"num":8,"maxNum":8,"level":1},{"num":8,"maxNum":8,"level":1}])");
         }),
     "field 'rows[0].levels': locks more than half"},
    {"LocksLevelZero", "locks.json", Edit([](json& d) { d["rows"][0]["level"] = 0; }),
     "field 'rows[0].level': must be between 1 and 100000"},
    {"TuningNotJson", "tuning.json", Replace("\x89PNG\r\n"), "not valid JSON"},
    // The difficulty: every level needs a target of at least 1, and a stack at most the ten tile colours.
    {"TuningWithoutDifficulty", "tuning.json", Edit([](json& d) { d.erase("difficulty"); }),
     "field 'difficulty': missing"},
    {"DifficultyWithoutTargets", "tuning.json", Edit([](json& d) { d["difficulty"]["targets"] = json::array(); }),
     "field 'difficulty.targets': needs at least 1 row"},
    {"DifficultyFromLevelTwo", "tuning.json", Edit([](json& d) { d["difficulty"]["targets"][0]["fromLevel"] = 2; }),
     "field 'difficulty.targets[0].fromLevel': the first row must start at level 1"},
    {"DifficultyRowsOutOfOrder", "tuning.json", Edit([](json& d) { d["difficulty"]["targets"][2]["fromLevel"] = 5; }),
     "field 'difficulty.targets[2].fromLevel': must be above the previous row's"},
    {"DifficultyTargetZero", "tuning.json", Edit([](json& d) { d["difficulty"]["targets"][1]["plus"] = -50; }),
     "field 'difficulty.targets[1].plus': gives level 5 a target below 1"},
    {"DifficultyElevenColours", "tuning.json",
     Edit([](json& d) { d["difficulty"]["colours"]["steps"][0]["colours"] = 11; }),
     "field 'difficulty.colours.steps[0].colours': must be between 3 and 10"},
    {"DifficultyTwoColoursOnLevelOne", "tuning.json",
     Edit([](json& d) { d["difficulty"]["colours"]["firstLevel"] = 2; }),
     "field 'difficulty.colours.firstLevel': must be between 3 and 10"},
    {"DifficultyChanceAboveOne", "tuning.json", Edit([](json& d) { d["difficulty"]["threeRuns"][0]["chance"] = 1.5; }),
     "field 'difficulty.threeRuns[0].chance': must be between 0 and 1"},
    {"DifficultyEmptyShareBand", "tuning.json",
     Edit([](json& d) { d["difficulty"]["threeRuns"][1]["belowShare"] = 0.7; }),
     "field 'difficulty.threeRuns[1].belowShare': must be above fromShare"},
};

// Reads in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, on which the parse in Edit throws, and the test fails there.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because the broken text may be shorter than the good one, and the old tail
// must not remain. The temporary stream is closed at the end of the statement, so the text is on
// file before the simulator starts.
void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the designer's data files that the test may break.
class DataCopy
{
public:
    // Each object copies the files into a folder of its own, so a test can break or remove them
    // without touching the designer's originals. A failed copy throws and so fails the test.
    DataCopy()
    {
        for (const char* file : {"board.json", "locks.json", "tuning.json"})
        {
            fs::copy_file(fs::path(DefaultDataFolder()) / file, Folder() / file);
        }
    }
    fs::path Folder() const { return m_folder.Path(); }
    // Runs the simulator on the copy with no placements: it loads the data, builds the game and ends.
    RunResult Simulate() const
    {
        // The script lies beside the data under a name of its own, so breaking one of the three
        // data files leaves it whole.
        const fs::path script = m_folder.Path() / "no-placements.json";
        WriteText(script, R"({"placements": []})");
        return Run(SimulatorPath(), {"--data", Folder().string(), "--script", script.string()});
    }

private:
    // Owns the folder: the copy and the script are deleted with this object, so it has to outlive
    // the simulator's run.
    TempFolder m_folder;
};

// The baseline for the other tests: unbroken data ends with status 0, so a status of 2 elsewhere
// comes from the damage and not from the copying or the command line.
TEST(BadDataFiles, TheGoodCopyRuns)
{
    DataCopy data;
    RunResult result = data.Simulate();
    // The exit status has a meaning only for a process that ended by itself, so this check comes
    // first and stops the test after a crash.
    ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
}

// Adds nothing of its own; it ties the row type to the parameterised test and gives the suite its
// name.
class BadDataFile : public ::testing::TestWithParam<BrokenFile>
{
};

TEST_P(BadDataFile, ExitsWithStatus2AndOneLineNamingFileAndField)
{
    const BrokenFile& row = GetParam();
    DataCopy data;
    const fs::path file = data.Folder() / row.file;
    // The good text is read in full before WriteText opens the same file and truncates it.
    WriteText(file, row.breakIt(ReadText(file)));

    RunResult result = data.Simulate();
    ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
    EXPECT_EQ(WEXITSTATUS(result.status), 2);
    // A refusal writes nothing to standard output; the one line goes to standard error.
    EXPECT_TRUE(result.output.empty());
    // An assertion that stops the test, since front() on an empty list below would be undefined.
    ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
    const std::string& line = result.errors.front();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "board.json: ..." gives 0, and a name further along the line gives npos.
    EXPECT_EQ(line.rfind(row.file + ":", 0), 0u) << line;
    EXPECT_NE(line.find(row.expectedField), std::string::npos) << line;
}

// A file that is no regular file is refused before it is read: a device would never end, a pipe never answer.
TEST(BadDataFiles, ADeviceOrAPipeInPlaceOfAFileIsRefused)
{
    for (const char* kind : {"device", "pipe"})
    {
        SCOPED_TRACE(kind);
        // A new copy for each kind, so the pipe's turn starts with a regular tuning.json again.
        DataCopy data;
        const fs::path file = data.Folder() / "tuning.json";
        // The old file has to go first: creating a link or a pipe fails when the path already
        // exists.
        fs::remove(file);
        if (std::string(kind) == "device")
        {
            // A link to the device needs no special rights, while creating a device node would.
            fs::create_symlink("/dev/zero", file);
        }
        else
        {
            // Nothing ever opens the pipe for writing, so a plain open for reading would block.
            // Run has no time limit, and the test would hang with it.
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        RunResult result = data.Simulate();
        ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
        EXPECT_EQ(WEXITSTATUS(result.status), 2);
        ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
        // Compared as a whole line, because the fault lies in the file itself and there is no
        // field to name.
        EXPECT_EQ(result.errors.front(), "tuning.json: not a regular file");
    }
}

// A missing file must be told apart from a device or a pipe: the line has the same form but gives
// another reason.
TEST(BadDataFiles, AMissingFileIsNamed)
{
    DataCopy data;
    fs::remove(data.Folder() / "locks.json");
    RunResult result = data.Simulate();
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 2);
    ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
    EXPECT_EQ(result.errors.front(), "locks.json: file cannot be read");
}

// Makes one test for each row, named after it, so a single broken file can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Table, BadDataFile, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessera::testing
