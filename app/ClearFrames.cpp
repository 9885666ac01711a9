// tessera-clear-frames: the floors under the client's figures. Opens the same kind of window and context as the
// client and prints "first frame, cpu N ms" as soon as its first frame is finished (the caller times the line; N
// is the processor time of every thread since the start). With --frames 0 it exits there: a bare window that
// opens, clears once and closes. Otherwise it draws that many frames without vsync and prints their wall and
// processor times as one JSON object. Every frame clears every buffer the window has (colour, depth and stencil,
// so no driver keeps a buffer the slow way); with --picture it then shows one full-screen picture, sampled from an
// RGBA texture the size of the window: what presenting a finished frame costs.
#include "app/gfx/Gl.h"
#include "app/gfx/GlWindow.h"
#include "tools/CommandLine.h"
#include "tools/bench/CpuTime.h"
#include "tools/bench/Stats.h"

#include <GLFW/glfw3.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using tessera::gfx::GlProgram;
using tessera::gfx::GlTexture;

constexpr const char* kQuadVertex = R"(#version 300 es
out vec2 vUv;
void main()
{
    // One triangle that covers the screen, its corners from the vertex number.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// The picture the floor shows: a gradient, so no driver can treat it as one colour.
struct Picture
{
    GlProgram program;
    GlTexture texture;
    GLuint vertexArray = 0;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { glDeleteVertexArrays(1, &vertexArray); }

    bool Build(int width, int height, std::string& error)
    {
        program = GlProgram::Build("picture", kQuadVertex, kQuadFragment, error);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
        {
            const std::size_t pixel = i / 4;
            rgba[i] = static_cast<std::uint8_t>(pixel % static_cast<std::size_t>(width));
            rgba[i + 1] = static_cast<std::uint8_t>(pixel / static_cast<std::size_t>(width));
            rgba[i + 2] = 128;
            rgba[i + 3] = 255;
        }
        texture = GlTexture::FromPixels(width, height, rgba, tessera::gfx::TextureFormat::Rgba8, false);
        glGenVertexArrays(1, &vertexArray);
        return program.Valid() && texture.Valid();
    }

    void Draw() const
    {
        program.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture.Id());
        glUniform1i(program.Uniform("uPicture"), 0);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
};

void Frame(GLFWwindow* window, const Picture* picture)
{
    glClearColor(0.17f, 0.23f, 0.33f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (picture != nullptr)
    {
        picture->Draw();
    }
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

int Fail(const std::string& error)
{
    std::fprintf(stderr, "tessera-clear-frames: %s\n", error.c_str());
    return 1;
}

// Draws the frames and prints their figures; every GL object is gone before the window closes.
int MeasureFrames(GLFWwindow* window, const tessera::gfx::WindowOptions& options, int frames, bool showPicture)
{
    Picture picture;
    std::string error;
    if (showPicture && !picture.Build(options.width, options.height, error))
    {
        return Fail(error);
    }
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    for (int i = 0; i < frames; ++i)
    {
        const Clock::time_point start = Clock::now();
        const double cpuStart = tessera::bench::ProcessCpuMilliseconds();
        Frame(window, showPicture ? &picture : nullptr);
        cpuMs.push_back(tessera::bench::ProcessCpuMilliseconds() - cpuStart);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    nlohmann::json out{{"frames", frames},
                       {"medianMs", tessera::bench::Median(frameMs)},
                       {"p99Ms", tessera::bench::Percentile(frameMs, 99)},
                       {"cpuMedianMs", tessera::bench::Median(cpuMs)},
                       {"cpuP99Ms", tessera::bench::Percentile(cpuMs, 99)},
                       {"renderer", renderer != nullptr ? renderer : "unknown"}};
    std::cout << out.dump() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tessera::gfx::WindowOptions options;
    // The client's window has no samples of its own (it draws multisampled offscreen and copies the picture).
    options.samples = 0;
    int frames = 600;
    bool showPicture = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--picture")
        {
            showPicture = true;
            continue;
        }
        const std::string value = i + 1 < argc ? argv[++i] : "";
        if (option == "--frames")
        {
            std::optional<int> given = tessera::cli::WholeNumberFrom(value, 0);
            if (!given)
            {
                return BadValue(option, value);
            }
            frames = *given;
        }
        else if (option != "--size" || !ReadSize(value, options.width, options.height))
        {
            return BadValue(option, value);
        }
    }
    if (!glfwInit())
    {
        return Fail("no display");
    }
    std::string error;
    GLFWwindow* window = tessera::gfx::CreateEsWindow(options, error);
    if (window == nullptr)
    {
        return Fail(error);
    }
    glfwSwapInterval(0);
    Frame(window, nullptr);
    std::printf("first frame, cpu %.1f ms\n", tessera::bench::ProcessCpuMilliseconds());
    std::fflush(stdout);
    const int status = frames > 0 ? MeasureFrames(window, options, frames, showPicture) : 0;
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
