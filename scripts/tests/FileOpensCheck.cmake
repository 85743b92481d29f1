# Runs scripts/check-file-opens on a hand-made tree: with every open listed or marked as the
# program's own it passes, and with an open of a chosen path left unlisted it fails with one line
# per such open, and one per listed open no longer there.
#   cmake -DPYTHON=... -DSCRIPTS=<source>/scripts -P FileOpensCheck.cmake
set(data ${SCRIPTS}/tests/data/opens)

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-file-opens --root ${data}/tree --allowed ${data}/allowed-all.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "4 opens of a path outside the door in 2 files, all the program's own \\(1 marked, 3 listed\\)")
  message(FATAL_ERROR "the tree of own opens did not pass (rc ${rc}):\n${out}${err}")
endif()

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-file-opens --root ${data}/tree --allowed ${data}/allowed.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the tree with unmarked opens gave rc ${rc}, not 1:\n${out}${err}")
endif()
foreach(expected
    "Road/Reader.cpp:7: QFile open of a path outside the plain-file door"
    "Road/Reader.cpp:9: fopen of a path outside the plain-file door"
    "allowed.txt:4: no open in Road/Gone.cpp needs this line")
  if(NOT out MATCHES "check-file-opens: ${expected}")
    message(FATAL_ERROR "missing \"${expected}\" in:\n${out}")
  endif()
endforeach()
# Not reported: the marked open, a write, a buffer, a comment, a listed open, the door and a test.
foreach(allowed "Reader.cpp:16" "Reader.cpp:21" "Listed.cpp" "Door.cpp" "ReaderTest")
  if(out MATCHES "${allowed}")
    message(FATAL_ERROR "allowed open ${allowed} reported:\n${out}")
  endif()
endforeach()
