# Installation into the usual places and a Debian package (cpack -G DEB).
# The two libraries are private to the player: they live in lib/tonvella and the
# program finds them through its run path.
include(GNUInstallDirs)
set(TONVELLA_PRIVATE_LIBDIR lib/tonvella)

set_target_properties(kiro PROPERTIES INSTALL_RPATH "$ORIGIN/../${TONVELLA_PRIVATE_LIBDIR}")
install(TARGETS kiro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kv trawlex LIBRARY DESTINATION ${TONVELLA_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES ${CMAKE_SOURCE_DIR}/kiro/resources/tonvella.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/kiro/resources/icons/tonvella.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tonvella)
set(CPACK_PACKAGE_VENDOR Pellworth)
set(CPACK_PACKAGE_CONTACT "${MakerEmail}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Media player built around a play list")
set(CPACK_PACKAGE_DESCRIPTION "Tonvella fills its play list from folder searches, single files and saved lists, and plays it in order, with Repeat, or at random without repeats.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tonvella)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MakerWebAddress}")
# Library dependencies come from dpkg-shlibdeps; plugins are loaded at run time, so
# they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa | gstreamer1.0-pulseaudio, fluid-soundfont-gm")
include(CPack)
