// tessera-clear-frames: the floor under the client's figures. Opens the same kind of window and context as the
// client, prints "first frame" as soon as its first cleared frame is finished (the caller times the line), then
// clears and presents frames without vsync and prints their times as one JSON object.
#include "app/gfx/GlWindow.h"
#include "tools/CommandLine.h"
#include "tools/bench/Stats.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

void ClearFrame(GLFWwindow* window)
{
    glClearColor(0.17f, 0.23f, 0.33f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwPollEvents();
    // A frame counts once the GPU has finished it, as in the client's benchmark.
    glFinish();
}

// WIDTHxHEIGHT, both 1 or more.
bool ReadSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
    {
        return false;
    }
    std::optional<int> w = tessera::cli::WholeNumberFrom(std::string_view(text).substr(0, x), 1);
    std::optional<int> h = tessera::cli::WholeNumberFrom(std::string_view(text).substr(x + 1), 1);
    if (!w || !h)
    {
        return false;
    }
    width = *w;
    height = *h;
    return true;
}

int BadValue(const std::string& option, const std::string& value)
{
    std::fprintf(stderr, "tessera-clear-frames: %s cannot use '%s'\n", option.c_str(), value.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    tessera::gfx::WindowOptions options;
    // The client's window has no samples of its own (it draws multisampled offscreen and copies the picture).
    options.samples = 0;
    int frames = 600;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--frames")
        {
            std::optional<int> given = tessera::cli::WholeNumberFrom(value, 1);
            if (!given)
            {
                return BadValue(option, value);
            }
            frames = *given;
        }
        else if (option == "--size" && !ReadSize(value, options.width, options.height))
        {
            return BadValue(option, value);
        }
    }
    if (!glfwInit())
    {
        std::fprintf(stderr, "tessera-clear-frames: no display\n");
        return 1;
    }
    std::string error;
    GLFWwindow* window = tessera::gfx::CreateEsWindow(options, error);
    if (window == nullptr)
    {
        std::fprintf(stderr, "tessera-clear-frames: %s\n", error.c_str());
        return 1;
    }
    glfwSwapInterval(0);
    ClearFrame(window);
    std::printf("first frame\n");
    std::fflush(stdout);
    std::vector<double> frameMs;
    for (int i = 0; i < frames; ++i)
    {
        const Clock::time_point start = Clock::now();
        ClearFrame(window);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    nlohmann::json out{{"frames", frames},
                       {"medianMs", tessera::bench::Median(frameMs)},
                       {"p99Ms", tessera::bench::Percentile(frameMs, 99)},
                       {"renderer", renderer != nullptr ? renderer : "unknown"}};
    std::cout << out.dump() << '\n';
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
