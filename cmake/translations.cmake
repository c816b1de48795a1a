# The dialogs' translations, included by the top-level CMakeLists.txt after nivora_resources.
#
# translations/nivora_<language>.ts (kept up to date with scripts/update-translations.sh)
# are compiled by the host's lrelease into .qm files, which go into the program's resources
# under :/translations/, so that even the one-file Windows program carries them. The
# Windows build carries Qt's own qtbase_<language>.qm there as well, taken from the host's
# Qt translations (the same Qt version); on Linux Qt finds them in its translations folder
# (Debian: qttranslations5-l10n). The static Qt of the cross build has no lrelease, so the
# host's is used in both builds.
set(NIVORA_LANGUAGES de es fr it ja nl pl pt_BR ru zh_CN)
# The program knows the same list (app/translations.cpp).
string(REPLACE ";" " " languages_text "${NIVORA_LANGUAGES}")
target_compile_definitions(nivora_core PRIVATE "NIVORA_LANGUAGES=\"${languages_text}\"")

find_program(NIVORA_LRELEASE NAMES lrelease-qt5 lrelease
  HINTS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin NO_CMAKE_FIND_ROOT_PATH)
if(NOT NIVORA_LRELEASE)
  message(FATAL_ERROR "lrelease not found (Debian: qttools5-dev-tools); it builds the translations")
endif()

set(translations_dir ${PROJECT_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${translations_dir})
set(qm_files)
set(qrc_entries)
foreach(language IN LISTS NIVORA_LANGUAGES)
  set(ts ${PROJECT_SOURCE_DIR}/translations/nivora_${language}.ts)
  set(qm ${translations_dir}/nivora_${language}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${NIVORA_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts} VERBATIM)
  list(APPEND qm_files ${qm})
  string(APPEND qrc_entries "        <file>nivora_${language}.qm</file>\n")
endforeach()

if(WIN32)
  set(NIVORA_QT_TRANSLATIONS_DIR /usr/share/qt5/translations CACHE PATH
    "Where the host's Qt translations (qtbase_<language>.qm) are, to be built into the Windows program")
  foreach(language IN LISTS NIVORA_LANGUAGES)
    set(source ${NIVORA_QT_TRANSLATIONS_DIR}/qtbase_${language}.qm)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} not found (Debian: qttranslations5-l10n)")
    endif()
    set(qm ${translations_dir}/qtbase_${language}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${qm}
      DEPENDS ${source} VERBATIM)
    list(APPEND qm_files ${qm})
    string(APPEND qrc_entries "        <file>qtbase_${language}.qm</file>\n")
  endforeach()
endif()

set(qrc ${translations_dir}/translations.qrc)
file(GENERATE OUTPUT ${qrc} CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/translations\">\n${qrc_entries}    </qresource>\n</RCC>\n")
set(qrc_source ${translations_dir}/qrc_translations.cpp)
add_custom_command(OUTPUT ${qrc_source}
  COMMAND Qt5::rcc --name translations --output ${qrc_source} ${qrc}
  DEPENDS ${qrc} ${qm_files} VERBATIM)
set_source_files_properties(${qrc_source} PROPERTIES SKIP_AUTOGEN ON)
target_sources(nivora_resources PRIVATE ${qrc_source})
