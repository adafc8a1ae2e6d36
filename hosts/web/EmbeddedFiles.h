#pragma once
// The files the web build carries inside its wasm: the content folder ("content/<name>.json"). The
// table is generated at build time from the source tree.

#include <cstddef>
#include <span>
#include <string_view>

namespace tumbler {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;

    std::string_view Text() const { return {reinterpret_cast<const char*>(data), size}; }
};

std::span<const EmbeddedFile> EmbeddedFiles();

// The file of that name, or null.
const EmbeddedFile* FindEmbeddedFile(std::string_view name);

}  // namespace tumbler
