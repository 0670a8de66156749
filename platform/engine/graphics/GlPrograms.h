#pragma once

#include "engine/Renderer.h"

#include <GLES2/gl2.h>

#include <map>

namespace engine {

enum Attribute : GLuint { kPositionAttribute, kColorAttribute, kTexCoordAttribute };

struct GlProgram {
    GLuint name = 0;
    GLint projection = -1;
    GLint alphaThreshold = -1;
};

// The programs of the current context, which frees them. Each is built when it is first asked for.
class GlPrograms {
public:
    // Throws when not even the standard program builds.
    GlPrograms();

    // The standard program for null, and for a shader that does not build.
    const GlProgram& get(const Shader* shader);

    // Ignores the texture, which is much quicker for a software rasteriser.
    static const Shader* plainColor();
    // Drops the fragments at or below its alpha threshold.
    static const Shader* mask();

private:
    GlProgram m_standard;
    std::map<const Shader*, GlProgram> m_programs;
};

} // namespace engine
