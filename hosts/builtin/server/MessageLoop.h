// The thread's message loop, through which COM hands a single-threaded
// apartment its calls.
#pragma once

#include "platform/ole/OleAutomation.h"

namespace hosts::builtin::server {

// Runs until the thread is told to quit (ServerLifetime::Stop).
void RunMessageLoop();

// After the loop: goes on serving the calls that were already on their way
// (the answer to Quit still to be sent, the clients' last releases) until
// none has come for quietMs, for at most limitMs. Without it the process
// could end before Quit's answer has left, and the client would see the call
// fail.
void ServeLastCalls(DWORD quietMs, DWORD limitMs);

}  // namespace hosts::builtin::server
