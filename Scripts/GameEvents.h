#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace tessera
{

class Image;
class Node;
class Text;

// The moments of play that the game tells whoever wants to dress them up (the client's effects, the browser's
// vibration). The game raises them where they happen and never waits on a listener, so it plays the same with
// or without one.
class GameEvents
{
public:
    // A run of ten or more has burst off a stack on the board.
    struct Burst
    {
        Vec3 where;    // the middle of the run, in the world
        int tiles = 0; // how long the run was
        float multiplier = 1;
        int amount = 0; // the progress it is credited with
        Ref<Node> tile; // one of the run's tiles, which the effects take their colour from
    };
    // The combo banner has popped up for a burst credited with `multiplier`.
    struct ComboShown
    {
        Ref<Node> banner;
        float multiplier = 1;
    };
    struct GoldChanged
    {
        Ref<Text> counter; // the label that shows the gold
        int from = 0;
        int to = 0;
    };
    // The level's reward coin sets off towards the gold counter.
    struct RewardClaimed
    {
        Ref<Node> coin;
        Ref<Node> counter;
    };
    // A panel has been shown (or shown again while it was up).
    struct PanelOpened
    {
        Ref<Node> panel;
    };
    struct GuideShown
    {
        Ref<Image> hand;
    };
    // The player has taken hold of a tray stack.
    struct StackLifted
    {
        Ref<Node> stack;
    };

    Event<Burst> burst;
    Event<ComboShown> comboShown;
    Event<GoldChanged> goldChanged;
    Event<RewardClaimed> rewardClaimed;
    Event<PanelOpened> panelOpened;
    Event<> winShown; // the win card comes up
    Event<GuideShown> guideShown;
    Event<StackLifted> stackLifted;
    Event<> stackReleased;
};

} // namespace tessera
