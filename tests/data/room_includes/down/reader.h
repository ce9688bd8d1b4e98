// A file of text/ that includes its own room, the one below and the build's own header.
#include <string>

#include "files/file_system.h"
#include "quillon_commit.h"
#include "text/utf8_text.h"
