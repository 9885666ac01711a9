# Installs the desktop game where a Linux desktop looks for it (GNUInstallDirs): the game, its data, its menu
# entry, its icon in the hicolor theme and its AppStream metadata; `cpack -G DEB` packs the same into a Debian
# package that depends on the Debian packages the game links against.
include(GNUInstallDirs)

set(TESSERA_APP_ID org.tessera.Tessera)
set(TESSERA_SUMMARY "Stack hexagonal tiles, merge colours and burst runs of ten")
set(TESSERA_RELEASE_DATE 2026-12-30)
set(TESSERA_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tessera/data)
set(TESSERA_DESKTOP_BUILD ${CMAKE_CURRENT_BINARY_DIR}/desktop)

# The installed game finds its data relative to itself, wherever the install's prefix is.
file(RELATIVE_PATH TESSERA_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSERA_DATA_DESTINATION})
target_compile_definitions(tessera_app_lib PRIVATE TESSERA_INSTALLED_DATA_DIR="${TESSERA_INSTALLED_DATA_DIR}")
# The window's class is the menu entry's StartupWMClass, so that a desktop puts the window under the entry.
target_compile_definitions(tessera_app_lib PRIVATE TESSERA_APP_ID="${TESSERA_APP_ID}")

configure_file(${PROJECT_SOURCE_DIR}/app/desktop/tessera.desktop.in ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.desktop
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/desktop/tessera.metainfo.xml.in
               ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.metainfo.xml @ONLY)

# The icon, drawn by our own script: scalable, and a 256-pixel one for software centres that want pixels.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TESSERA_ICON_SCRIPT ${PROJECT_SOURCE_DIR}/tools/icon/draw_icon.py)
set(TESSERA_ICON_SVG ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.svg)
set(TESSERA_ICON_PNG ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.png)
add_custom_command(
  OUTPUT ${TESSERA_ICON_SVG} ${TESSERA_ICON_PNG}
  COMMAND ${Python3_EXECUTABLE} ${TESSERA_ICON_SCRIPT} --svg ${TESSERA_ICON_SVG}
  COMMAND ${Python3_EXECUTABLE} ${TESSERA_ICON_SCRIPT} --png ${TESSERA_ICON_PNG} --size 256
  DEPENDS ${TESSERA_ICON_SCRIPT}
  VERBATIM)
add_custom_target(tessera_icons ALL DEPENDS ${TESSERA_ICON_SVG} ${TESSERA_ICON_PNG})

install(TARGETS tessera RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scene/data/ DESTINATION ${TESSERA_DATA_DESTINATION} FILES_MATCHING
        PATTERN "*.json")
install(FILES ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSERA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TESSERA_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${TESSERA_DESKTOP_BUILD}/${TESSERA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package: dpkg-shlibdeps turns the libraries the game links into package dependencies; the fonts are read
# from their Debian folder (see ClientOptions).
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VENDOR "The Tessera developers")
set(CPACK_PACKAGE_CONTACT "The Tessera developers <tessera@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TESSERA_SUMMARY}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
