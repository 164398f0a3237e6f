# The Debian package of Rollwright, made by CPack (scripts/package.sh):
# build/rollwright_VERSION_ARCH.deb with both programs and everything the
# install rules lay out under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rollwright)
set(CPACK_PACKAGE_VENDOR "the Rollwright developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Rollwright developers <noreply@rollwright.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random-table generator for tabletop games")
set(CPACK_PACKAGE_DESCRIPTION
    "Rollwright generates random text for tabletop games - treasure, encounters,
names, rumours - from table files: plain text in a small line-oriented
language of random tables whose entries cover dice-roll ranges, lists that
turn numbers into words, and variables.

The package holds the desktop program rollwright (a table browser, a run
count keypad, table buttons, a dice roller, printing), the terminal runner
rollwright-cli, example tables, manual pages, bash completion and a syntax
definition for Kate and other editors.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "utils": a tool for games, not a game; Debian keeps section "games" for
# programs installed into /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/rollwright/rollwright")
# The libraries the programs link, worked out by dpkg-shlibdeps; the editor
# that the Edit button starts by default comes from xdg-utils.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Installed folders get the usual 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
