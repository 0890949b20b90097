# Writes the C++ source that holds the upgrade steps schema/upgrade/NNN_*.sql
# (see src/platform/db/schemaupgrade.h). Called with -DOUT=<file> -DFILES=<list>.
set(body "")
set(seen "")
foreach(f IN LISTS FILES)
  get_filename_component(name "${f}" NAME)
  if(NOT name MATCHES "^([0-9]+)_.*\\.sql$")
    message(FATAL_ERROR "upgrade step ${name}: the name starts with its number, e.g. 001_debts.sql")
  endif()
  math(EXPR number "${CMAKE_MATCH_1}")
  list(FIND seen ${number} already)
  if(NOT already EQUAL -1 OR number EQUAL 0)
    message(FATAL_ERROR "upgrade step ${name}: step numbers start at 1 and are used once")
  endif()
  list(APPEND seen ${number})
  file(READ "${f}" sql)
  string(APPEND body "    {${number}, R\"mvstep(${sql})mvstep\"},\n")
endforeach()
if(body STREQUAL "")
  set(body "    {0, nullptr},\n")
  set(count 0)
else()
  list(LENGTH seen count)
endif()
file(WRITE "${OUT}.tmp" "// Generated from schema/upgrade/*.sql; do not edit.
namespace db::Schema::Builtin {
struct RawStep {
    int number;
    const char* sql;
};
extern const RawStep kSteps[];
extern const int kStepCount;
const RawStep kSteps[] = {
${body}};
const int kStepCount = ${count};
} // namespace db::Schema::Builtin
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
