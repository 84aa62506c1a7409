# What `cmake --install` lays out and what the Debian package holds: the
# program, kaven-cli, kaven-sim, the demo laboratory's builder kaven-demo-folder
# and its launcher kaven-demo in bin; the files a program folder starts
# with (the sounds) in share/kaven, which the program copies into a new
# per-user program folder; the desktop entries, the icons, the README and the
# user guide.
include(GNUInstallDirs)
# The package needs the programs only, not the benchmarks or the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)

# On Windows the program is a window program, without a console of its own.
set_target_properties(kaven PROPERTIES WIN32_EXECUTABLE ON)
install(TARGETS kaven kaven-cli kaven-demo-folder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The simulated instrument serves a pseudo-terminal, which Windows has not;
# the demo's launcher starts it beside the program.
if(TARGET kaven-sim)
  install(TARGETS kaven-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/kaven-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${KAVEN_ASSETS_DIR}/stop.wav DESTINATION ${CMAKE_INSTALL_DATADIR}/kaven)
install(FILES ${KAVEN_ASSETS_DIR}/zvuky/hejty.wav DESTINATION ${CMAKE_INSTALL_DATADIR}/kaven/zvuky)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KAVEN_ASSETS_DIR}/icons/${size}x${size}/apps/kaven.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(UNIX)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kaven.desktop
                ${PROJECT_SOURCE_DIR}/packaging/kaven-demo.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

# The Debian package (cpack -G DEB in a release build). Its dependencies are
# found by dpkg-shlibdeps (package dpkg-dev) from the libraries the programs
# use, and the translations below.
set(CPACK_PACKAGE_NAME kaven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-track Rn-222 in water counting: control and evaluation")
set(CPACK_PACKAGE_DESCRIPTION
    "KAVEN runs a two-track counting instrument for Rn-222 in water samples over a serial port and evaluates what it measures: sample activity with decision threshold, detection limit and uncertainty, chamber efficiency and background, detector plateau and working point, and spectra. It comes with kaven-cli, the same logic without windows, kaven-sim, a simulated instrument on a pseudo-terminal, and kaven-demo, which starts the program on a demo laboratory with the simulated instrument.")
set(CPACK_PACKAGE_CONTACT "KAVEN <kaven@lab.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://lab.example/kaven")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Czech texts (the standard buttons and dialogs) come from a package
# that no library links; dpkg-shlibdeps adds the libraries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
