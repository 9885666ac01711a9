#pragma once

#include "engine/Object.h"

#include <string>

namespace tessera
{
class Node;
class Scene;
} // namespace tessera

namespace tessera::app
{

// Tells the player that progress is not being saved (a full disk, a store that cannot be written, a browser's
// storage that is full): a small card at the top of the screen, above the game and below advertisements, with a
// close button. While writes wait, they are retried every few seconds of real time; the card goes once they
// are saved. Once closed it stays closed until saving has worked again and then fails anew.
class SavingNotice
{
public:
    static constexpr float kRetrySeconds = 3;
    static constexpr const char* kTitle = "Progress is not being saved";

    // `advice` is the second line: what the player can do about it on this platform.
    SavingNotice(Scene& scene, std::string advice);

    // Once per frame, after the scene's step, with the real time since the last call.
    void Update(float realSeconds);
    bool IsShown() const;

private:
    bool HasUnsavedWrites() const;
    void RetryUnsaved();
    // Built on first need, and again if the scene was ever rebuilt without it.
    Node& Root();
    void Dismiss();

    Scene& m_scene;
    std::string m_advice;
    Ref<Node> m_root;
    float m_sinceRetry = 0;
    bool m_dismissed = false;
};

} // namespace tessera::app
