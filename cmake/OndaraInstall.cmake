# Installing the program as a desktop program, and its Debian package.
#   bin/ondara
#   lib/ondara/ondara-window.so         the window's part, which bin/ondara loads for it
#   share/ondara/                       help documents and the samples copied on a first start
#   share/applications/ondara.desktop   the menu entry
#   share/icons/hicolor/                the icon, scalable and 48 / 128 px
#   share/metainfo/ondara.metainfo.xml  the software-centre description
include(GNUInstallDirs)

# The installed program finds its share folder from its own folder, so that an installation
# moved as a whole (or made with `cmake --install --prefix`) keeps working.
file(RELATIVE_PATH ONDARA_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/ondara)
target_compile_definitions(ondara_core PUBLIC ONDARA_SHARE_FROM_BIN="${ONDARA_SHARE_FROM_BIN}")

install(TARGETS ondara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ondara_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ondara)
file(GLOB ONDARA_SHIPPED_FILES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/data/*.rtf ${CMAKE_CURRENT_SOURCE_DIR}/data/*.Txt
     ${CMAKE_CURRENT_SOURCE_DIR}/data/*.dat)
install(FILES ${ONDARA_SHIPPED_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/ondara)

set(ONDARA_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
install(FILES ${ONDARA_PACKAGING}/ondara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The AppStream data name the release in the package's spelling of the version.
configure_file(${ONDARA_PACKAGING}/ondara.metainfo.xml.in ${CMAKE_BINARY_DIR}/ondara.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/ondara.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(ONDARA_ICONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${ONDARA_PACKAGING}/icons/ondara.svg DESTINATION ${ONDARA_ICONS}/scalable/apps)
foreach(size 48 128)
  install(FILES ${ONDARA_PACKAGING}/icons/ondara-${size}.png
          DESTINATION ${ONDARA_ICONS}/${size}x${size}/apps RENAME ondara.png)
endforeach()

# cpack -G DEB in a Release build: ondara_<package version>_<arch>.deb (ondara_2.0~b_amd64.deb).
# The library dependencies come from dpkg-shlibdeps; the fonts the charts and printouts ask for
# by name are added by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondara)
set(CPACK_PACKAGE_VERSION ${ONDARA_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Ondara developers")
set(CPACK_PACKAGE_CONTACT "Ondara developers <ondara@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cyclical analysis of daily commodity futures prices")
set(CPACK_PACKAGE_DESCRIPTION
    "Ondara opens a daily quote file of one futures contract, smooths the closes with a centred\n"
    "moving average, models the market as a sum of up to ten sine waves (typed in or fitted\n"
    "automatically) and shows the quotes, the cycles, their composite, the residual and a\n"
    "25-day forecast.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-liberation2")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
