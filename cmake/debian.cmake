# The Debian package: `cmake --build build --target package` writes
# kelmoro_VERSION_ARCH.deb into the build folder. Its files are the install
# component "deb", left out of a plain `cmake --install`: the program in
# /usr/games, the compressed man page, the copyright file and the changelog
# from NEWS, besides the desktop entry, the icons and the AppStream metainfo.
set(KELMORO_MAINTAINER "Kelmoro developers <kelmoro@kelmoro.example>" CACHE STRING
  "The package's maintainer, as the Debian changelog names them")
set(DEB_DIR ${CMAKE_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${DEB_DIR})

# The changelog: one entry per NEWS version, its English note.
set(changelog "")
foreach(v IN LISTS NEWS_VERSIONS)
  kelmoro_rfc2822(${NEWS_DATE_${v}} when)
  # The note wrapped to fit 80 columns after the "  * ".
  string(REPLACE " " ";" words "${NEWS_EN_${v}}")
  set(note "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 74)
      string(APPEND note "${line}\n    ")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND note "${line}")
  string(APPEND changelog "kelmoro (${v}) unstable; urgency=medium\n\n  * ${note}\n\n"
    " -- ${KELMORO_MAINTAINER}  ${when}\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
file(WRITE ${DEB_DIR}/changelog "${changelog}")
configure_file(${CMAKE_SOURCE_DIR}/data/copyright ${DEB_DIR}/copyright @ONLY)
# The desktop entry starts the program where the package puts it.
file(READ ${CMAKE_SOURCE_DIR}/data/kelmoro.desktop entry)
string(REPLACE "Exec=kelmoro" "Exec=/usr/games/kelmoro" entry "${entry}")
file(WRITE ${DEB_DIR}/kelmoro.desktop "${entry}")

find_program(KELMORO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${DEB_DIR}/changelog.gz ${DEB_DIR}/kelmoro.6.gz
  COMMAND ${KELMORO_GZIP} -9nc ${DEB_DIR}/changelog > ${DEB_DIR}/changelog.gz
  COMMAND ${KELMORO_GZIP} -9nc ${MAN_PAGE} > ${DEB_DIR}/kelmoro.6.gz
  DEPENDS ${DEB_DIR}/changelog ${MAN_PAGE})
add_custom_target(kelmoro_deb_files ALL DEPENDS ${DEB_DIR}/changelog.gz ${DEB_DIR}/kelmoro.6.gz)

set(deb COMPONENT deb EXCLUDE_FROM_ALL)
install(TARGETS kelmoro RUNTIME DESTINATION games ${deb})
install(FILES ${DEB_DIR}/kelmoro.6.gz DESTINATION share/man/man6 ${deb})
install(FILES ${DEB_DIR}/kelmoro.desktop DESTINATION share/applications ${deb})
install(FILES ${METAINFO} DESTINATION share/metainfo ${deb})
install(FILES ${DEB_DIR}/copyright ${DEB_DIR}/changelog.gz DESTINATION share/doc/kelmoro ${deb})
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/kelmoro-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kelmoro.png ${deb})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/kelmoro.svg DESTINATION share/icons/hicolor/scalable/apps
  ${deb})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME kelmoro)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELMORO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KELMORO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reading aloud needs the German voice's data, which no library link names.
if(ESPEAK_NG_FOUND)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS espeak-ng-data)
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German adventure for children with a small dinosaur")
set(CPACK_PACKAGE_DESCRIPTION
  "Kelmoro, a small dinosaur, is carried by a time machine from prehistory into
a present-day school. The player leads him from room to room, follows his
talks with the people he meets and solves a chain of small puzzles. On the
way there is a simulated PC with a command shell, a word processor and a
text-mode mini-game, the bat hunt. Pictures in 16 colours, music from an
emulated PC speaker; the texts can be read aloud.
.
The game is in German and made for children.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# `package_source` packs the source tree without what builds and tests leave
# in it (scripts/release.sh packs the committed tree instead).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git$" "/build[^/]*/" "/out/" "/node_modules/")
include(CPack)
