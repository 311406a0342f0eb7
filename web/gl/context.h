#pragma once

// The WebGL context under the web build's GL, as the window system sees it:
// browsers take a context away (a GPU reset, a tab put away, too many
// contexts on a page) and may give it back empty.

namespace gl_layer {

// Starts making the layer's program, so that the browser may compile it
// while the page waits for its first frame.
void Prepare();

// From now on the layer makes no WebGL call; GL's state is still kept.
void ContextLost();
// The context is back with none of its objects: the layer makes its
// program and buffer again and sets the context's state to GL's.
void ContextRestored();

// The size of the drawing buffer that the browser gave the canvas, which
// may be smaller than the canvas asked for; false while the context is lost,
// when it tells nothing.
bool DrawingBufferSize(int size[2]);

// Draws what the layer has gathered but not yet drawn, as glFlush does: at
// the buffer swap, for a frame that swaps without a flush, before the
// browser shows it.
void FinishDrawing();

}  // namespace gl_layer
