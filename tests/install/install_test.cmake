# Steps of the install test, run with `cmake -P`: STEP=Install fills PREFIX and checks what it holds;
# STEP=FindPackage and STEP=PkgConfig build the consumer against PREFIX and run it.

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Command failed (${rc}): ${ARGN}\n${out}${err}")
  endif()
endfunction()

# The consumer must start, print the release text and free its context cleanly.
function(check_consumer program)
  execute_process(COMMAND ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "Ombrix ${VERSION}\n")
    message(FATAL_ERROR "${program} exited with ${rc}, printed '${out}'\n${err}")
  endif()
endfunction()

separate_arguments(sanitize_flags UNIX_COMMAND "${SANITIZE_FLAGS}")

if(STEP STREQUAL "Install")
  file(REMOVE_RECURSE ${PREFIX})
  run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
  list(SORT installed)
  set(expected
    ${INCLUDEDIR}/ombrix.h
    ${LIBDIR}/${LIBRARY_FILE} ${LIBDIR}/${LIBRARY_SONAME} ${LIBDIR}/${LIBRARY_LINK}
    ${LIBDIR}/cmake/Ombrix/OmbrixConfig.cmake ${LIBDIR}/cmake/Ombrix/OmbrixConfig-${CONFIG}.cmake
    ${LIBDIR}/cmake/Ombrix/OmbrixConfigVersion.cmake
    ${LIBDIR}/pkgconfig/ombrix.pc)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    list(JOIN installed "\n  " installed_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "Installed files:\n  ${installed_text}\nexpected:\n  ${expected_text}")
  endif()

  # Version links: lib.so -> lib.so.MAJOR -> lib.so.MAJOR.MINOR.PATCH.
  file(READ_SYMLINK ${PREFIX}/${LIBDIR}/${LIBRARY_LINK} link_target)
  file(READ_SYMLINK ${PREFIX}/${LIBDIR}/${LIBRARY_SONAME} soname_target)
  if(NOT link_target STREQUAL LIBRARY_SONAME OR NOT soname_target STREQUAL LIBRARY_FILE)
    message(FATAL_ERROR "Version links: ${LIBRARY_LINK} -> '${link_target}', "
                        "${LIBRARY_SONAME} -> '${soname_target}'")
  endif()

elseif(STEP STREQUAL "FindPackage")
  set(build ${WORK_DIR}/find_package)
  file(REMOVE_RECURSE ${build})
  string(REPLACE ";" " " flags "${sanitize_flags}")
  run_checked(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DOMBRIX_REQUIRED_VERSION=${VERSION}
    -DCMAKE_C_FLAGS=${flags} -DCMAKE_EXE_LINKER_FLAGS=${flags})
  run_checked(${CMAKE_COMMAND} --build ${build})
  check_consumer(${build}/consumer)

elseif(STEP STREQUAL "PkgConfig")
  set(build ${WORK_DIR}/pkg_config)
  file(REMOVE_RECURSE ${build})
  file(MAKE_DIRECTORY ${build})
  # Only the installed ombrix.pc may be found.
  set(ENV{PKG_CONFIG_LIBDIR} ${PREFIX}/${LIBDIR}/pkgconfig)
  unset(ENV{PKG_CONFIG_PATH})
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ombrix
    RESULT_VARIABLE rc OUTPUT_VARIABLE pc_flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs ombrix failed (${rc}): ${err}")
  endif()
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  run_checked(${C_COMPILER} ${sanitize_flags} ${CONSUMER_DIR}/consumer.c -o ${build}/consumer
    ${pc_flags} -Wl,-rpath,${PREFIX}/${LIBDIR})
  check_consumer(${build}/consumer)

else()
  message(FATAL_ERROR "Unknown STEP '${STEP}'")
endif()
