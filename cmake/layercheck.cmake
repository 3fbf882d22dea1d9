# tonvella_forbid_includes(TARGET target PATTERNS regex... [WHY text] [EXCLUDE_FROM_ALL])
# Fails the build when any source of TARGET includes, directly or through other headers,
# a file whose path matches one of PATTERNS. It reads the dependency files the compiler
# writes for every object, so the check sees exactly what the compiler saw. Targets that
# link TARGET wait for the check, so a forbidden include stops the build before them.
# Make leaves those files beside the objects; Ninja reads them into its own log and deletes
# them, so under Ninja the check asks Ninja for what it read.
function(tonvella_forbid_includes)
  cmake_parse_arguments(F "EXCLUDE_FROM_ALL" "TARGET;WHY" "PATTERNS" ${ARGN})
  get_target_property(binaryDir ${F_TARGET} BINARY_DIR)
  set(stamp ${binaryDir}/${F_TARGET}.layers.ok)
  string(REPLACE ";" "|" joined "${F_PATTERNS}")
  set(ninja "")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(ninja "-DNINJA=${CMAKE_MAKE_PROGRAM}" "-DBUILD_ROOT=${CMAKE_BINARY_DIR}")
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${F_TARGET}>,|>" "-DPATTERN=${joined}" -DCOMPILE_DIR=${binaryDir}
            "-DWHY=${F_WHY}" -DSTAMP=${stamp} ${ninja} -P ${CMAKE_SOURCE_DIR}/cmake/layercheck-run.cmake
    DEPENDS ${F_TARGET} $<TARGET_OBJECTS:${F_TARGET}> ${CMAKE_SOURCE_DIR}/cmake/layercheck-run.cmake
    COMMENT "Checking the includes of ${F_TARGET}"
    VERBATIM)
  set(all ALL)
  if(F_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  add_custom_target(${F_TARGET}_layers ${all} DEPENDS ${stamp})
endfunction()

# What the player's inner layers may not see: toolkit headers beyond Qt Core, GStreamer,
# GLib, D-Bus, SQL and TagLib, and the outer layers of our own.
set(KIRO_TOOLKIT_HEADERS "/Qt(Gui|Widgets|DBus|Sql|Multimedia)/" "/gstreamer-1.0/" "/glib-2.0/" "/taglib/" "/sqlite3\\.h")
set(KIRO_LOGIC_FORBIDDEN ${KIRO_TOOLKIT_HEADERS} "^${CMAKE_SOURCE_DIR}/kiro/(outside|windows|app)/")
set(KIRO_LOGIC_WHY "kiro/logic may include only Qt Core, the libraries, interfaces and logic:")
