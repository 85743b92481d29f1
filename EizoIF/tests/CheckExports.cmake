# libZVEizoIF exports its classes and its colour math; the SDK's calls and the scene stay inside.
# cmake -DNM=<nm> -DLIBRARY=<libZVEizoIF.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
foreach(public "Kplx_EizoIF_base::PreCalibrate" "Kplx_EizoIF_mac::m_instance" "vtable for Kplx_EizoIF_mac"
    "Yxy2XYZ(double const*, double*)" "XYZ2RGB(double const*, double*)")
  string(FIND "${listing}" "${public}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not exported: ${public}")
  endif()
endforeach()
if(listing MATCHES "(^|\n)[0-9a-f]* +[A-Za-z] (EM_|EizoSim::|Instruments::|Host::)")
  message(SEND_ERROR "an internal symbol is exported: ${CMAKE_MATCH_0}")
endif()
