#pragma once

// What the viewer tells the X server about its top-level window directly,
// beside GLUT. Apart from the rest of the viewer because Xlib's Display type
// would hide the Display() callback.

// For the window whose context is current: the largest size a window manager
// may give it (ICCCM's maximum size in WM_NORMAL_HINTS, keeping the hints
// GLUT set), and black as the background the X server paints wherever no
// child window covers it. Sizes in pixels.
void LimitTopLevelWindow(int maxWidth, int maxHeight);
