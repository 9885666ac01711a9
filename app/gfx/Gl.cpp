/*
 * Wraps OpenGL ES objects in move-only owners that hold an id, with 0 meaning nothing to delete.
 * Program building compiles both stages, links them and hands back either a usable program or an
 * empty one plus an error text, and the lazy wrapper runs that once on first request. Buffers
 * remember their capacity so that uploads can reuse storage, and textures remember size, format
 * and mipmaps so that later partial updates can be checked and laid out. The calls change the
 * bindings of the current GL context, which must exist before any of them runs.
 */
#include "app/gfx/Gl.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tessera::gfx
{

namespace
{

// The length GL reports counts the terminating null, and it is 0 when there is no log. Asking for
// at least one byte keeps the buffer a valid C string either way, and the final resize drops the
// null and whatever follows it.
std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Drivers report "0:LINE:" positions; quoting the line saves a trip to the source when a shader breaks.
std::string QuoteFirstErrorLine(std::string_view source, const std::string& log)
{
    int line = 0;
    // Skips the first number and keeps the second, so "0:12: ..." gives 12. A log that does not
    // open this way yields no quote.
    if (std::sscanf(log.c_str(), "%*d:%d", &line) != 1 || line <= 0)
    {
        return {};
    }
    std::size_t begin = 0;
    for (int i = 1; i < line && begin != std::string_view::npos; ++i)
    {
        begin = source.find('\n', begin);
        begin = begin == std::string_view::npos ? begin : begin + 1;
    }
    if (begin == std::string_view::npos)
    {
        return {};
    }
    // On the last line `end` is npos; the oversized count is then clamped by substr to the end of
    // the source.
    std::size_t end = source.find('\n', begin);
    return "\n  line " + std::to_string(line) + ": " + std::string(source.substr(begin, end - begin));
}

// Returns a shader the caller must delete, or 0 with `error` filled, in which case the shader is
// already deleted.
GLuint CompileStage(GLenum stage, std::string_view source, std::string_view programName, std::string& error)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // The explicit length is needed because a string_view need not end in a null.
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
    {
        return shader;
    }
    // The log has to be fetched before the shader is deleted below.
    std::string log = ShaderLog(shader);
    error = std::string(programName) + ": " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader failed to compile: " + log + QuoteFirstErrorLine(source, log);
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram()
{
    if (m_id != 0)
    {
        glDeleteProgram(m_id);
    }
}

GlProgram::GlProgram(GlProgram&& other) noexcept : m_id(std::exchange(other.m_id, 0))
{
}

// Swapping hands the old program to `other`, whose destructor deletes it, and makes
// self-assignment harmless. The other move assignments here work the same way.
GlProgram& GlProgram::operator=(GlProgram&& other) noexcept
{
    std::swap(m_id, other.m_id);
    return *this;
}

GlProgram GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                           std::string& error)
{
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, name, error);
    if (vertex == 0)
    {
        return {};
    }
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (fragment == 0)
    {
        // The vertex stage already compiled, so it must be released on this early exit.
        glDeleteShader(vertex);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders outlive glDeleteShader, and a driver keeps each one's compiled form for as long as they do.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        // The link log belongs to the program, so it is still readable with both shaders gone, but
        // not after the delete below.
        error = std::string(name) + ": program failed to link: " + ProgramLog(program);
        glDeleteProgram(program);
        return {};
    }
    return GlProgram(program);
}

LazyProgram::LazyProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_name(std::move(name)), m_vertexSource(std::move(vertexSource)), m_fragmentSource(std::move(fragmentSource))
{
}

// Only the call that triggers the build can receive an error, so later calls find the string empty
// and log nothing.
const GlProgram& LazyProgram::Get()
{
    std::string error;
    const GlProgram& program = Get(error);
    if (!error.empty())
    {
        Log::Write(error);
    }
    return program;
}

const GlProgram& LazyProgram::Get(std::string& error)
{
    if (!m_built)
    {
        // Set before building and whatever the outcome, so a failed program is not compiled again
        // on every draw.
        m_built = true;
        m_program = GlProgram::Build(m_name, m_vertexSource, m_fragmentSource, error);
        // The sources are of no use after the single attempt, so their text is dropped.
        m_vertexSource = {};
        m_fragmentSource = {};
    }
    return m_program;
}

GlBuffer::GlBuffer(GLenum target) : m_target(target)
{
    glGenBuffers(1, &m_id);
}

GlBuffer::~GlBuffer()
{
    if (m_id != 0)
    {
        glDeleteBuffers(1, &m_id);
    }
}

GlBuffer::GlBuffer(GlBuffer&& other) noexcept
    : m_target(other.m_target), m_id(std::exchange(other.m_id, 0)), m_capacity(std::exchange(other.m_capacity, 0))
{
}

GlBuffer& GlBuffer::operator=(GlBuffer&& other) noexcept
{
    std::swap(m_target, other.m_target);
    std::swap(m_id, other.m_id);
    std::swap(m_capacity, other.m_capacity);
    return *this;
}

