#pragma once

// The WebGL context under the web build's GL, as the window system sees it:
// browsers take a context away (a GPU reset, a tab put away, too many
// contexts on a page) and may give it back empty.

namespace gl_layer {

// From now on the layer makes no WebGL call; GL's state is still kept.
void ContextLost();
// The context is back with none of its objects: the layer makes its
// program and buffer again and sets the context's state to GL's.
void ContextRestored();

}  // namespace gl_layer
