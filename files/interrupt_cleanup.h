// The temporary file a run has in the making, to be removed when a signal
// ends the process before the file is put in place. The signal handlers
// reach it through here, so it holds a plain pointer to a name kept alive
// by its owner.
#pragma once

namespace quillon {

// `path` stays valid until forget_interrupted_file() is called.
void remove_if_interrupted(const char* path);
void forget_interrupted_file();
// Async-signal-safe: removes the file named last, if any.
void remove_interrupted_file();

}  // namespace quillon
