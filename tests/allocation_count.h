#pragma once

// Number of calls of the global operator new so far in this process. Linking
// allocation_count.cpp replaces operator new to count them; GLUT's and the GL
// driver's own malloc calls are not counted.
long AllocationCount();
