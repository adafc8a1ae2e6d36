#pragma once
// One linked GLSL ES 3.00 program. Attribute locations come from the sources' layout qualifiers;
// uniforms are looked up once, after linking, by whoever owns the program.

#include <string>
#include <string_view>

namespace tumbler {

class Log;

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles both stages with the "#version 300 es" header and the given defines prepended. A
    // failure goes to the log with the compiler's message and leaves the program unusable.
    bool Build(std::string_view name, std::string_view defines, std::string_view vertexSource,
               std::string_view fragmentSource, Log& log);
    // Build in two halves: Start sends the compiles and the link without asking how they went, so a
    // GL in another process (a browser's) works on them while the caller goes on; Check asks, and
    // waits for the answer. Build's failures and messages come from Check.
    void Start(std::string_view name, std::string_view defines, std::string_view vertexSource,
               std::string_view fragmentSource);
    bool Check(Log& log);
    bool Valid() const { return program_ != 0; }
    unsigned Id() const { return program_; }
    int Uniform(const char* name) const;
    void Use() const;

private:
    void Release();

    unsigned program_ = 0;
    // Between Start and Check: the stages, for their messages, and the name for the log.
    unsigned vertex_ = 0, fragment_ = 0;
    std::string name_;
};

}  // namespace tumbler
