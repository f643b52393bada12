# The interface's texts for translators. lupdate (Debian's qt6-l10n-tools) reads every text marked
# in the sources into a template, build/translations/talkwren.ts; lrelease compiles each translation,
# translations/talkwren_<language>.ts, and the program carries them all, chosen by the user's
# languages at start. A pseudo-translation, talkwren_qps.qm ("qps" is a language code reserved for
# local use), shows every text visibly changed and a third longer: LANGUAGE=qps selects it.
find_program(TALKWREN_LUPDATE lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
find_program(TALKWREN_LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)

set(TALKWREN_TRANSLATIONS_DIR ${PROJECT_BINARY_DIR}/translations)
file(GLOB_RECURSE marked_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
list(JOIN marked_sources "\n" source_lines)
file(CONFIGURE OUTPUT ${TALKWREN_TRANSLATIONS_DIR}/sources.txt CONTENT "${source_lines}\n")

set(translation_template ${TALKWREN_TRANSLATIONS_DIR}/talkwren.ts)
add_custom_command(OUTPUT ${translation_template}
  COMMAND ${TALKWREN_LUPDATE} -silent -no-obsolete -locations relative -source-language en
          -I ${PROJECT_SOURCE_DIR}/src @${TALKWREN_TRANSLATIONS_DIR}/sources.txt -ts ${translation_template}
  DEPENDS ${marked_sources} VERBATIM)
add_custom_target(translation_template ALL DEPENDS ${translation_template})

# The pseudo-translation's maker runs on the build machine.
add_executable(talkwren_pseudo_translate ${PROJECT_SOURCE_DIR}/tools/PseudoTranslate.cpp)
target_link_libraries(talkwren_pseudo_translate PRIVATE Qt6::Core)
set(pseudo_translation ${TALKWREN_TRANSLATIONS_DIR}/talkwren_qps.ts)
add_custom_command(OUTPUT ${pseudo_translation}
  COMMAND talkwren_pseudo_translate ${translation_template} ${pseudo_translation}
  DEPENDS talkwren_pseudo_translate ${translation_template} VERBATIM)

file(GLOB translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/talkwren_*.ts)
set(TALKWREN_COMPILED_TRANSLATIONS)
foreach(translation IN LISTS translations pseudo_translation)
  get_filename_component(name ${translation} NAME_WE)
  set(compiled ${TALKWREN_TRANSLATIONS_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${compiled} COMMAND ${TALKWREN_LRELEASE} -silent ${translation} -qm ${compiled}
                     DEPENDS ${translation} VERBATIM)
  list(APPEND TALKWREN_COMPILED_TRANSLATIONS ${compiled})
endforeach()
