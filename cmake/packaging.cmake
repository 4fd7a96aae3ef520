# Installation and the Debian package.
#   cmake --install build [--prefix DIR]    the program, its manual page, the bash completion, the examples
#   cd build && cpack -G DEB                velvis_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS velvis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS tools/velvis-difftool DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its window module in ../lib/velvis beside its folder.
if(TARGET velvis_window)
  install(TARGETS velvis_window LIBRARY DESTINATION lib/velvis)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

set(VELVIS_PACKAGE_MAINTAINER "velvis maintainers <maintainers@users.noreply.c-seed-87533441.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian wants manual pages and changelogs compressed, without a name or time
# stamp in the gzip header; configuring again whenever the source changes
# keeps the copy fresh. Without gzip the file is installed as it is.
find_program(VELVIS_GZIP gzip)
function(velvisInstallCompressed source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
  set(result 1)
  if(VELVIS_GZIP)
    execute_process(COMMAND ${VELVIS_GZIP} -9 -n -c ${source} OUTPUT_FILE ${compressed} RESULT_VARIABLE result)
  endif()
  if(result EQUAL 0)
    install(FILES ${compressed} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination})
  endif()
endfunction()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/velvis.1
             ${PROJECT_SOURCE_DIR}/docs/velvis-difftool.1 ${PROJECT_SOURCE_DIR}/NEWS)
velvisInstallCompressed(${PROJECT_SOURCE_DIR}/docs/velvis.1 ${CMAKE_INSTALL_MANDIR}/man1)
velvisInstallCompressed(${PROJECT_SOURCE_DIR}/docs/velvis-difftool.1 ${CMAKE_INSTALL_MANDIR}/man1)
velvisDebianChangelog(${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_BINARY_DIR}/changelog "${VELVIS_PACKAGE_MAINTAINER}")
velvisInstallCompressed(${PROJECT_BINARY_DIR}/changelog ${CMAKE_INSTALL_DOCDIR})
# The licences, in Debian's machine-readable form (velvis's own and the font's).
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Where bash-completion looks for a command's completion when it is first used.
install(FILES completion/velvis DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The README of the installed program, not that of the source tree (which
# describes scripts and tests the package does not hold); it shows these
# pictures by their paths relative to it.
install(FILES packaging/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/showcase.png docs/diff.png docs/latch.svg docs/computer-machine.png docs/processor-classic.png
              docs/processor-editor.png docs/editor-components.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# What --inventory writes and --check reads, with the example rules and a submission that breaks them.
install(FILES docs/inventory.schema.json docs/inventory.md docs/check-rules.example.json docs/alice.circ
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# What --diff --format json writes.
install(FILES docs/diff.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples FILES_MATCHING PATTERN "*.circ")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velvis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "velvis maintainers")
set(CPACK_PACKAGE_CONTACT ${VELVIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for Logisim circuit files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "velvis shows the circuit files of the Logisim digital circuit editor\n"
    "(.circ): it lists the circuits of a file, or draws one of them on a\n"
    "16-colour screen in a window that the arrow keys scroll. Each key press\n"
    "reads the file again, so a circuit saved from the editor shows its new\n"
    "state. With --snapshot it draws without a window and writes a PNG, for\n"
    "scripts and documentation.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELVIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the libraries and their versions
# when cpack runs; without it, the libraries the program links are named by hand.
find_program(VELVIS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELVIS_DPKG_SHLIBDEPS)
  set(CPACK_VELVIS_DPKG_SHLIBDEPS ${VELVIS_DPKG_SHLIBDEPS})
  set(CPACK_VELVIS_BINARY_DIR ${PROJECT_BINARY_DIR})
  # Where the build puts them (CPack's variables take no generator expressions).
  set(CPACK_VELVIS_BINARIES ${PROJECT_BINARY_DIR}/velvis)
  if(TARGET velvis_window)
    list(APPEND CPACK_VELVIS_BINARIES ${PROJECT_BINARY_DIR}/velvis-window.so)
  endif()
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_dependencies.cmake)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libpng16-16")
  if(VELVIS_WITH_SDL)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0")
  endif()
endif()

include(CPack)
