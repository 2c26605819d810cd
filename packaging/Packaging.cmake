# The Debian package (make deb): the program in /usr/bin, its manual page,
# the callers' web page in /usr/share/bbsapply/web (CMakeLists.txt),
# the example board file in /etc/bbsapply (a conffile),
# the README, the copyright, the changelog and the examples in
# /usr/share/doc/bbsapply, and the systemd units in /usr/lib/systemd/system,
# installed but not enabled. Depends come from the binary (shlibs).
find_program(GZIP gzip REQUIRED)

# Compressed as Debian keeps them: best compression, no name or time stamp.
foreach(source ${CMAKE_BINARY_DIR}/bbsapply.1 ${PROJECT_SOURCE_DIR}/packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
                     COMMAND ${GZIP} -9nc ${source} > ${CMAKE_BINARY_DIR}/${name}.gz
                     DEPENDS ${source})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/bbsapply.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/bbsapply)
install(FILES ${CMAKE_BINARY_DIR}/bbsapply.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(DIRECTORY packaging/examples/ DESTINATION ${doc_dir}/examples)
install(FILES packaging/bbsapply.socket ${CMAKE_BINARY_DIR}/units/bbsapply@.service
              packaging/bbsapply.slice packaging/bbsapply-notify.slice
              ${CMAKE_BINARY_DIR}/units/bbsapply-notify.service packaging/bbsapply-notify.path
              packaging/bbsapply-notify.timer ${CMAKE_BINARY_DIR}/units/bbsapply-purge.service
              packaging/bbsapply-purge.timer packaging/bbsapply-web.socket
              ${CMAKE_BINARY_DIR}/units/bbsapply-web@.service
              ${CMAKE_BINARY_DIR}/units/bbsapply-webproxy.service
              packaging/bbsapply-plain.socket ${CMAKE_BINARY_DIR}/units/bbsapply-plain@.service
        DESTINATION lib/systemd/system)
# The one settings file of the units (a conffile), and the generator that
# has them follow a folder it moves.
install(FILES packaging/default/bbsapply DESTINATION /etc/default)
install(PROGRAMS packaging/bbsapply-generator DESTINATION lib/systemd/system-generators)
# The sysop's board file, a conffile (an upgrade keeps their edits): the
# built-in board's own file.
install(FILES src/board/board.conf DESTINATION /etc/bbsapply)
# The site file for nginx in front of the web page.
install(FILES packaging/nginx/bbsapply.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/bbsapply/nginx)
file(WRITE ${CMAKE_BINARY_DIR}/conffiles "/etc/bbsapply/board.conf\n/etc/default/bbsapply\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bbsapply)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "bbsapply developers <maintainers@bbsapply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "membership application door for bulletin boards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A door that a caller who wants to join a bulletin board runs: it paints\n"
    "the board's banner, asks eighteen questions in a scrolling band, and writes\n"
    "every answer into HANDLE.APP for the sysop. It runs behind board software\n"
    "with a DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT drop file, or\n"
    "straight on a telnet port (systemd socket units are included, not enabled),\n"
    "and finds each caller's window and character set (CP437 or UTF-8) itself.\n"
    "A web page with a terminal lets callers apply from a browser.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The callers' web page is carried by websockify (bbsapply-webproxy.service),
# behind nginx (the site file in /usr/share/bbsapply/nginx).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS websockify)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS nginx)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
