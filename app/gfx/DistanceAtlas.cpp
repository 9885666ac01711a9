#include "app/gfx/DistanceAtlas.h"

#include "app/gfx/ShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tessera::gfx
{

namespace
{

// One triangle covering the viewport (a cell); p runs over the cell in shape units.
constexpr const char* kBakeVertex = R"(
uniform float u_cellUnits;

out vec2 v_p;

void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_p = corner * (0.5 * u_cellUnits);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kBakeFragment = R"(
in vec2 v_p;

uniform int u_shape;
uniform float u_range;

out vec4 o_distance;

void main()
{
    vec2 d = AtlasShape(u_shape, v_p);
    o_distance = vec4(clamp(0.5 - d / (2.0 * u_range), 0.0, 1.0), 0.0, 1.0);
}
)";

// Binds what drawing the cells changes and puts it back afterwards.
class SavedState
{
public:
    SavedState()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
        glGetIntegerv(GL_VIEWPORT, m_viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
        m_blend = glIsEnabled(GL_BLEND);
        m_depth = glIsEnabled(GL_DEPTH_TEST);
        m_cull = glIsEnabled(GL_CULL_FACE);
        m_scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
        glUseProgram(static_cast<GLuint>(m_program));
        glBindVertexArray(static_cast<GLuint>(m_vertexArray));
        Set(GL_BLEND, m_blend);
        Set(GL_DEPTH_TEST, m_depth);
        Set(GL_CULL_FACE, m_cull);
        Set(GL_SCISSOR_TEST, m_scissor);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static void Set(GLenum capability, GLboolean on)
    {
        if (on == GL_TRUE)
        {
            glEnable(capability);
        }
        else
        {
            glDisable(capability);
        }
    }

    GLint m_framebuffer = 0;
    GLint m_viewport[4] = {};
    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLboolean m_blend = GL_FALSE;
    GLboolean m_depth = GL_FALSE;
    GLboolean m_cull = GL_FALSE;
    GLboolean m_scissor = GL_FALSE;
};

} // namespace

DistanceAtlas DistanceAtlas::Bake(std::string_view name, const DistanceAtlasLayout& layout,
                                  std::string_view shapeSource, std::string& error)
{
    DistanceAtlas atlas;
    atlas.m_layout = layout;
    atlas.m_columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(layout.shapes)))));
    atlas.m_rows = (layout.shapes + atlas.m_columns - 1) / atlas.m_columns;
    const std::string common = std::string(glsl::kHeader) + glsl::kColour + glsl::kShapes;
    GlProgram program = GlProgram::Build(std::string(name) + " baking", common + kBakeVertex,
                                         common + std::string(shapeSource) + kBakeFragment, error);
    if (!program.Valid())
    {
        return {};
    }
    GlTexture texture = GlTexture::Blank(atlas.m_columns * layout.cellTexels, atlas.m_rows * layout.cellTexels,
                                         layout.twoChannels ? TextureFormat::Rg8 : TextureFormat::R8);
    SavedState saved;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Id(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        GlVertexArray empty;
        empty.Bind();
        program.Use();
        glUniform1f(program.Uniform("u_cellUnits"), layout.cellUnits);
        glUniform1f(program.Uniform("u_range"), layout.range);
        const GLint shape = program.Uniform("u_shape");
        for (int s = 0; s < layout.shapes; ++s)
        {
            glViewport((s % atlas.m_columns) * layout.cellTexels, (s / atlas.m_columns) * layout.cellTexels,
                       layout.cellTexels, layout.cellTexels);
            glUniform1i(shape, s);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete)
    {
        error = std::string(name) + ": the driver cannot draw into a distance atlas";
        return {};
    }
    atlas.m_texture = std::move(texture);
    return atlas;
}

Vec2 DistanceAtlas::Centre(int shape) const
{
    const float column = static_cast<float>(shape % m_columns) + 0.5f;
    const float row = static_cast<float>(shape / m_columns) + 0.5f;
    return {column / static_cast<float>(m_columns), row / static_cast<float>(m_rows)};
}

Vec2 DistanceAtlas::UvPerUnit() const
{
    return {1.0f / (static_cast<float>(m_columns) * m_layout.cellUnits),
            1.0f / (static_cast<float>(m_rows) * m_layout.cellUnits)};
}

} // namespace tessera::gfx
