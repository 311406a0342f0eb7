// A program that makes a GL call the web build's layer does not implement,
// but WebGL has: its link must fail, naming the call, rather than the call
// going past the layer to WebGL.

#include <GL/gl.h>

int main() { glClearColor(0.1f, 0.1f, 0.1f, 1); }
