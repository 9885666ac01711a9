#pragma once

// The real client, opened in-process on a hidden window with a temporary data folder and a fixed step, and read
// back pixel by pixel. Without a display the tests that need one skip themselves, or fail under ./test.

#include "DisplayRequired.h"
#include "app/Client.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessera::app::testing
{

inline constexpr float kStep = 1.0f / 60.0f;

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

inline int ToByte(float channel)
{
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

inline Rgb ToRgb(Color colour)
{
    return {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b)};
}

inline int Distance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

inline std::ostream& operator<<(std::ostream& out, Rgb c)
{
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One rendered frame, addressed like the scene's screen: x right, y up from the bottom row.
class Picture
{
public:
    explicit Picture(FramePixels image) : m_image(std::move(image)) {}

    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    Rgb At(int x, int y) const
    {
        x = std::clamp(x, 0, m_image.width - 1);
        y = std::clamp(y, 0, m_image.height - 1);
        std::size_t i = (static_cast<std::size_t>(m_image.height - 1 - y) * static_cast<std::size_t>(m_image.width) +
                         static_cast<std::size_t>(x)) *
                        4;
        return {m_image.rgba[i], m_image.rgba[i + 1], m_image.rgba[i + 2]};
    }
    Rgb At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Pixels inside the rectangle (screen pixels, y up) that satisfy the test.
    template <typename Test> int Count(float x0, float y0, float x1, float y1, Test test) const
    {
        int count = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        {
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
            {
                count += test(At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

private:
    FramePixels m_image;
};

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("tessera-client-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline ClientOptions TestOptions(const std::filesystem::path& dataDir)
{
    ClientOptions options;
    options.dataDir = dataDir.string();
    options.seed = 1;
    options.fixedStep = kStep;
    options.sizeGiven = true; // the window shapes the tests draw in, whatever the screen
    options.visible = false;
    options.ads = false; // an advertisement at the start would cover what the tests look at
    return options;
}

// An X server resets when its last client disconnects and refuses connections while it does, so a window
// opened right after another one closed (the tests do that all the time) may have to wait a moment.
template <typename Attempt> bool RetryWhileTheDisplayResets(Attempt attempt)
{
    for (int i = 0; i < 40; ++i)
    {
        if (attempt())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class ClientTest : public ::testing::Test
{
protected:
    // Without a display there is no window to test; with one, a client that does not open is a failure.
    void SetUp() override
    {
        if (!RetryWhileTheDisplayResets([] { return glfwInit() == GLFW_TRUE; }))
        {
            NoWindow("no display for an OpenGL ES window");
            return;
        }
        glfwTerminate();
    }

    void Open(ClientOptions options, const Client::SoundOutputOpener& openSound = OpenAudioDevice)
    {
        ClientError error;
        RetryWhileTheDisplayResets(
            [&]
            {
                m_client = Client::Create(options, error, openSound);
                return m_client != nullptr || error.message.find("no display") == std::string::npos;
            });
        if (!m_client)
        {
            throw std::runtime_error("the client did not open: " + error.message);
        }
    }
    void Open() { Open(TestOptions(m_data.Path())); }
    // Runs `check` in a fresh game in a tall window, then in another in a wide one (where the tray stands beside
    // the board).
    template <typename Check> void InTallAndWideWindows(Check check)
    {
        for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}})
        {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            TempFolder data;
            ClientOptions options = TestOptions(data.Path());
            options.width = width;
            options.height = height;
            Open(options);
            check(width, height);
            m_client.reset();
        }
    }

    void RunSeconds(float seconds)
    {
        for (int i = static_cast<int>(std::lround(seconds / kStep)); i > 0; --i)
        {
            m_client->Advance(kStep);
        }
    }
    template <typename Condition> bool RunUntil(Condition condition, float maxSeconds)
    {
        for (int i = static_cast<int>(std::lround(maxSeconds / kStep)); i > 0 && !condition(); --i)
        {
            m_client->Advance(kStep);
        }
        return condition();
    }
    Picture Render()
    {
        FramePixels image;
        m_client->Render(&image);
        return Picture(std::move(image));
    }

    Scene& GetScene() { return m_client->GetScene(); }
    Vec2 ScreenOf(Vec3 world) { return GetScene().MainCamera()->WorldToScreen(world); }

    TempFolder m_data;
    std::unique_ptr<Client> m_client;
};

} // namespace tessera::app::testing
