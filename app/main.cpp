#include "Program.h"
#include "TApplication.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
        return 1;
    }
    TApplication application(argc, argv);
    application.SetExceptionMessage(CommandFailureMessage);
    return RunProgram(application);
}
