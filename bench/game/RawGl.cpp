#include "RawGl.h"

#include <GLES2/gl2.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kSprites = 480;
// Pixels. Between a ball and a brick.
constexpr int kSpriteSide = 32;
constexpr int kCornersPerQuad = 6;

constexpr const char* kVertexSource = R"(
attribute vec4 a_corner;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_corner.xy * 2.0 - 1.0, 0.0, 1.0);
    v_texCoord = a_corner.zw;
})";

constexpr const char* kFragmentSource = R"(
precision highp float;
uniform highp sampler2D u_texture;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })";

void useProgram() {
    const GLuint program = glCreateProgram();
    for (const auto& [stage, source] :
         {std::pair{GL_VERTEX_SHADER, kVertexSource}, {GL_FRAGMENT_SHADER, kFragmentSource}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "a_corner");
    glLinkProgram(program);
    glUseProgram(program);
}

// The whole of it is the background, and its corner the sprite.
void uploadTexture(std::minstd_rand& random) {
    std::vector<GLuint> pixels(std::size_t{kWidth} * kHeight);
    for (GLuint& pixel : pixels)
        pixel = random();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// In shares of the window.
void addQuad(std::vector<GLfloat>& corners, float left, float bottom, float width, float height) {
    constexpr float kCorners[kCornersPerQuad][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& [x, y] : kCorners)
        corners.insert(corners.end(), {left + x * width, bottom + y * height, x * width, y * height});
}

void uploadQuads(std::minstd_rand& random) {
    constexpr float kSpriteWidth = float{kSpriteSide} / kWidth;
    constexpr float kSpriteHeight = float{kSpriteSide} / kHeight;
    std::uniform_real_distribution<float> left(0, 1 - kSpriteWidth);
    std::uniform_real_distribution<float> bottom(0, 1 - kSpriteHeight);
    std::vector<GLfloat> corners;
    addQuad(corners, 0, 0, 1, 1);
    for (int sprite = 0; sprite < kSprites; ++sprite)
        addQuad(corners, left(random), bottom(random), kSpriteWidth, kSpriteHeight);

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, std::ssize(corners) * sizeof(GLfloat), corners.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

} // namespace

RawGl::RawGl()
    : m_pWindow(SDL_CreateWindow("", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL), SDL_DestroyWindow),
      m_pContext(SDL_GL_CreateContext(m_pWindow.get()), SDL_GL_DeleteContext) {
    if (!m_pContext)
        throw std::runtime_error(SDL_GetError());
    whileCurrent([this] {
        std::minstd_rand random;
        useProgram();
        uploadTexture(random);
        uploadQuads(random);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        draw();
        if (glGetError() != GL_NO_ERROR)
            throw std::runtime_error("the reference frame cannot be drawn");
    });
}

void RawGl::whileCurrent(const std::function<void()>& work) {
    SDL_GL_MakeCurrent(m_pWindow.get(), m_pContext.get());
    work();
    SDL_GL_MakeCurrent(m_pGameWindow, m_pGameContext);
}

void RawGl::draw() const {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, (1 + kSprites) * kCornersPerQuad);
    glFinish();
}

} // namespace bench
