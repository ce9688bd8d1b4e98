// A file of files/ that reaches up into text/.
#include <string>

#include "files/file_system.h"
#  include "text/text_writer.h"
