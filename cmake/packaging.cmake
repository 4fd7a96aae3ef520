# Installation and the Debian package.
#   cmake --install build [--prefix DIR]    the program, its manual page, the examples
#   cd build && cpack -G DEB                velvis_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS velvis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its window module in ../lib/velvis beside its folder.
if(TARGET velvis_window)
  install(TARGETS velvis_window LIBRARY DESTINATION lib/velvis)
endif()

# Debian wants manual pages compressed, without a name or time stamp in the
# gzip header; configuring again whenever the page changes keeps the copy fresh.
set(VELVIS_MAN_PAGE ${PROJECT_SOURCE_DIR}/docs/velvis.1)
set(VELVIS_MAN_PAGE_GZ ${PROJECT_BINARY_DIR}/velvis.1.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELVIS_MAN_PAGE})
find_program(VELVIS_GZIP gzip)
if(VELVIS_GZIP)
  execute_process(COMMAND ${VELVIS_GZIP} -9 -n -c ${VELVIS_MAN_PAGE}
                  OUTPUT_FILE ${VELVIS_MAN_PAGE_GZ} RESULT_VARIABLE VELVIS_GZIP_RESULT)
endif()
if(VELVIS_GZIP AND VELVIS_GZIP_RESULT EQUAL 0)
  install(FILES ${VELVIS_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${VELVIS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows these pictures by their paths relative to the README.
install(FILES docs/showcase.png docs/computer-machine.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples FILES_MATCHING PATTERN "*.circ")

set(VELVIS_PACKAGE_MAINTAINER "velvis maintainers <maintainers@users.noreply.c-seed-87533441.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velvis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "velvis maintainers")
set(CPACK_PACKAGE_CONTACT ${VELVIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for Logisim circuit files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION "velvis lists the circuits of a Logisim circuit file (.circ) or draws one\n"
    "of them, black on white, on a 640 x 350 screen that the arrow keys scroll.\n"
    "Every key press reads the file again and redraws it. With --snapshot it\n"
    "draws without a window and writes the screen as a PNG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELVIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the libraries and their versions;
# without it, the libraries the program links are named by hand.
find_program(VELVIS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELVIS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libpng16-16")
  if(VELVIS_WITH_SDL)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0")
  endif()
endif()

include(CPack)
