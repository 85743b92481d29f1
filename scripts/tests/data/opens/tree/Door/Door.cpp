#include <fcntl.h>
int door(const char* path) { return ::open(path, O_RDONLY | O_NONBLOCK); }
