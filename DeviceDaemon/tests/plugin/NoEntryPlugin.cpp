// Code without an entry: the host refuses it.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 3;
}
