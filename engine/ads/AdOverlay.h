#pragma once

#include "engine/Component.h"
#include "engine/ads/AdNetwork.h"

namespace tessera
{
class Button;
class Node;
class Text;
} // namespace tessera

namespace tessera::ads
{

// The full-screen view of a shown advertisement: a panel with the creative, a countdown and a close control.
// The scene builds the nodes; the SDK drives them.
class AdOverlay final : public Component
{
public:
    Ref<Node> panel;
    Ref<Text> headline;
    Ref<Text> countdown;
    Ref<Button> closeButton;
    // A press on the advertisement itself.
    Ref<Button> body;

    void Open(const AdInfo& info, float seconds);
    void ShowRemaining(float seconds);
    void AllowClose();
    void Hide();
    bool IsOpen() const;
};

} // namespace tessera::ads
