# What `cmake --install` puts on a system, and the Debian package that scripts/package makes of it
# with CPack.
include(GNUInstallDirs)

install(TARGETS talkwren RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/talkwren.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/talkwren.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/talkwren.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and changelogs are kept compressed, with no name or time in the header, so that the
# same sources give the same package.
function(talkwren_compress source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9n --stdout ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()

function(talkwren_git_setting key result)
  execute_process(COMMAND git config ${key} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

# The package's maintainer: TALKWREN_PACKAGE_MAINTAINER when given, else the packager as Debian's
# tools name them (DEBFULLNAME and DEBEMAIL), else git's user of this checkout.
set(TALKWREN_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package as 'Name <address>' (default: the packager)")
set(package_maintainer "${TALKWREN_PACKAGE_MAINTAINER}")
if(NOT package_maintainer)
  set(name "$ENV{DEBFULLNAME}")
  set(address "$ENV{DEBEMAIL}")
  if(NOT name)
    talkwren_git_setting(user.name name)
  endif()
  if(NOT address)
    talkwren_git_setting(user.email address)
  endif()
  if(name AND address)
    set(package_maintainer "${name} <${address}>")
  endif()
endif()
# The changelog entry is dated by the last commit, so that a rebuild of the same sources matches.
execute_process(COMMAND git log -1 --format=%cD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE package_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT package_date)
  string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

set(packaging ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${packaging}/changelog @ONLY)
talkwren_compress(${packaging}/changelog ${packaging}/changelog.gz)
talkwren_compress(${PROJECT_SOURCE_DIR}/data/talkwren.1 ${packaging}/talkwren.1.gz)
add_custom_target(talkwren_packaging_files ALL DEPENDS ${packaging}/changelog.gz ${packaging}/talkwren.1.gz)
install(FILES ${packaging}/talkwren.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's place for them is named after the package, not the project.
install(FILES ${packaging}/changelog.gz ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talkwren)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talkwren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${package_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "push-to-talk dictation into the field you were typing in")
# Debian shows the description as it is written: lines of up to 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Talkwren lives in the system tray. Hold the recording shortcut, speak, and let\n"
  "go: the recording is transcribed by a cloud provider or on the device, a\n"
  "personal dictionary fixes names and terms, and a language model turns the\n"
  "transcript into a draft in the style that suits the application in front.\n"
  "The draft is pasted once into the field that had the focus and read back to\n"
  "verify it; where that is not safe it waits in Saved drafts instead.\n"
  "\n"
  "Talkwren needs an X11 session with a system tray.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the program links come from dpkg-shlibdeps; with them come Qt's X11 platform plugin
# (in libqt6gui6) and its audio plugins (in libqt6multimedia6). What the program needs at run time
# but does not link is named here: the certificate authorities that libcurl checks every provider's
# HTTPS certificate against (ca-certificates, which libcurl only recommends), the English model of
# on-device speech (pocketsphinx-en-us), and the accessibility bus that the program turns on to
# read the focused field (at-spi2-core).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, pocketsphinx-en-us, at-spi2-core")
include(CPack)
