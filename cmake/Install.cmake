# Where an installation puts the game's files, and the Debian package made from one.
#
#   cmake --install build/release --prefix DIR    DIR/bin/tumbler, DIR/share/tumbler/content, ...
#   (cd build/release && cpack -G DEB)            tumbler-game_<version>_<arch>.deb, for /usr
#
# The binaries find the content from their own folder (../share/tumbler/content), so an installed
# tree runs wherever it is copied.

# The documentation under the package's name, as Debian keeps it (/usr/share/doc/tumbler-game). An
# empty value is GNUInstallDirs' own default, the project's name (Tumbler).
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/tumbler-game CACHE PATH "Documentation (DATAROOTDIR/doc/tumbler-game)" FORCE)
endif()
include(GNUInstallDirs)

# An install (and cpack, which installs first) takes the binaries as they were built, without
# building the whole tree: the package needs the game, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# One name for the desktop entry, the AppStream metainfo and the icons.
set(TUMBLER_APP_ID io.github.tumbler.Tumbler)
# The Debian package's name: Debian has a "tumbler" of its own (Xfce's thumbnailing service), which an
# upgrade would put in the game's place and whose /usr/share/doc/tumbler the game's files would clash with.
set(TUMBLER_PACKAGE_NAME tumbler-game)
set(TUMBLER_INSTALL_CONTENT_DIR "${CMAKE_INSTALL_FULL_DATADIR}/tumbler/content")

# A build tree's binaries find the source's content through a link beside them, named as the
# installed folder's last part, so that edits to content/ need no rebuild; the window's icons the
# same way. Called in each folder whose binaries load the content.
function(tumbler_link_data)
  if(NOT EMSCRIPTEN)
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/content" "${CMAKE_CURRENT_BINARY_DIR}/content" SYMBOLIC)
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/packaging/icons" "${CMAKE_CURRENT_BINARY_DIR}/icons" SYMBOLIC)
  endif()
endfunction()

function(tumbler_install_rules)
  if(EMSCRIPTEN OR NOT TARGET tumbler)
    return()
  endif()
  set(packaging "${PROJECT_SOURCE_DIR}/packaging")
  set(generated "${PROJECT_BINARY_DIR}/packaging")

  install(TARGETS tumbler tumbler_headless RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tumbler/content"
          FILES_MATCHING PATTERN "*.json")

  install(FILES "${packaging}/${TUMBLER_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  configure_file("${packaging}/${TUMBLER_APP_ID}.metainfo.xml" "${generated}/${TUMBLER_APP_ID}.metainfo.xml"
                 @ONLY)
  install(FILES "${generated}/${TUMBLER_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  foreach(size 16 32 48 64 128 256 512)
    install(FILES "${packaging}/icons/hicolor/${size}x${size}/apps/${TUMBLER_APP_ID}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()

  # The manual page, compressed as Debian ships them (gzip -n: no name or time in the header, so the
  # same page gives the same bytes).
  configure_file("${packaging}/tumbler.6" "${generated}/tumbler.6" @ONLY)
  find_program(TUMBLER_GZIP gzip)
  set(man_page "${generated}/tumbler.6")
  set(man_suffix "")
  if(TUMBLER_GZIP)
    add_custom_command(OUTPUT "${generated}/tumbler.6.gz"
                       COMMAND "${TUMBLER_GZIP}" -9nkf "${generated}/tumbler.6"
                       DEPENDS "${generated}/tumbler.6" VERBATIM)
    add_custom_target(tumbler_man_page ALL DEPENDS "${generated}/tumbler.6.gz")
    add_dependencies(tumbler tumbler_man_page)
    set(man_page "${generated}/tumbler.6.gz")
    set(man_suffix .gz)
  endif()
  install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  # One page for both binaries.
  install(CODE "file(CREATE_LINK tumbler.6${man_suffix} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/tumbler-headless.6${man_suffix}\" SYMBOLIC)")

  install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
                "${PROJECT_SOURCE_DIR}/THIRD_PARTY.md" "${packaging}/debian/copyright"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/licenses" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(FILES "${packaging}/debian/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
          RENAME ${TUMBLER_PACKAGE_NAME})
  if(TUMBLER_GZIP)
    add_custom_command(OUTPUT "${generated}/changelog.gz"
                       COMMAND "${TUMBLER_GZIP}" -9nc "${packaging}/debian/changelog" > "${generated}/changelog.gz"
                       DEPENDS "${packaging}/debian/changelog" VERBATIM)
    add_custom_target(tumbler_changelog ALL DEPENDS "${generated}/changelog.gz")
    add_dependencies(tumbler tumbler_changelog)
    install(FILES "${generated}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ${TUMBLER_PACKAGE_NAME})
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
  set(CPACK_PACKAGE_VENDOR "The Tumbler developers")
  set(CPACK_PACKAGE_CONTACT "The Tumbler developers <tumbler@users.noreply.github.com>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch arcade game: a ball smashing down a tower of rings")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # CPack puts the summary in front, indents each line and marks the empty one.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
A ball bounces on a tall, turning tower of ring platforms: hold a mouse
button, a finger or the space bar and it smashes down through them, one point
per platform. Hit a dark obstacle segment and the game is over, unless a
streak has lit the fever.

The package holds the game's window (SDL2, OpenGL ES, OpenAL) and its
headless runner, which plays the same game without a window for scripts and
tests.]=])
  string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  # The dependencies are the libraries the binaries link, as dpkg-shlibdeps (dpkg-dev) finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # SDL opens the GL library and its driver at run time, so no link names them: the window needs them,
  # the headless runner and --version do not.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1, libgl1-mesa-dri")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
endfunction()
