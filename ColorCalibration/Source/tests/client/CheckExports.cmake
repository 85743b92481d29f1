# What libOrdvaneColorCalibration exports: its own classes are all in ColorCalibration or CVAL, and
# of the internal ones (the controller, the target colour space, the log, the threads, the
# connections) nothing leaves the library.
# cmake -DNM=<nm> -DLIBRARY=<libOrdvaneColorCalibration.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
set(failed FALSE)
foreach(internal DisplayController DisplayColorSpace Logger ObserverThread CalibrateThread CalibrationState
    MatchingEngine DisplayConnection LoopbackConnection)
  # A member or the type information of the class; its name in another's parameters is fine.
  if(listing MATCHES "(^|\n)[0-9a-f]* +[A-Za-z] ((typeinfo|typeinfo name|vtable|VTT) for )?ColorCalibration::${internal}(::|\n)")
    message(SEND_ERROR "internal class exported: ColorCalibration::${internal}")
    set(failed TRUE)
  endif()
  if(listing MATCHES "(^|\n)[0-9a-f]* +[A-Za-z] (typeinfo for |vtable for )?${internal}[^A-Za-z]")
    message(SEND_ERROR "a class outside the library's namespaces: ${internal}")
    set(failed TRUE)
  endif()
endforeach()
foreach(public "ColorCalibration::ColorCalibrator::getInstance" "vtable for ColorCalibration::IMeasureObserver"
    "vtable for ColorCalibration::FileObserver" "typeinfo for ColorCalibration::CalException"
    "CVAL::YxyColorValue::YxyColorValue")
  string(FIND "${listing}" "${public}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not exported: ${public}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "libOrdvaneColorCalibration exports the wrong set")
endif()
