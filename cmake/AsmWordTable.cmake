# Writes the C++ tables of x86 words from the plain lists in res/asm.
# Run as: cmake -DSOURCE_DIR=<res/asm> -DOUTPUT=<file.cpp> -P AsmWordTable.cmake
# Each list holds "NAME GROUP" lines; the table holds them in lower case, sorted by name (a blank
# sorts before every character of a name), so that the program can look a word up by halving.

function(read_word_list file out)
  file(STRINGS ${file} lines)
  set(rows)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${file}: not a \"NAME GROUP\" line: ${line}")
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" name)
    list(APPEND rows "${name} ${CMAKE_MATCH_2}")
  endforeach()
  list(SORT rows)
  set(previous "")
  set(text "")
  foreach(row IN LISTS rows)
    string(REPLACE " " ";" parts "${row}")
    list(GET parts 0 name)
    list(GET parts 1 group)
    if(name STREQUAL previous)
      message(FATAL_ERROR "${file}: ${name} is listed twice")
    endif()
    set(previous "${name}")
    string(APPEND text "    {\"${name}\", \"${group}\"},\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_word_list(${SOURCE_DIR}/instructions.txt mnemonics)
read_word_list(${SOURCE_DIR}/registers.txt registers)
read_word_list(${SOURCE_DIR}/directives.txt directives)

set(content "// Made by cmake/AsmWordTable.cmake from res/asm/*.txt when the program is built.
#include \"AsmWords.h\"

namespace AsmWordTable {
const TAsmWord Mnemonics[] = {
${mnemonics}};
const TAsmWord Registers[] = {
${registers}};
const TAsmWord Directives[] = {
${directives}};
const std::span<const TAsmWord> MnemonicList{Mnemonics};
const std::span<const TAsmWord> RegisterList{Registers};
const std::span<const TAsmWord> DirectiveList{Directives};
}
")
file(WRITE ${OUTPUT}.new "${content}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
