// The shared library's own translation unit. Its code and its static objects come whole from the
// static libraries (see CMakeLists.txt); the exported C functions are the only names it shows.
