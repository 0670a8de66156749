/*
 * Compiles and links the renderer's GL programs. The built-in shaders share one vertex source and
 * one fragment preamble and differ in the body of main. build turns a Shader into a program or
 * into nothing, and get caches the outcome by the Shader's address, with the standard program
 * standing in for a failure.
 */
#include "graphics/GlPrograms.h"

#include "engine/Log.h"

#include <array>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {

constexpr const char* kVertexSource = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
})";

// Medium precision cannot address single texels of a page.
constexpr const char* kFragmentPreamble = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec4 v_color;
varying vec2 v_texCoord;
)";

Shader builtIn(const char* mainBody) {
    // Doubled braces come out of fmt as single ones; braces within the body are left as they are,
    // being an argument.
    return {kVertexSource, fmt::format("{}void main() {{ {} }}", kFragmentPreamble, mainBody)};
}

void logFailure(decltype(glGetShaderInfoLog) readLog, GLuint object) {
    std::array<char, 512> reason{};
    readLog(object, reason.size(), nullptr, reason.data());
    log::warning("a shader does not build: {}", reason.data());
}

bool attach(GLuint program, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        glAttachShader(program, shader);
    else
        logFailure(glGetShaderInfoLog, shader);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // is right on both paths.
    glDeleteShader(shader);
    return compiled;
}

bool link(GLuint program) {
    // Locations bound by name take effect at the next link, so this must come first. Fixed ones
    // let all programs share the same attribute pointers.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glBindAttribLocation(program, kTexCoordAttribute, "a_texCoord");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        logFailure(glGetProgramInfoLog, program);
    return linked;
}

std::optional<GlProgram> build(const Shader& shader) {
    const GLuint program = glCreateProgram();
    // A uniform that the shader does not use has location -1, and GL ignores values set there.
    if (attach(program, GL_VERTEX_SHADER, shader.vertexSource) &&
        attach(program, GL_FRAGMENT_SHADER, shader.fragmentSource) && link(program))
        return GlProgram{program, glGetUniformLocation(program, "u_projection"),
                         glGetUniformLocation(program, "u_alphaThreshold")};
    glDeleteProgram(program);
    return std::nullopt;
}

} // namespace

GlPrograms::GlPrograms() {
    const auto standard = build(builtIn("gl_FragColor = v_color * texture2D(u_texture, v_texCoord);"));
    if (!standard)
        throw std::runtime_error("the graphics driver cannot build the game's shaders");
    m_standard = *standard;
}

const GlProgram& GlPrograms::get(const Shader* shader) {
    if (!shader)
        return m_standard;
    // The key is the address, so a Shader must stay in place, and a later change to its sources
    // goes unnoticed.
    const auto [entry, isNew] = m_programs.try_emplace(shader);
    // A failure is stored as well, so it is logged once and not built again each frame.
    if (isNew)
        entry->second = build(*shader).value_or(m_standard);
    return entry->second;
}

const Shader* GlPrograms::plainColor() {
    static const Shader shader = builtIn("gl_FragColor = v_color;");
    return &shader;
}

const Shader* GlPrograms::mask() {
    // A discarded fragment leaves the stencil untouched, which is how the mask gets its shape.
    static const Shader shader = builtIn("if (v_color.a * texture2D(u_texture, v_texCoord).a <= u_alphaThreshold) "
                                         "discard; gl_FragColor = vec4(0.0);");
    return &shader;
}

} // namespace engine
