# What `cmake --install` puts in place, and the Debian package CPack makes of
# it: the two programs in bin, the man page of corvale-scans and, with the
# window, its sound plug-in, desktop entry and icon (the SVG, and PNGs rendered
# from it at build time for the sizes menus and panels ask for).
include(GNUInstallDirs)

install(TARGETS corvale-scans RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/corvale-scans.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CORVALE_ICON_SIZES 16 22 24 32 48 64 128 256)
if(CORVALE_WITH_QT)
  install(TARGETS corvale-remote RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS corvale-sound LIBRARY DESTINATION ${CORVALE_SOUND_INSTALL_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/corvale-remote.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/corvale-remote.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  find_package(Qt6 REQUIRED COMPONENTS Svg)
  add_executable(corvale-render-icon desktop/corvale-render-icon.cpp)
  target_link_libraries(corvale-render-icon PRIVATE corvale_settings Qt6::Gui Qt6::Svg)
  set(_icons ${CMAKE_BINARY_DIR}/icons)
  set(_pngs)
  foreach(_size ${CORVALE_ICON_SIZES})
    list(APPEND _pngs ${_icons}/${_size}x${_size}/corvale-remote.png)
    install(FILES ${_icons}/${_size}x${_size}/corvale-remote.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${_pngs}
    COMMAND corvale-render-icon ${CMAKE_SOURCE_DIR}/desktop/corvale-remote.svg ${_icons}
            ${CORVALE_ICON_SIZES}
    DEPENDS corvale-render-icon ${CMAKE_SOURCE_DIR}/desktop/corvale-remote.svg
    COMMENT "Rendering the program's icon"
    VERBATIM)
  add_custom_target(corvale-icons ALL DEPENDS ${_pngs})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvale-remote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvale Remote developers")
set(CPACK_PACKAGE_CONTACT "Corvale Remote developers <corvale-remote@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "barcode scanning station for library circulation and inventory")
set(CPACK_PACKAGE_DESCRIPTION
    "An operator scans barcodes of library copies, textbooks, assets, media and patrons into one\
 small window; every accepted scan is appended to a plain text file, one per function and day,\
 and is on the disk before the next scan is taken. corvale-scans checks these files and imports\
 the memory of batch scanners.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the libraries the programs and the sound plug-in link;
# the Qt platform plugins that open the window are loaded at run time and are
# named here.
find_program(CORVALE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CORVALE_WITH_QT)
  set(_runtime "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio")
else()
  set(_runtime "")
endif()
if(CORVALE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_runtime}")
elseif(CORVALE_WITH_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libqt6core6, libqt6gui6, libqt6widgets6, libqt6multimedia6, libqt6printsupport6, ${_runtime}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
