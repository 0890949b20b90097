// The export tests' freexl reader, compiled into this program as well so the
// statistics exports are read back the same way.
#include "export/xlsread.cpp"
