// The export tests' freexl reader, compiled into this program as well so the
// reminder export is read back the same way.
#include "export/xlsread.cpp"
