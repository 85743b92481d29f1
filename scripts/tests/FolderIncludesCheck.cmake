# Runs scripts/check-folder-includes on a hand-made tree: with the forbidden includes allowed it
# passes, and with the floors alone it fails with one line per include from a lower folder to a
# higher one or between two roads, and one per allow line nothing needs.
#   cmake -DPYTHON=... -DSCRIPTS=<source>/scripts -P FolderIncludesCheck.cmake
set(data ${SCRIPTS}/tests/data/folders)

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-folder-includes --root ${data}/tree --rules ${data}/rules-allowed.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "12 includes of 10 files in 4 folders, all allowed")
  message(FATAL_ERROR "the allowed tree did not pass (rc ${rc}):\n${out}${err}")
endif()

execute_process(COMMAND ${PYTHON} ${SCRIPTS}/check-folder-includes --root ${data}/tree --rules ${data}/rules.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the forbidden tree gave rc ${rc}, not 1:\n${out}${err}")
endif()
foreach(expected
    "Base/Shared/Reader.cpp:5 includes RoadA/Page.h \\(\\[Roads\\] sits above \\[Bottom\\]\\)"
    "RoadA/Page.cpp:2 includes RoadB/Sheet.h \\(RoadB is another folder of \\[Roads\\]\\)"
    "RoadB/Sheet.cpp:2 includes Top/Window.h \\(\\[Top\\] sits above \\[Roads\\]\\)"
    "rules.txt:5: no include of RoadA/Page.cpp needs allow RoadA/Page.cpp -> RoadB/Gone.h")
  if(NOT out MATCHES "check-folder-includes: [^\n]*${expected}")
    message(FATAL_ERROR "missing \"${expected}\" in:\n${out}")
  endif()
endforeach()
# Not reported: the top including every road, a road the floor below, an allowed folder, a name
# that also lives on a reachable floor, and a test including the top.
foreach(allowed "Top/Window.h:" "RoadA/Page.h:" "RoadA/Page.cpp:3" "Reader.cpp:2" "ReaderTest")
  if(out MATCHES "${allowed}")
    message(FATAL_ERROR "allowed include ${allowed} reported:\n${out}")
  endif()
endforeach()
