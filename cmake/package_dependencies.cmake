# Read by cpack before it builds each package (CPACK_PROJECT_CONFIG_FILE): the
# Debian package's Depends, worked out by dpkg-shlibdeps from the program and
# the window module as built. CPack could do it itself (SHLIBDEPS), but then it
# also calls ldconfig in postinst and postrm for any shared object under
# /usr/lib, and the window module is private to velvis: no soname, not on the
# linker's path. So the package has no maintainer scripts at all.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_VELVIS_DPKG_SHLIBDEPS)
  set(work ${CPACK_VELVIS_BINARY_DIR}/shlibdeps)
  # dpkg-shlibdeps wants a source package's control file where it runs.
  file(WRITE ${work}/debian/control "Source: velvis\n\nPackage: velvis\nArchitecture: any\n")
  set(arguments "")
  foreach(binary IN LISTS CPACK_VELVIS_BINARIES)
    list(APPEND arguments -e${binary})
  endforeach()
  execute_process(COMMAND ${CPACK_VELVIS_DPKG_SHLIBDEPS} -O ${arguments} WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE substitutions ERROR_VARIABLE messages RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT substitutions MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps could not work out the package's dependencies:\n${messages}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
