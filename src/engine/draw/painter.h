#pragma once
// Turns a draw list into pixels, in software: meshes with a depth buffer and
// one directional light, and particles, at the list's quality; then debug
// lines, then the overlay in list order. The same list always gives the same
// pixels.
#include "engine/draw/draw_list.h"
#include "engine/draw/pixel_buffer.h"
#include "engine/draw/text_renderer.h"

namespace engine {

// `text` may be null: then no text is drawn and everything else is. At the
// quality levels that draw the world at another size than the target, it is
// drawn into `world` when given (kept by the caller from picture to picture,
// so that it is not made anew each time), else into a buffer of its own.
// The picture is drawn in bands of rows on up to `threads` threads (0: one a
// core), all done before it returns; the bytes are the same for any number.
void paint(const DrawList& list, PixelBuffer& target, TextRenderer* text, PixelBuffer* world = nullptr, int32_t threads = 0);

}  // namespace engine
