# Installs the desktop game where a Linux desktop looks for it (GNUInstallDirs): the game among the games, its
# data, its manual page, its menu entry, its icons in the hicolor theme and its AppStream metadata; `cpack -G DEB`
# packs the same, with a copyright file and a changelog, into a Debian package that depends on the Debian
# packages the game links against.
include(GNUInstallDirs)

set(TESSERA_APP_ID org.tessera.Tessera)
set(TESSERA_SUMMARY "Stack hexagonal tiles, merge colours and burst runs of ten")
set(TESSERA_RELEASE_DATE 2026-12-30)
# Where the project lives; a distributor may point them elsewhere.
set(TESSERA_HOMEPAGE "https://tessera.example.org/" CACHE STRING "The game's home page")
set(TESSERA_BUGS_URL "https://tessera.example.org/issues" CACHE STRING "Where players report bugs")
set(TESSERA_SCREENSHOTS_URL "https://tessera.example.org/docs" CACHE STRING "Where docs/*.png are served")
set(TESSERA_MAINTAINER "The Tessera authors <maintainers@tessera.example.org>" CACHE STRING "Name <address>")
set(TESSERA_GAMES_DIR games CACHE PATH "Where the game goes, under the prefix (Debian: /usr/games)")
set(TESSERA_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tessera/data)
set(TESSERA_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessera)
set(TESSERA_DESKTOP_BUILD ${CMAKE_CURRENT_BINARY_DIR}/desktop)

# The installed game finds its data relative to itself, wherever the install's prefix is.
file(RELATIVE_PATH TESSERA_INSTALLED_DATA_DIR ${CMAKE_INSTALL_PREFIX}/${TESSERA_GAMES_DIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSERA_DATA_DESTINATION})
target_compile_definitions(tessera_app_lib PRIVATE TESSERA_INSTALLED_DATA_DIR="${TESSERA_INSTALLED_DATA_DIR}")
# The window's class is the menu entry's StartupWMClass, so that a desktop puts the window under the entry.
target_compile_definitions(tessera_app_lib PRIVATE TESSERA_APP_ID="${TESSERA_APP_ID}")

# One description, wrapped for the package's control file and joined into paragraphs for AppStream.
file(READ ${PROJECT_SOURCE_DIR}/app/desktop/description.txt TESSERA_DESCRIPTION)
string(STRIP "${TESSERA_DESCRIPTION}" TESSERA_DESCRIPTION)
string(REPLACE "\n\n" "</p>\n    <p>" TESSERA_METAINFO_DESCRIPTION "<p>${TESSERA_DESCRIPTION}</p>")
string(REGEX REPLACE "([^>])\n" "\\1 " TESSERA_METAINFO_DESCRIPTION "${TESSERA_METAINFO_DESCRIPTION}")

configure_file(${PROJECT_SOURCE_DIR}/app/desktop/tessera.desktop.in ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.desktop
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/desktop/tessera.metainfo.xml.in
               ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.metainfo.xml @ONLY)

# The icon, drawn by our own script: scalable, and in the pixel sizes software centres and menus look for.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TESSERA_ICON_SCRIPT ${PROJECT_SOURCE_DIR}/tools/icon/draw_icon.py)
set(TESSERA_ICON_SVG ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.svg)
add_custom_command(OUTPUT ${TESSERA_ICON_SVG} COMMAND ${Python3_EXECUTABLE} ${TESSERA_ICON_SCRIPT} --svg
                                                      ${TESSERA_ICON_SVG} DEPENDS ${TESSERA_ICON_SCRIPT} VERBATIM)
set(TESSERA_ICON_FILES ${TESSERA_ICON_SVG})
install(FILES ${TESSERA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 64 128 256 512)
  set(png ${TESSERA_DESKTOP_BUILD}/${size}/${TESSERA_APP_ID}.png)
  add_custom_command(OUTPUT ${png} COMMAND ${Python3_EXECUTABLE} ${TESSERA_ICON_SCRIPT} --png ${png} --size ${size}
                     DEPENDS ${TESSERA_ICON_SCRIPT} VERBATIM)
  list(APPEND TESSERA_ICON_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tessera_icons ALL DEPENDS ${TESSERA_ICON_FILES})

# The manual page is made from the game's own --help and --version, so the two never disagree.
find_program(HELP2MAN help2man REQUIRED)
set(TESSERA_MAN_PAGE ${TESSERA_DESKTOP_BUILD}/tessera.6)
add_custom_command(
  OUTPUT ${TESSERA_MAN_PAGE}.gz
  COMMAND ${HELP2MAN} --section=6 --no-info --no-discard-stderr --name=${TESSERA_SUMMARY}
          --output=${TESSERA_MAN_PAGE} $<TARGET_FILE:tessera>
  COMMAND gzip -9nf ${TESSERA_MAN_PAGE}
  DEPENDS tessera
  VERBATIM)
add_custom_target(tessera_man_page ALL DEPENDS ${TESSERA_MAN_PAGE}.gz)

# The package's copyright file (the licence as the Debian format writes it) and its changelog.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE TESSERA_LICENSE_TEXT)
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" TESSERA_LICENSE_TEXT "${TESSERA_LICENSE_TEXT}")
string(STRIP "${TESSERA_LICENSE_TEXT}" TESSERA_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" TESSERA_LICENSE_TEXT "${TESSERA_LICENSE_TEXT}")
string(REPLACE "\n" "\n " TESSERA_LICENSE_TEXT " ${TESSERA_LICENSE_TEXT}")
execute_process(COMMAND date -u -R -d ${TESSERA_RELEASE_DATE} OUTPUT_VARIABLE TESSERA_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${TESSERA_DESKTOP_BUILD}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${TESSERA_DESKTOP_BUILD}/changelog @ONLY)
add_custom_command(
  OUTPUT ${TESSERA_DESKTOP_BUILD}/changelog.gz
  COMMAND gzip -9nkf ${TESSERA_DESKTOP_BUILD}/changelog
  DEPENDS ${TESSERA_DESKTOP_BUILD}/changelog
  VERBATIM)
add_custom_target(tessera_changelog ALL DEPENDS ${TESSERA_DESKTOP_BUILD}/changelog.gz)

install(TARGETS tessera RUNTIME DESTINATION ${TESSERA_GAMES_DIR})
install(FILES ${TESSERA_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TESSERA_DESKTOP_BUILD}/copyright ${TESSERA_DESKTOP_BUILD}/changelog.gz
        DESTINATION ${TESSERA_DOC_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scene/data/ DESTINATION ${TESSERA_DATA_DESTINATION} FILES_MATCHING
        PATTERN "*.json")
install(FILES ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package: dpkg-shlibdeps turns the libraries the game links into package dependencies; libcurl, opened at
# the first download, and the fonts, read from their Debian folder (see ClientOptions), are named here.
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VENDOR "The Tessera authors")
set(CPACK_PACKAGE_CONTACT "${TESSERA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TESSERA_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${TESSERA_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSERA_HOMEPAGE}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.87.0) | libcurl4t64")
include(CPack)
