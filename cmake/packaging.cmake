# Installation into the usual places and a Debian package (cpack -G DEB).
# The two libraries are private to the player: they live in a folder of their own, which
# the program finds through its run path and the dynamic linker's cache never sees (so
# the package runs no ldconfig). The folder is the multiarch one: Debian's policy allows
# either, and CPack would add ldconfig calls for anything below lib/ itself.
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(TONVELLA_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/tonvella)
else()
  set(TONVELLA_PRIVATE_LIBDIR lib/tonvella)
endif()
set(TONVELLA_MAINTAINER "Pellworth <${MakerEmail}>")
set(packagingOut ${CMAKE_BINARY_DIR}/packaging)
# By package name: the project's name is capitalised.
set(TONVELLA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tonvella)

set_target_properties(kiro PROPERTIES INSTALL_RPATH "$ORIGIN/../${TONVELLA_PRIVATE_LIBDIR}")
install(TARGETS kiro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tag reading process: the player looks for it in ../libexec/tonvella from its own folder.
install(TARGETS kiro-tagreader RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tonvella)
install(TARGETS kv trawlex LIBRARY DESTINATION ${TONVELLA_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES ${CMAKE_SOURCE_DIR}/kiro/resources/tonvella.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/kiro/resources/icons/tonvella.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${TONVELLA_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${TONVELLA_DOCDIR})

# AppStream metadata. Its media types are the desktop entry's MimeType list, so software
# centres and the file manager offer the player for the same files.
file(STRINGS ${CMAKE_SOURCE_DIR}/kiro/resources/tonvella.desktop mimeTypeLine REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" metainfoTypes "${mimeTypeLine}")
string(REPLACE "\\;" ";" metainfoTypes "${metainfoTypes}")
set(mediatypes)
foreach(type IN LISTS metainfoTypes)
  if(type)
    list(APPEND mediatypes "    <mediatype>${type}</mediatype>")
  endif()
endforeach()
list(JOIN mediatypes "\n" METAINFO_MEDIATYPES)
configure_file(${CMAKE_SOURCE_DIR}/kiro/resources/tonvella.metainfo.xml.in
               ${packagingOut}/org.pellworth.tonvella.metainfo.xml @ONLY)
install(FILES ${packagingOut}/org.pellworth.tonvella.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed as Debian wants them.
configure_file(${CMAKE_SOURCE_DIR}/kiro/resources/kiro.1 ${packagingOut}/kiro.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${packagingOut}/changelog @ONLY)
set(compressedDocs)
foreach(doc kiro.1 changelog)
  add_custom_command(OUTPUT ${packagingOut}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -DINPUT=${packagingOut}/${doc} -DOUTPUT=${packagingOut}/${doc}.gz
            -P ${CMAKE_SOURCE_DIR}/cmake/gzipfile.cmake
    DEPENDS ${packagingOut}/${doc} ${CMAKE_SOURCE_DIR}/cmake/gzipfile.cmake
    COMMENT "Compressing ${doc}")
  list(APPEND compressedDocs ${packagingOut}/${doc}.gz)
endforeach()
add_custom_target(tonvella_docs ALL DEPENDS ${compressedDocs})
install(FILES ${packagingOut}/kiro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packagingOut}/changelog.gz DESTINATION ${TONVELLA_DOCDIR})

set(CPACK_PACKAGE_NAME tonvella)
set(CPACK_PACKAGE_VENDOR Pellworth)
set(CPACK_PACKAGE_CONTACT "${MakerEmail}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TONVELLA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Media player built around a play list")
# The long description, wrapped for the package control file.
set(CPACK_PACKAGE_DESCRIPTION [=[
Tonvella fills its play list from folder searches, single files and saved
lists, and plays it in order, with Repeat, or at random without repeats.]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY tonvella)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed binaries are stripped; the debug symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MakerWebAddress}")
# Library dependencies come from dpkg-shlibdeps; plugins are loaded at run time, so
# they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa | gstreamer1.0-pulseaudio, fluid-soundfont-gm")
include(CPack)
