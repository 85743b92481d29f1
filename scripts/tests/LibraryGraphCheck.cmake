# Runs scripts/check-layers on a hand-made graph: the allowed one passes, and the forbidden one
# fails with one line per wrong link or unlisted library.
#   cmake -DPYTHON=... -DSCRIPTS=<source>/scripts -P LibraryGraphCheck.cmake
set(data ${SCRIPTS}/tests/data)

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-layers --graph ${data}/graph-allowed.dot --list ${data}/graph-list.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "5 links between 5 listed libraries, all allowed")
  message(FATAL_ERROR "the allowed graph did not pass (rc ${rc}):\n${out}${err}")
endif()

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-layers --graph ${data}/graph-forbidden.dot --list ${data}/graph-list.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the forbidden graph gave rc ${rc}, not 1:\n${out}${err}")
endif()
foreach(expected
    "library Stray is in no layer of "
    "forbidden link: Base -> Model \\(Model in \\[Middle\\] sits above Base in \\[Bottom\\]\\)"
    "forbidden link: Reader -> Program \\(Program in \\[Top\\] sits above Reader in \\[Middle\\]\\)"
    "forbidden link: Model -> Qt5::Widgets through Stray \\([^)]*graph-list.txt:7 says never\\)"
    "forbidden link: Reader -> Program \\([^)]*graph-list.txt:8 says never\\)")
  if(NOT out MATCHES "check-layers: ${expected}")
    message(FATAL_ERROR "missing \"${expected}\" in:\n${out}")
  endif()
endforeach()
# Allowed links are not reported: a library may link one of its own layer and one below it.
foreach(allowed "Program -> Reader" "Reader -> Model")
  if(out MATCHES "forbidden link: ${allowed}")
    message(FATAL_ERROR "allowed link ${allowed} reported:\n${out}")
  endif()
endforeach()
