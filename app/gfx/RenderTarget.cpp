/*
 * Builds and owns the GL objects of an offscreen picture and copies it to the window. Create makes
 * a framebuffer around a texture and, above one sample, a second one of multisampled
 * renderbuffers; Bind directs drawing to the second if it exists, otherwise to the first. A frame
 * is then finished either by Resolve and Present, through the texture, or by ResolveInto, straight
 * to the window. Everything here, the destructor included, needs the GL context current.
 */
#include "app/gfx/RenderTarget.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tessera::gfx
{

namespace
{

GLuint NewRenderbuffer(GLenum format, int width, int height, int samples)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // One sample takes the plain storage, because the multisample call may round the count up and
    // the buffer would then no longer match the texture it shares a framebuffer with.
    if (samples > 1)
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    }
    else
    {
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
    return renderbuffer;
}

bool Complete(const char* which, std::string& error)
{
    // Checks whichever framebuffer is bound, so it has to run before another one is bound.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        return true;
    }
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", status);
    error = std::string("render target: ") + which + " framebuffer incomplete (status " + code + ")";
    return false;
}

} // namespace

RenderTarget::~RenderTarget()
{
    Release();
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
{
    *this = std::move(other);
}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept
{
    // Swapping hands the old GL objects to the other target, whose destructor frees them. After
    // `*this = Create(...)` in Fit that is the temporary, so both sets exist for a moment while
    // the new one is built.
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_samples, other.m_samples);
    std::swap(m_multisampleFramebuffer, other.m_multisampleFramebuffer);
    std::swap(m_multisampleColour, other.m_multisampleColour);
    std::swap(m_depth, other.m_depth);
    std::swap(m_resolveFramebuffer, other.m_resolveFramebuffer);
    std::swap(m_resolveColour, other.m_resolveColour);
    return *this;
}

void RenderTarget::Release()
{
    // GL ignores the name 0, so empty and moved-from targets need no test here.
    glDeleteFramebuffers(1, &m_multisampleFramebuffer);
    glDeleteFramebuffers(1, &m_resolveFramebuffer);
    glDeleteRenderbuffers(1, &m_multisampleColour);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteTextures(1, &m_resolveColour);
    m_multisampleFramebuffer = m_resolveFramebuffer = m_multisampleColour = m_depth = m_resolveColour = 0;
}

RenderTarget RenderTarget::Create(int width, int height, int samples, std::string& error)
{
    if (width <= 0 || height <= 0)
    {
        error = "render target: size must be positive";
        return {};
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    RenderTarget target;
    target.m_width = width;
    target.m_height = height;
    // With a maximum of 4, a wish for 8 gives 4 and a wish for 0 gives 1. The inner max keeps the
    // upper bound from falling below 1, which std::clamp does not allow.
    target.m_samples = std::clamp(samples, 1, std::max(maxSamples, 1));

    // The resolved picture is a texture so it can also be sampled (e.g. a blurred backdrop behind a panel).
    glGenTextures(1, &target.m_resolveColour);
    glBindTexture(GL_TEXTURE_2D, target.m_resolveColour);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    target.m_depth = NewRenderbuffer(GL_DEPTH24_STENCIL8, width, height, target.m_samples);

    glGenFramebuffers(1, &target.m_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.m_resolveFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.m_resolveColour, 0);
    // A single-sample target is drawn into directly and needs the depth buffer here. With more
    // samples this framebuffer only receives the resolved colour, and the depth buffer goes to the
    // multisampled one, whose sample count it has.
    if (target.m_samples == 1)
    {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.m_depth);
    }
    bool ok = Complete("resolve", error);
    if (ok && target.m_samples > 1)
    {
        target.m_multisampleColour = NewRenderbuffer(GL_RGBA8, width, height, target.m_samples);
        glGenFramebuffers(1, &target.m_multisampleFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.m_multisampleFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.m_multisampleColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.m_depth);
        ok = Complete("multisample", error);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok)
    {
        // The destructor of `target` frees whatever was already built.
        return {};
    }
    return target;
}

bool RenderTarget::Fit(int width, int height, int samples, std::string& error)
{
    // The sample count takes effect only when a build happens. A failed build leaves the target
    // empty, so the next call tries again.
    if (!Valid() || m_width != width || m_height != height)
    {
        *this = Create(width, height, samples, error);
    }
    return Valid();
}

void RenderTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_multisampleFramebuffer : m_resolveFramebuffer);
    glViewport(0, 0, m_width, m_height);
}

void RenderTarget::Resolve() const
{
    if (m_samples > 1)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_multisampleFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
        // ES 3.0 resolves samples only between equal rectangles and matching colour formats, hence
        // the RGBA8 on both sides.
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The samples are not needed any more; telling the driver saves tiled GPUs a write-back.
        const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
        // Discarding must follow the blit that reads the samples. Drawing after a later Bind
        // cannot count on the previous contents.
        glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
}

void RenderTarget::Present(int framebufferWidth, int framebufferHeight) const
{
    // At equal size nearest copies pixel for pixel; linear smooths a stretched picture. With
    // several samples the picture is current only after Resolve.
    bool sameSize = framebufferWidth == m_width && framebufferHeight == m_height;
    BlitToWindow(m_resolveFramebuffer, framebufferWidth, framebufferHeight, sameSize ? GL_NEAREST : GL_LINEAR);
}

void RenderTarget::ResolveInto(int framebufferWidth, int framebufferHeight) const
{
    BlitToWindow(m_samples > 1 ? m_multisampleFramebuffer : m_resolveFramebuffer, framebufferWidth, framebufferHeight,
                 GL_NEAREST);
}

void RenderTarget::BlitToWindow(GLuint framebuffer, int framebufferWidth, int framebufferHeight, GLenum filter) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // An enabled scissor test limits a blit too. Afterwards the window stays bound with its full
    // viewport, ready for further drawing.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, framebufferWidth, framebufferHeight, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
}

} // namespace tessera::gfx
