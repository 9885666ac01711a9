#pragma once

#include "engine/Scene.h"

#include <functional>

namespace tessera
{

// Runs a scene on a fixed step as fast as the CPU allows: the same scene the window shows, without one.
class HeadlessDriver
{
public:
    explicit HeadlessDriver(Scene& scene, float step = 1.0f / 60.0f) : m_scene(scene), m_step(step) {}

    float StepSeconds() const { return m_step; }
    void StepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_scene.Step(m_step);
        }
    }
    // Runs whole frames until at least the given real time has passed.
    void RunSeconds(float seconds) { StepFrames(FramesFor(seconds)); }
    // Steps until the condition holds; false if it did not within the limit.
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds)
    {
        for (int i = FramesFor(maxSeconds); i > 0; --i)
        {
            if (condition())
            {
                return true;
            }
            m_scene.Step(m_step);
        }
        return condition();
    }
    int FramesFor(float seconds) const { return static_cast<int>(seconds / m_step + 0.5f); }

private:
    Scene& m_scene;
    float m_step;
};

} // namespace tessera
