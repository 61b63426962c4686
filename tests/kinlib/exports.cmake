# Checks that the library's dynamic symbol table holds the exports of kinlib.h
# and nothing else. Run as: cmake -DLIB=<libkinlib.so> -P exports.cmake
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(l ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${l}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected Varnel addpop closewg2 getpopstats kinlib_move_session kinlib_set_message_handler kinlib_set_random_seed
             modifypop openwg2 redrop tryn vbadd0 vbaddn vbcull1 vbgetkinvalue vbgetmeankin
             vbgetprloss vbgetuniq vbgetuniq1 vblookupid vboffspring vbtake1)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
