# The Linux installation and its Debian package, included by the top-level CMakeLists.txt
# when neither WIN32 nor APPLE holds.
#
#   cmake --install BUILD [--prefix DIR]   the files below under DIR (default /usr/local)
#   cpack --config BUILD/CPackConfig.cmake the Debian package, always for the prefix /usr
#                                          (scripts/package.sh does both steps and more)
#
# What is installed, relative to the prefix:
#   libexec/xscreensaver/nivora                the program, in the folder the X11 hosts
#                                              take their programs from
#   bin/nivora                                 a relative symbolic link to it, for the
#                                              configuration dialog from a shell or a menu
#   share/xscreensaver/config/nivora.xml       the entry of xscreensaver's settings
#   share/applications/screensavers/nivora.desktop
#                                              the theme of mate-screensaver and the like
#   share/applications/nivora.desktop          the menu entry of the configuration dialog
#   share/icons/hicolor/<n>x<n>/apps/nivora.png
#   share/man/man6/nivora.6.gz
#   share/doc/nivora/{copyright,changelog.gz}
#
# The screen-saver entry names /usr/libexec/xscreensaver/nivora: the hosts run programs
# only from their own hack folder, so the installation is meant for the prefix /usr.
#
# The program names its setting and its failure log after its own file name. The link
# changes nothing there: Qt takes the program's path from /proc/self/exe, which names the
# file the link points to, so both names give "nivora".
include(GNUInstallDirs)

set(NIVORA_PACKAGE_MAINTAINER "Nivora developers <nivora@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)
set(linux_out ${PROJECT_BINARY_DIR}/linux)
set(hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/nivora)
# Directories made by the installation are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program icon in the sizes the hicolor theme has folders for, drawn at build time.
set(NIVORA_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(nivora_makehicolor resources/tools/makehicolor.cpp resources/tools/programicon.cpp)
target_link_libraries(nivora_makehicolor PRIVATE Qt5::Gui nivora_warnings)
# A tool that runs during the build is built plain, also in the sanitizer and fuzzer
# builds: a leak report at its exit would fail the build.
set_target_properties(nivora_makehicolor PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
set(icons)
foreach(size IN LISTS NIVORA_ICON_SIZES)
  list(APPEND icons ${linux_out}/hicolor/${size}x${size}/apps/nivora.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND nivora_makehicolor ${linux_out}/hicolor ${NIVORA_ICON_SIZES}
  DEPENDS nivora_makehicolor
  COMMENT "Drawing the hicolor icons")

# The manual page and the change log, compressed as Debian keeps them (-n: no time stamp
# inside, so an unchanged file packs the same every time). The change log is made from
# CHANGELOG.md, and the build stops when its newest version is not the project's.
find_program(NIVORA_GZIP gzip)
if(NOT NIVORA_GZIP)
  message(FATAL_ERROR "gzip is needed to build the manual page and the change log")
endif()
add_custom_command(OUTPUT ${linux_out}/nivora.6.gz
  COMMAND ${NIVORA_GZIP} -9 -n -c ${linux_dir}/nivora.6 > ${linux_out}/nivora.6.gz
  DEPENDS ${linux_dir}/nivora.6
  VERBATIM)
add_custom_command(OUTPUT ${linux_out}/changelog.gz
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/debchangelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${PROJECT_VERSION} ${NIVORA_PACKAGE_MAINTAINER} > ${linux_out}/changelog
  COMMAND ${NIVORA_GZIP} -9 -n -c ${linux_out}/changelog > ${linux_out}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debchangelog.sh
  COMMENT "Writing the Debian change log from CHANGELOG.md"
  VERBATIM)
set(compressed ${linux_out}/nivora.6.gz ${linux_out}/changelog.gz)
add_custom_target(nivora_linux_data ALL DEPENDS ${icons} ${compressed})

# The link from bin/ to the program, relative so that it holds under any prefix.
file(RELATIVE_PATH link_target ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver/nivora)
file(MAKE_DIRECTORY ${linux_out}/bin)
file(CREATE_LINK ${link_target} ${linux_out}/bin/nivora SYMBOLIC)

install(TARGETS nivora RUNTIME DESTINATION ${hack_dir})
# A stripped installation (cmake --install --strip, and CPack) also leaves out the sections
# that Debian's own stripping removes: the compilers' identification strings.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${hack_dir}/nivora\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"objcopy failed on the installed program\")
    endif()
  endif()")
install(FILES ${linux_out}/bin/nivora DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_dir}/nivora.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)
install(FILES ${linux_dir}/nivora-screensaver.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers RENAME nivora.desktop)
install(FILES ${linux_dir}/nivora.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(DIRECTORY ${linux_out}/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES ${linux_out}/nivora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${linux_dir}/copyright ${linux_out}/changelog.gz DESTINATION ${doc_dir})

# The Debian package. Its version is the project's; its dependencies are what
# dpkg-shlibdeps finds the program linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nivora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sky-and-lightning screen saver on OpenGL")
set(CPACK_PACKAGE_DESCRIPTION "\
Nivora draws blue cloud noise drifting across a dark sky and, now and then,
a pale lightning bolt with a wide glow, all in one OpenGL fragment shader.

It runs under xscreensaver and mate-screensaver (and other hosts that start
their programs the same way), full screen on its own, or inside a host's
window. On Wayland compositors with the wlr layer shell (sway and others) it
draws on the background layer, for a screen locker or a live background.
Without arguments it opens its configuration dialog, with a live preview and
the one option: whether only Alt+F4 ends the full-screen mode.
")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NIVORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver")
# Qt's own texts in the dialogs (the Close button, the About Qt box) in the user's language;
# Nivora's own translations are built into the program.
# Qt's Wayland platform, which /s and --layer-shell run on under a Wayland compositor; the
# library of --layer-shell itself (LayerShellQt) comes in through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qttranslations5-l10n, qtwayland5")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
