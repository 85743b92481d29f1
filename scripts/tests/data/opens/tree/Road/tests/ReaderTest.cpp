#include <cstdio>
void test() { std::fopen("/tmp/x", "r"); }
