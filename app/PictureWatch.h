#pragma once

// Whether the picture on screen can have changed since it was last drawn. A board at rest is not drawn again:
// a phone's battery would pay sixty times a second for the same picture. After every step the watch sums up
// everything the board and the interface draw from (where each mesh and interface element is, its colours,
// texts, pictures, materials and pressed look, the camera, the screen's size) and what the game feel still
// animates; a frame is drawn only when that differs from the last drawn one.

#include <cstdint>

namespace tessera
{
class Material;
class Scene;
} // namespace tessera

namespace tessera::app
{

class GameFeel;

class PictureWatch
{
public:
    // After the step: true when the frame must be drawn. `highlight` is the material the board lights up.
    bool Changed(Scene& scene, const GameFeel& feel, const Material* highlight);
    // The frame was drawn: the picture on screen is the one last summed up.
    void Drawn() { m_drawn = m_current; }

private:
    std::uint64_t m_current = 0;
    std::uint64_t m_drawn = 0; // 0: nothing drawn yet
};

} // namespace tessera::app
