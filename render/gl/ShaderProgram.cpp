/*
 * Compiles a vertex and a fragment stage, links them and reports what went wrong. Start issues the
 * GL work without a status query; Check reads the outcome, logs a failure and lets the stages go,
 * and Build is one after the other. Nonzero stage handles mean a Start still waiting for its
 * Check. program_ is already set by Start, so it stands for a linked program only once Check has
 * returned true.
 */
#include "render/gl/ShaderProgram.h"

#include <string>
#include <vector>

#include "platform/Log.h"
#include "render/gl/Gl.h"

namespace tumbler {

namespace {

// The GL's length counts the closing null and is 0 when there is no log; the buffer keeps at least
// one zero byte, so that case gives an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, std::string_view defines, std::string_view body) {
    // Precision first: GLSL ES has no default float precision in fragment shaders.
    std::string source = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    source += defines;
    // The version line has to come first and the defines before the body that tests them.
    // Restarting the line count makes compiler messages count from the body, however many defines
    // precede it.
    source += "\n#line 1\n";
    source += body;
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // The GL copies the text here, so the local string may go when the function returns.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

bool Compiled(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok != 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    Release();
    if (program_ != 0)
        glDeleteProgram(program_);
}

void ShaderProgram::Release() {
    if (vertex_ != 0)
        glDeleteShader(vertex_);
    if (fragment_ != 0)
        glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
}

bool ShaderProgram::Build(std::string_view name, std::string_view defines, std::string_view vertexSource,
                          std::string_view fragmentSource, Log& log) {
    Start(name, defines, vertexSource, fragmentSource);
    return Check(log);
}

void ShaderProgram::Start(std::string_view name, std::string_view defines, std::string_view vertexSource,
                          std::string_view fragmentSource) {
    // Makes the object reusable: an earlier program and any unchecked stages are dropped. Uniform
    // locations taken from the old program do not carry over.
    Release();
    if (program_ != 0)
        glDeleteProgram(program_);
    name_ = name;
    vertex_ = Compile(GL_VERTEX_SHADER, defines, vertexSource);
    fragment_ = Compile(GL_FRAGMENT_SHADER, defines, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
}

bool ShaderProgram::Check(Log& log) {
    if (program_ == 0)
        return false;
    if (vertex_ == 0 && fragment_ == 0)
        return true;  // checked already
    // The link is asked about first, since a stage that failed to compile fails the link too: a
    // good program costs one query.
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        // A stage that did not compile says why; a link that failed on its own does.
        if (!Compiled(vertex_)) {
            log.Write("Renderer: vertex shader '" + name_ + "' failed: " + InfoLog(vertex_, false));
        } else if (!Compiled(fragment_)) {
            log.Write("Renderer: fragment shader '" + name_ + "' failed: " + InfoLog(fragment_, false));
        } else {
            log.Write("Renderer: program '" + name_ + "' failed to link: " + InfoLog(program_, true));
        }
        glDeleteProgram(program_);
        program_ = 0;
    }
    // Shaders still attached to a program are only marked for deletion and live as long as it
    // does. The zeroed handles let a second Check return at once.
    Release();
    return program_ != 0;
}

int ShaderProgram::Uniform(const char* name) const {
    // Gives -1 for a name that is not an active uniform, which glUniform calls ignore.
    return glGetUniformLocation(program_, name);
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

}  // namespace tumbler
