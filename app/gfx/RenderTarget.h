#pragma once

// An offscreen picture with its own (optionally multisampled) colour and depth buffers. Window multisampling
// is not available everywhere (software drivers ignore the hint, headless screenshots have no window buffer
// worth reading), so drawing into a multisampled target and resolving it is the dependable way to smooth hex
// silhouettes.

#include <GLES3/gl3.h>
#include <string>

namespace tessera::gfx
{

class RenderTarget
{
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // samples <= 1 gives a plain target; more are clamped to what the driver offers. Returns an empty target
    // and fills `error` if the driver cannot build it.
    static RenderTarget Create(int width, int height, int samples, std::string& error);
    // Keeps the target at the window's size: built again only when that changed (or the last build failed).
    // Returns false and fills `error` if the driver cannot build it.
    bool Fit(int width, int height, int samples, std::string& error);

    bool Valid() const { return m_resolveFramebuffer != 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Samples() const { return m_samples; }

    // Directs drawing (and clears) into the target and sets the viewport to cover it.
    void Bind() const;
    // At the end of a frame: averages the samples into the plain picture and leaves that bound, so ReadPixels
    // sees it. The samples themselves are discarded.
    void Resolve() const;
    // Copies the resolved picture to the window, stretched to its framebuffer size. The window must not be
    // multisampled itself (create it with samples = 0): ES 3.0 cannot blit into a multisampled buffer.
    void Present(int framebufferWidth, int framebufferHeight) const;
    // Averages the samples straight into the window, which must be of the target's size and colour format: one
    // copy of the picture fewer than Resolve and Present. The samples are kept.
    void ResolveInto(int framebufferWidth, int framebufferHeight) const;

private:
    void Release();
    // Copies the picture in `framebuffer` to the window, stretched to its framebuffer size.
    void BlitToWindow(GLuint framebuffer, int framebufferWidth, int framebufferHeight, GLenum filter) const;

    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    GLuint m_multisampleFramebuffer = 0;
    GLuint m_multisampleColour = 0;
    GLuint m_depth = 0;
    GLuint m_resolveFramebuffer = 0;
    GLuint m_resolveColour = 0;
};

} // namespace tessera::gfx
