#pragma once

// Thin RAII layer over the OpenGL ES 3.0 objects the drawing layer uses. Only the ES 3.0 subset is
// touched so the same code runs on WebGL 2.

#include <GLES3/gl3.h>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::gfx
{

// A linked vertex + fragment program. Build() never throws: on failure it returns an empty program and
// writes which stage failed together with the driver's log (and the offending source line) into `error`.
class GlProgram
{
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    static GlProgram Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                           std::string& error);

    bool Valid() const { return m_id != 0; }
    GLuint Id() const { return m_id; }
    void Use() const { glUseProgram(m_id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_id, name); }

private:
    explicit GlProgram(GLuint id) : m_id(id) {}

    GLuint m_id = 0;
};

// A program built the first time something is drawn with it. A renderer keeps a program for every look it can
// draw and a level shows few of them, while every program built costs a compile before the first frame. When the
// driver refuses it, the reason goes to the log once and the program stays invalid.
class LazyProgram
{
public:
    LazyProgram() = default;
    LazyProgram(std::string name, std::string vertexSource, std::string fragmentSource);

    const GlProgram& Get();
    // The same, with the reason a first build failed written into `error` instead of the log.
    const GlProgram& Get(std::string& error);
    bool Built() const { return m_built; }

private:
    std::string m_name;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    GlProgram m_program;
    bool m_built = false;
};

// A buffer object; Upload() grows the storage when needed and otherwise reuses it, so per-frame instance
// streams do not reallocate once they reached their working size.
class GlBuffer
{
public:
    explicit GlBuffer(GLenum target = GL_ARRAY_BUFFER);
    ~GlBuffer();
    GlBuffer(GlBuffer&& other) noexcept;
    GlBuffer& operator=(GlBuffer&& other) noexcept;
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    void Bind() const { glBindBuffer(m_target, m_id); }
    // Binds the buffer and makes sure it can hold `bytes` (contents are undefined after growing).
    void Reserve(std::size_t bytes, GLenum usage = GL_DYNAMIC_DRAW);
    void Upload(const void* data, std::size_t bytes, GLenum usage = GL_DYNAMIC_DRAW);

    template <typename T> void Upload(std::span<const T> items, GLenum usage = GL_DYNAMIC_DRAW)
    {
        Upload(items.data(), items.size_bytes(), usage);
    }

    GLuint Id() const { return m_id; }

private:
    GLenum m_target = GL_ARRAY_BUFFER;
    GLuint m_id = 0;
    std::size_t m_capacity = 0;
};

class GlVertexArray
{
public:
    GlVertexArray();
    ~GlVertexArray();
    GlVertexArray(GlVertexArray&& other) noexcept;
    GlVertexArray& operator=(GlVertexArray&& other) noexcept;
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;

    void Bind() const { glBindVertexArray(m_id); }
    GLuint Id() const { return m_id; }

    // Describes float attribute `location` read from the currently bound GL_ARRAY_BUFFER.
    // divisor 1 makes it a per-instance attribute.
    static void FloatAttribute(GLuint location, int components, std::size_t stride, std::size_t offset,
                               GLuint divisor = 0);

private:
    GLuint m_id = 0;
};

// The vertex arrays of a frame's instances drawn in several calls, one array and instance buffer per call, each
// read from the start of its buffer. GL ES 3.0 has no base instance, and re-pointing one vertex array at each
// call's first instance makes a software renderer take the array for one that keeps changing, read it another way
// and compile every vertex shader again for it.
class GlRunArrays
{
public:
    // Binds the vertex array of the run-th call and returns its instance buffer. A call's array is made the first
    // time a frame has that many: `describe(instances)` then points its attributes, once, while it is bound.
    template <typename Describe> GlBuffer& Bind(std::size_t run, Describe&& describe)
    {
        while (m_runs.size() <= run)
        {
            Run& made = m_runs.emplace_back();
            made.vao.Bind();
            describe(made.instances);
        }
        m_runs[run].vao.Bind();
        return m_runs[run].instances;
    }

private:
    struct Run
    {
        GlVertexArray vao;
        GlBuffer instances{GL_ARRAY_BUFFER};
    };

    std::vector<Run> m_runs;
};

enum class TextureFormat
{
    Rgba8, // colour images such as downloaded avatars
    R8,    // single channel, e.g. the font's distance field atlas
    Rg8,   // two channels, e.g. an icon's silhouette and details
};

class GlTexture
{
public:
    GlTexture() = default;
    ~GlTexture();
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Pixels are tightly packed, top row first (the order image decoders produce). Returns an empty texture
    // if the size is not positive or the buffer is too small. Mipmaps keep shrunken avatars from shimmering.
    static GlTexture FromPixels(int width, int height, std::span<const std::uint8_t> pixels,
                                TextureFormat format = TextureFormat::Rgba8, bool mipmaps = true);
    static GlTexture FromRgba(int width, int height, std::span<const std::uint8_t> pixels)
    {
        return FromPixels(width, height, pixels, TextureFormat::Rgba8, true);
    }
    // Storage to draw into (contents undefined), linearly filtered without mipmaps.
    static GlTexture Blank(int width, int height, TextureFormat format);

    // Copies a rectangle (x, y from the top-left, as the pixels are laid out) of a picture of the texture's size
    // and format into the texture, and renews its mipmaps if it has them.
    void Update(std::span<const std::uint8_t> pixels, int x, int y, int width, int height);

    bool Valid() const { return m_id != 0; }
    GLuint Id() const { return m_id; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    GLuint m_id = 0;
    int m_width = 0;
    int m_height = 0;
    TextureFormat m_format = TextureFormat::Rgba8;
    bool m_mipmaps = false;
};

// Reads the bottom-left width x height pixels of the bound read framebuffer and returns them as RGBA bytes,
// top row first (the order image files and screenshots use).
std::vector<std::uint8_t> ReadPixels(int width, int height);

} // namespace tessera::gfx