// Leaves the buffer bound even when nothing grows, which Upload relies on. `usage` takes effect
// only when storage is allocated.
void GlBuffer::Reserve(std::size_t bytes, GLenum usage)
{
    Bind();
    if (bytes > m_capacity)
    {
        // Grow geometrically so a slowly growing stream settles after a few frames.
        m_capacity = std::max(bytes, m_capacity * 2);
        glBufferData(m_target, static_cast<GLsizeiptr>(m_capacity), nullptr, usage);
    }
}

void GlBuffer::Upload(const void* data, std::size_t bytes, GLenum usage)
{
    Reserve(bytes, usage);
    if (bytes > 0)
    {
        glBufferSubData(m_target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

GlVertexArray::GlVertexArray()
{
    glGenVertexArrays(1, &m_id);
}

GlVertexArray::~GlVertexArray()
{
    if (m_id != 0)
    {
        glDeleteVertexArrays(1, &m_id);
    }
}

GlVertexArray::GlVertexArray(GlVertexArray&& other) noexcept : m_id(std::exchange(other.m_id, 0))
{
}

GlVertexArray& GlVertexArray::operator=(GlVertexArray&& other) noexcept
{
    std::swap(m_id, other.m_id);
    return *this;
}

// The vertex array bound at the call records the attribute together with the current array buffer,
// so both must be bound first.
void GlVertexArray::FloatAttribute(GLuint location, int components, std::size_t stride, std::size_t offset,
                                   GLuint divisor)
{
    glEnableVertexAttribArray(location);
    // With a buffer bound, GL takes this pointer argument as a byte offset into it, hence the
    // cast.
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, divisor);
}

GlTexture::~GlTexture()
{
    if (m_id != 0)
    {
        glDeleteTextures(1, &m_id);
    }
}

GlTexture::GlTexture(GlTexture&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)), m_format(other.m_format), m_mipmaps(other.m_mipmaps)
{
}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept
{
    std::swap(m_id, other.m_id);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_format, other.m_format);
    std::swap(m_mipmaps, other.m_mipmaps);
    return *this;
}

namespace
{

struct PixelLayout
{
    std::size_t channels;
    GLenum internalFormat;
    GLenum pixelFormat;
};

PixelLayout LayoutOf(TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Rgba8:
        return {4, GL_RGBA8, GL_RGBA};
    case TextureFormat::Rg8:
        return {2, GL_RG8, GL_RG};
    case TextureFormat::R8:
        break;
    }
    // R8 leaves the switch and lands here, so every path returns a layout.
    return {1, GL_R8, GL_RED};
}

} // namespace

GlTexture GlTexture::FromPixels(int width, int height, std::span<const std::uint8_t> pixels, TextureFormat format,
                                bool mipmaps)
{
    const PixelLayout layout = LayoutOf(format);
    // The sign tests come first, so the casts to an unsigned type never see a negative size.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * layout.channels)
    {
        return {};
    }
    GlTexture texture;
    texture.m_width = width;
    texture.m_height = height;
    texture.m_format = format;
    texture.m_mipmaps = mipmaps;
    glGenTextures(1, &texture.m_id);
    glBindTexture(GL_TEXTURE_2D, texture.m_id);
    // GL assumes rows padded to 4 bytes by default; a tightly packed R8 image 3 texels wide would
    // be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.internalFormat), width, height, 0, layout.pixelFormat,
                 GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    else
    {
        // The default minifying filter expects mipmaps, and a texture without them would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}

// `pixels` is the whole picture, not just the rectangle, so its size is checked against the full
// texture. An empty texture, a rectangle that is empty or reaches outside, or too few bytes leaves
// everything unchanged.
void GlTexture::Update(std::span<const std::uint8_t> pixels, int x, int y, int width, int height)
{
    const PixelLayout layout = LayoutOf(m_format);
    const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= m_width && y + height <= m_height;
    if (m_id == 0 || !inside ||
        pixels.size() < static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * layout.channels)
    {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Makes GL step a full picture row between the rectangle's rows instead of `width` texels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_width);
    // Byte position of the rectangle's first texel: in an R8 texture 1024 wide, x = 10 and y = 2
    // give 2 * 1024 + 10 = 2058.
    const std::size_t start =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) *
        layout.channels;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout.pixelFormat, GL_UNSIGNED_BYTE, pixels.data() + start);
    // The row length is context state; left set, it would make the next FromPixels read its rows
    // with this texture's stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (m_mipmaps)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

GlTexture GlTexture::Blank(int width, int height, TextureFormat format)
{
    const PixelLayout layout = LayoutOf(format);
    // Negative sizes count as 0 here, which avoids a huge allocation; FromPixels then rejects them
    // and returns an empty texture.
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::max(width, 0)) *
                                    static_cast<std::size_t>(std::max(height, 0)) * layout.channels);
    return FromPixels(width, height, zeros, format, false);
}

std::vector<std::uint8_t> ReadPixels(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return {};
    }
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row)
    {
        // GL returns the bottom row first, so rows are copied in reverse: with height 3, output
        // row 0 comes from row 2.
        std::size_t from = static_cast<std::size_t>(height - 1 - row) * rowBytes;
        std::memcpy(topDown.data() + static_cast<std::size_t>(row) * rowBytes, bottomUp.data() + from, rowBytes);
    }
    return topDown;
}

} // namespace tessera::gfx
