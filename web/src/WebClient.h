#pragma once

// The game in a browser page: the client core on emscripten's GLFW and WebGL 2, the saved game in
// localStorage, sound through the page's OpenAL, downloads through fetch.
// The page calls Frame once per animation frame.

#include "app/ClientCore.h"
#include "app/gfx/RenderTarget.h"
#include "engine/Analytics.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "scene/SoundBank.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace tessera
{
class LateAudioDevice;
}

namespace tessera::web
{

// Keeps the game's events for the page's state hook; the browser has no events file.
class PageEventSink final : public EventSink
{
public:
    void TrackEvent(const std::string& name) override { m_events.push_back(name); }
    const std::vector<std::string>& Events() const { return m_events; }

private:
    std::vector<std::string> m_events;
};

class WebClient
{
public:
    // Opens the canvas's context. Returns null and fills `error` when the browser cannot give one.
    static std::unique_ptr<WebClient> Create(std::string& error);
    // Loads the designer's data and the fonts from the page's files and builds the game: the page's first
    // animation frame calls it, once main() has opened the context. Returns false and fills `error` when any of it
    // fails.
    bool Build(std::string& error);
    bool Built() const { return m_core != nullptr; }
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // One animation frame: presents the last picture finished, follows the canvas's size, steps the scene by the
    // real time since the last frame (clamped, as on the desktop) and has the picture drawn. The first frame once
    // the clips are synthesised and the player has touched the page opens its sound output instead, as that
    // takes longer than a frame.
    void Frame(double nowMilliseconds);

    Scene& GetScene() { return m_core->GetScene(); }
    GameHost& Host() { return m_core->Host(); }
    const std::vector<std::string>& Events() const { return m_events->Events(); }
    int Frames() const { return m_frames; }
    bool FirstFrameShown() const { return m_firstFrameShown; }
    const app::SavingNotice& Notice() const { return m_core->Notice(); }

private:
    WebClient() = default;

    bool OpenWindow(std::string& error);
    void FollowCanvasSize();
    // True when this frame went to starting the sound.
    bool StartSoundAfterFirstFrame();
    void SynthesiseInWorker();
    static void TakeSynthesisedSound(char* parcel, int size, void* client);
    // The pipeline of pictures: each frame presents the picture the GPU has finished, if any, and the game's
    // picture of the frame is drawn after the page has handed the frame over. Software WebGL takes long to draw a
    // picture (and longer to make a program ready on its first use): the page is never held waiting for it.
    bool PictureFinished() const;
    // The target follows the canvas's size.
    void FitTarget();
    void PresentFinishedPicture();
    static void DrawPictureAfterFrame(void* client);
    void DrawPicture();

    GLFWwindow* m_window = nullptr;
    std::unique_ptr<app::ClientCore> m_core;
    PageEventSink* m_events = nullptr;
    Subscription m_burstFelt;
    LateAudioDevice* m_audio = nullptr;
    // The sound's start: the clips are synthesised by a worker after the first frame, and the output opens once
    // the player has touched the page.
    enum class SoundStart
    {
        Synthesise,
        Synthesising,
        Output,
        Done
    };
    SoundStart m_soundStart = SoundStart::Synthesise;
    PostponedSoundClips m_sounds; // the clips the scene holds, filled once synthesised
    worker_handle m_soundWorker = 0;
    gfx::RenderTarget m_target;
    // Signalled when the GPU has finished the picture drawn last; null once it is presented.
    GLsync m_pictureDone = nullptr;
    bool m_drawOwed = false;
    bool m_drawScheduled = false;
    bool m_firstFrameShown = false;
    double m_lastFrameMilliseconds = 0;
    int m_frames = 0;
};

} // namespace tessera::web
