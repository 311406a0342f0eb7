# The shapes of window and the moments at which another platform's frames
# (the Windows build's, the ARM builds', the web page's) are held against this
# machine's: WIDTH HEIGHT and the times in milliseconds, comma-separated.
set(vireloop_square_frames 300 300 0,750,3000,6000,9250)
set(vireloop_wide_frames 640 200 250,4321,11999)
