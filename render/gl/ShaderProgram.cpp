#include "render/gl/ShaderProgram.h"

#include <string>
#include <vector>

#include "platform/Log.h"
#include "render/gl/Gl.h"

namespace tumbler {

namespace {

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

GLuint Compile(GLenum stage, std::string_view defines, std::string_view body, std::string& error) {
    // Precision first: GLSL ES has no default float precision in fragment shaders.
    std::string source = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    source += defines;
    source += "\n#line 1\n";
    source += body;
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ != 0)
        glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, std::string_view defines, std::string_view vertexSource,
                          std::string_view fragmentSource, Log& log) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertexSource, error);
    if (vs == 0) {
        log.Write("Renderer: vertex shader '" + std::string(name) + "' failed: " + error);
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        log.Write("Renderer: fragment shader '" + std::string(name) + "' failed: " + error);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        log.Write("Renderer: program '" + std::string(name) + "' failed to link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0)
        glDeleteProgram(program_);
    program_ = program;
    return true;
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

}  // namespace tumbler
