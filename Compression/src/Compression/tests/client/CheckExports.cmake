# What libLutpack exports: the five C functions, their core functions and the type information
# of the classes the core takes; nothing else, and none of the standard library's template copies.
# cmake -DNM=<nm> -DLIBRARY=<libLutpack.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

set(names)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]* +[A-Za-z] (.*)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(failed FALSE)
foreach(name IN LISTS names)
  if(NOT name MATCHES "^(deltaCompress|deltaDecompress|deltaSteepRange|deltaSteepTable|reorderCompressedData)$"
     AND NOT name MATCHES "^(bool )?compression::"
     AND NOT name MATCHES "^(typeinfo|typeinfo name|vtable|VTT) for compression::")
    message(SEND_ERROR "exported but not part of the interface: ${name}")
    set(failed TRUE)
  endif()
endforeach()

foreach(function deltaSteepRange deltaSteepTable deltaCompress deltaDecompress reorderCompressedData)
  list(FIND names ${function} at)
  if(at EQUAL -1)
    message(SEND_ERROR "not exported: ${function}")
    set(failed TRUE)
  endif()
  string(JOIN "\n" all ${names})
  if(NOT all MATCHES "(^|\n)compression::_${function}\\(")
    message(SEND_ERROR "not exported: compression::_${function}")
    set(failed TRUE)
  endif()
endforeach()
foreach(info "typeinfo for compression::Exception" "vtable for compression::ConsoleLogger")
  list(FIND names "${info}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not exported: ${info}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "libLutpack exports the wrong set of names")
endif()
