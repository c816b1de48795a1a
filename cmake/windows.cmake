# The Windows build, included by the top-level CMakeLists.txt when WIN32 holds
# (cross build: cmake/toolchain-mingw64.cmake, Qt from scripts/setup-mingw-qt.sh).
#
# Qt is linked statically, and so is the C++ runtime: every program is one file that
# starts without any DLL beside it. Qt's static CMake files compile an import unit for
# each plug-in they know into every program (the platform integration qwindows, the
# style windowsvista and the gif/ico/jpeg image readers of this Qt), so the plug-ins
# are registered before main runs without any code of ours.
enable_language(RC)

if(MINGW)
  add_link_options(-static)
endif()

# The other platform integrations of this Qt (direct2d, minimal, offscreen) are never
# chosen by the program; leaving them out saves a second copy of the Windows integration
# in every program and a good part of the link time. Qt's import logic skips a plug-in
# whose QT_PLUGIN_EXTENDS names a module the program does not use.
foreach(plugin QWindowsDirect2DIntegrationPlugin QMinimalIntegrationPlugin QOffscreenIntegrationPlugin)
  if(TARGET Qt5::${plugin})
    set_property(TARGET Qt5::${plugin} PROPERTY QT_PLUGIN_EXTENDS Qt5::NivoraUnused)
  endif()
endforeach()

# The Qt Test suites that make sense on Windows: the Win32 layer (registry, system
# information, naming), and what runs on a different OpenGL and window-system path there
# (WGL instead of GLX, the Windows style): the render widget, the shader picture, the
# failure log and the dialog parts; and the dialogs in each language, with the translations
# built into the program (Qt's own among them, which only this build carries). Each one links the whole static Qt, so the list is kept
# short; tests/CMakeLists.txt skips every other suite in this build. The few test functions
# about Unix or X11 alone are not compiled into the Windows build (#ifndef Q_OS_WIN).
set(NIVORA_WINDOWS_TESTS commandline sysinfo qtnivora shaderloader shader dialogparts winplatform translations)

# nivora_windows_program(TARGET): the screen saver itself, Nivora.scr, with its icon and
# the description that the screen-saver control panel shows.
function(nivora_windows_program target)
  set(rc ${PROJECT_SOURCE_DIR}/resources/windows/nivora.rc)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/resources/windows
    COMPILE_DEFINITIONS "NIVORA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};NIVORA_VERSION_MINOR=${PROJECT_VERSION_MINOR};NIVORA_VERSION_PATCH=${PROJECT_VERSION_PATCH}")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Nivora SUFFIX .scr)
endfunction()

# The Win32 helper of the end-to-end tests (tests/win32/hosthelper.cpp): a plain console
# program without Qt.
if(NIVORA_BUILD_TESTS)
  add_executable(nivora_hosthelper ${PROJECT_SOURCE_DIR}/tests/win32/hosthelper.cpp)
  target_link_libraries(nivora_hosthelper PRIVATE user32 gdi32 advapi32 version)
  # Another program and the logoff, for tests/win32/manners.sh.
  add_executable(nivora_sessionhelper ${PROJECT_SOURCE_DIR}/tests/win32/sessionhelper.cpp)
  target_link_libraries(nivora_sessionhelper PRIVATE user32 gdi32)
endif()
