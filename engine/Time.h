#pragma once

namespace tessera
{

// The frame's clock. deltaTime is the step times the time scale; a time scale of 0 freezes scaled time.
struct Time
{
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    long frameCount = 0;
    int targetFrameRate = -1;
};

} // namespace tessera
