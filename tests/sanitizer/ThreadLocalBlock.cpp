// A loaded library's thread-local block, as the office's libraries have:
// glibc allocates it with malloc on each thread's first use.
thread_local char block[48];

extern "C" char* UseBlock() {
    block[0] = 1;
    return block;
}
