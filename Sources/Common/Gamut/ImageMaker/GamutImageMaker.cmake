# gamut_images(<out var> PREFIX <resource prefix> NAMES <name>...)
# Draws <name>.png with GamutImageMaker into this folder's build tree and writes a resource file
# holding them under the prefix; <out var> names the resource file to add to a target, and
# Q_INIT_RESOURCE(<out var>) loads it from a static library.
function(gamut_images out)
  cmake_parse_arguments(ARG "" "PREFIX" "NAMES" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/gamut-images)
  set(pngs)
  set(entries)
  foreach(name IN LISTS ARG_NAMES)
    list(APPEND pngs ${folder}/${name}.png)
    string(APPEND entries "    <file>${name}.png</file>\n")
  endforeach()
  list(JOIN ARG_NAMES " " names)
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${VELQUOR_BUILD_TOOL_ENV} $<TARGET_FILE:GamutImageMaker> ${folder} ${ARG_NAMES}
    DEPENDS GamutImageMaker
    COMMENT "Drawing ${names}"
    VERBATIM)
  # The resource file names its initialiser: qInitResources_<out var>.
  set(qrc ${folder}/${out}.qrc)
  # Written only when its text changes: a newer file at each configure would run the target's
  # moc, uic and rcc again, and recompile what includes their output.
  file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"${ARG_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n" @ONLY)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
  qt5_add_resources(rcc_source ${qrc})
  set_source_files_properties(${rcc_source} PROPERTIES OBJECT_DEPENDS "${pngs}")
  set(${out} ${rcc_source} ${pngs} PARENT_SCOPE)
endfunction()
