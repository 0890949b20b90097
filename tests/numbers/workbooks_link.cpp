// The import tests' workbook writer, compiled into this program as well so the
// inspection import is fed the same kind of workbook.
#include "import/workbooks.cpp"
