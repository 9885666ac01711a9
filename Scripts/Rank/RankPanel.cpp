/*
 * Fills the leaderboard from a constant table and places the player in it. Start hooks up the
 * close button and calls SetRankListData, which turns the table into rows, sorts them, inserts the
 * player by tiles burst and hands the result to the scrolling list and to the player's own row
 * view. Avatar addresses are built on the way, from a service setting that is first checked to be
 * a bare web origin.
 */
#include "Scripts/Rank/RankPanel.h"

#include "Scripts/GameManager.h"
#include "Scripts/Rank/RankItem.h"
#include "Scripts/Rank/RecyclableRankList.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tessera
{

namespace
{

// Colours are hex digits without a leading #, as they become path segments of the avatar address.
struct SampleRow
{
    const char* background;
    const char* textColor;
    int score;
};

// The built-in leaderboard's rows; the board shows them by score.
constexpr std::array<SampleRow, 20> kSampleRows{{
    {"FF6B6B", "FFFFFF", 9850},  {"4ECDC4", "FFFFFF", 3200},  {"45B7D1", "FFFFFF", 7850}, {"96CEB4", "FFFFFF", 7850},
    {"FFEEAD", "000000", 15000}, {"D4A5A5", "FFFFFF", 4200},  {"6B4226", "FFFFFF", 0},    {"FF9999", "000000", 6523},
    {"77C3EC", "000000", 9200},  {"B0E0E6", "000000", 4300},  {"9FE2BF", "000000", 5600}, {"DE3163", "FFFFFF", 5600},
    {"6495ED", "FFFFFF", 8100},  {"CCCCFF", "000000", 2900},  {"FFBF00", "000000", 6800}, {"DFFF00", "000000", 6800},
    {"FF7F50", "FFFFFF", 950},   {"40E0D0", "000000", 12500}, {"DA70D6", "FFFFFF", 7300}, {"B0C4DE", "000000", 5700},
}};

bool IsUnreserved(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Reading bytes as unsigned keeps those from 0x80 up positive; a negative value would index
    // outside kHex. A space, 0x20, becomes "%20".
    for (const unsigned char c : text)
    {
        if (IsUnreserved(c))
        {
            encoded += static_cast<char>(c);
        }
        else
        {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

// Only `text` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Only a host with an optional port (or a bracketed IPv6 address): no credentials, path, query or fragment
// can ride along in the setting and change where, or what, the game fetches.
bool IsPlainAuthority(const std::string& authority)
{
    return !authority.empty() && std::all_of(authority.begin(), authority.end(),
                                             [](char c)
                                             {
                                                 const auto u = static_cast<unsigned char>(c);
                                                 return std::isalnum(u) != 0 || c == '.' || c == '-' || c == ':' ||
                                                        c == '[' || c == ']';
                                             });
}

// The service without trailing slashes, or empty when it is not an http or https origin.
std::string ServiceOrigin(std::string service)
{
    while (!service.empty() && service.back() == '/')
    {
        service.pop_back();
    }
    for (const std::string_view scheme : {"https://", "http://"})
    {
        if (StartsWithNoCase(service, scheme) && IsPlainAuthority(service.substr(scheme.size())))
        {
            return service;
        }
    }
    return {};
}

} // namespace

std::string SampleAvatarUrl(const std::string& service, const std::string& background, const std::string& textColor,
                            int number)
{
    const std::string origin = ServiceOrigin(service);
    if (origin.empty())
    {
        return {};
    }
    // The first table row gives "/50/FF6B6B/FFFFFF?text=1" after the origin.
    return origin + "/50/" + PercentEncode(background) + "/" + PercentEncode(textColor) +
           "?text=" + PercentEncode(std::to_string(number));
}

void RankPanel::Start()
{
    closeBtn->AddListener(Bound(*this, [](RankPanel& self) { self.GetNode().SetActive(false); }));
    SetRankListData();
}

void RankPanel::SetRankListData()
{
    std::vector<RankData> rows = SampleRows();
    // Highest score first; equal scores keep the table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const RankData& a, const RankData& b) { return a.score > b.score; });
    // Without a game manager the player scores 0 and lands last, at rank 21, since no row has
    // less.
    const int score = gameManager ? gameManager->TilesBurst() : 0;
    // The player ranks behind the rows that have as much: those players got there first.
    const auto place =
        std::find_if(rows.begin(), rows.end(), [score](const RankData& row) { return row.score < score; });
    // A score of 7850 passes both rows with 7850 and stops at 7300: index 7, rank 8. The index is
    // taken before the insert, which invalidates `place`.
    const auto index = static_cast<std::size_t>(place - rows.begin());
    rows.insert(place, RankData(kPlayerName, "", score));
    rankList->UpdateRankData(rows);
    selfRankItem->Initialize(rows[index], static_cast<int>(index) + 1);
}

std::vector<RankData> RankPanel::SampleRows() const
{
    std::vector<RankData> rows;
    rows.reserve(kSampleRows.size());
    for (std::size_t i = 0; i < kSampleRows.size(); ++i)
    {
        const SampleRow& row = kSampleRows[i];
        const int number = static_cast<int>(i) + 1;
        // The number is the position in the table, not the rank: Player_5 leads the sorted board
        // with 15000.
        rows.emplace_back("Player_" + std::to_string(number),
                          SampleAvatarUrl(avatarService, row.background, row.textColor, number), row.score);
    }
    return rows;
}

} // namespace tessera
