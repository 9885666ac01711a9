#pragma once

// What the scene's builder, the game's components and the client agree on and no designer tunes: the board's
// measures, the settings switch, the names of child nodes more than one of them looks up, and what each drawn
// object is. Designer-tuned values live in scene/data instead.

#include "engine/Render.h"
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessera
{

namespace board
{
// Cells are pointy-top hexagons 2.0 apart, centre to centre, so their circumradius is 2 / sqrt(3).
inline constexpr float kCellCircumradius = 1.1547f;
// A stack's tiles stand this far apart, and a stack on a cell stands this far above it.
inline constexpr float kTileSpacing = 0.25f;
// The layer of the stacks that stand on the board.
inline constexpr int kStackLayer = 15;
} // namespace board

// The knob of a settings switch, in reference units from the switch's centre.
namespace switchKnob
{
inline constexpr float kOnX = -44.0f;
inline constexpr float kOffX = -95.0f;
} // namespace switchKnob

// Child nodes the builder names and others look up by that name.
namespace childNames
{
inline constexpr const char* kCard = "Card";                 // the card of a modal panel
inline constexpr const char* kVideoBadge = "Video";          // the video badge on a button
inline constexpr const char* kSwitchKnob = "SwitchHandle";   // the knob of a settings switch
inline constexpr const char* kResetConfirm = "ResetConfirm"; // the question before progress is erased
inline constexpr const char* kTopBar = "TopBar";             // the interface's bar along the top edge
inline constexpr const char* kItemBar = "Items";             // the item buttons along the bottom edge
} // namespace childNames

// The icons the client draws for image controls.
namespace icons
{
inline constexpr IconId kLock{1};
inline constexpr IconId kVideo{2};
inline constexpr IconId kShare{3};
inline constexpr IconId kCoin{4};
inline constexpr IconId kGuideHand{5};
inline constexpr IconId kRemove{6};
inline constexpr IconId kExchange{7};
inline constexpr IconId kRespawn{8};
inline constexpr IconId kGear{9};
inline constexpr IconId kStar{10};
inline constexpr IconId kTrophy{11};
inline constexpr IconId kPlay{12};
inline constexpr IconId kClose{13};
// Where the client draws the tip of the guide hand's finger in its image: (0, 0) bottom-left, (1, 1) top-right.
inline constexpr Vec2 kGuideHandFingertip{0.49f, 0.945f};
} // namespace icons

// The sounds the game plays: every effect and the music. The sound bank holds one clip for each, made under the
// sound's name.
enum class SoundId : std::uint8_t
{
    Click,
    TilePlace,
    TileReturn,
    TileDestroy,
    Good,
    Excellent,
    Unbelievable,
    Win,
    Retry,
    NewTiles,
    Music,
};

namespace sounds
{
inline constexpr std::size_t kCount = static_cast<std::size_t>(SoundId::Music) + 1;
// Each sound's clip name, in the order of the ids.
inline constexpr std::array<const char*, kCount> kNames{"Click", "TilePlace", "TileReturn",   "TileDestroy",
                                                        "good",  "excellent", "unbelievable", "Win",
                                                        "Retry", "NewTiles",  "Music"};

constexpr const char* Name(SoundId id)
{
    return kNames[static_cast<std::size_t>(id)];
}
} // namespace sounds

// One clip for every sound, by its id.
using SoundClipsById = std::array<std::shared_ptr<const AudioClip>, sounds::kCount>;

// The meshes the client draws.
namespace meshes
{
inline constexpr MeshId kCell{1};
inline constexpr MeshId kTile{2};
inline constexpr MeshId kGround{3}; // the backdrop in the level's background colour
} // namespace meshes

// Marks the client draws on a mesh.
namespace marks
{
inline constexpr MarkId kLock{1}; // the padlock of a locked cell; its material's kProgress is the opening's fade
} // namespace marks

// Numbers the client reads from a material.
namespace materialFloats
{
inline constexpr MaterialFloat kSymbol{1};   // the symbol drawn on a tile, one per colour
inline constexpr MaterialFloat kProgress{2}; // how far a lock's opening has come, 0 to 1
} // namespace materialFloats

} // namespace tessera
