#pragma once
// The one include of the GL API for the renderer's sources. Only the OpenGL ES 3.0 subset is used,
// so the same calls run on desktop GLES, phones and WebGL2 (emscripten provides this header too).
// Public renderer headers never include it: they hold GL names as plain unsigned integers.

#include <GLES3/gl3.h>
