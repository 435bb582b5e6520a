// The leak check at exit, with a thread that is still running and has used a
// loaded library's thread-local block lying 16 bytes into a page. GCC 12's
// runtime, when it intercepts __tls_get_addr, takes such a block for one with
// a glibc 2.18 header, reads a range from the two words before it, and its
// check at exit then crashes on that range ("Tracer caught signal 11"): the
// office tests failed that way now and then, whenever a block of the office's
// libraries happened to land there. The asan preset turns the interception off;
// this program ends with status 0 only if the check then runs to its end.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using UseBlockFunction = char* (*)();
UseBlockFunction useBlock = nullptr;
pthread_barrier_t blockUsed;
char* blockAddress = nullptr;

void* UseTheBlockAndStay(void*) {
    blockAddress = useBlock();
    pthread_barrier_wait(&blockUsed);
    for (;;) pause();  // still running when the process ends
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_check_at_exit LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "leak_check_at_exit: %s\n", dlerror());
        return 2;
    }
    useBlock = reinterpret_cast<UseBlockFunction>(dlsym(library, "UseBlock"));
    if (!useBlock) {
        std::fprintf(stderr, "leak_check_at_exit: %s\n", dlerror());
        return 2;
    }
    pthread_barrier_init(&blockUsed, nullptr, 2);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, UseTheBlockAndStay, nullptr) != 0) return 2;
    pthread_barrier_wait(&blockUsed);
    // Without the block there the program would pass whatever the options.
    const auto offset = reinterpret_cast<std::uintptr_t>(blockAddress) % 4096;
    if (offset != 16) {
        std::fprintf(stderr, "leak_check_at_exit: the block lies %zu bytes into its page, not 16\n",
                     static_cast<std::size_t>(offset));
        return 3;
    }
    std::exit(0);  // the leak check runs now, with the thread still there
}
