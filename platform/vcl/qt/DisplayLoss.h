// The end of the X display under a running program is the end of its session:
// Qt ends the program then, by exit(1) from inside its loop.
#pragma once

// Once the application object has its display: where the program ends
// because that display's connection broke, it ends with status 0, after the
// exit handlers registered later than this call (the held host's release
// among them) have run.
void EndAsTheSessionWhenTheDisplayIsLost();
