# Installation and the Debian package (cpack -G DEB). scripts/package.sh
# configures a build for it with Debian's hardening flags and prefix /usr.
include(GNUInstallDirs)

set(JOBBOARD_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(JOBBOARD_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
# Files outside the prefix: the system-wide alias file and the desktop
# autostart entry. With prefix /usr they land in /etc, where dpkg keeps them
# as configuration files.
set(JOBBOARD_XDG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg)

# The unit files and the autostart entry come from the same templates that
# scripts/install-autostart.sh fills in for a board built in place.
set(JOBBOARD "${CMAKE_INSTALL_FULL_BINDIR}/jobboard")
set(JOBBOARD_WEB "${CMAKE_INSTALL_FULL_BINDIR}/jobboard-web")
set(START_AT "06:00")
set(VERSION "${PROJECT_VERSION}")
set(MAINTAINER "JobBoard developers <jobboard@tarrow.invalid>")
foreach(template jobboard.service jobboard.timer jobboard.desktop jobboard-web.service jobboard.1 jobboard-web.1 jobdb.1 changelog)
  if(EXISTS ${JOBBOARD_PACKAGING_DIR}/${template}.in)
    configure_file(${JOBBOARD_PACKAGING_DIR}/${template}.in ${JOBBOARD_STAGE_DIR}/${template} @ONLY)
  else()
    configure_file(${JOBBOARD_PACKAGING_DIR}/${template} ${JOBBOARD_STAGE_DIR}/${template} @ONLY)
  endif()
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(JOBBOARD_COMPRESSED)
foreach(file jobboard.1 jobboard-web.1 jobdb.1 changelog)
  add_custom_command(OUTPUT ${JOBBOARD_STAGE_DIR}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${JOBBOARD_STAGE_DIR}/${file} > ${JOBBOARD_STAGE_DIR}/${file}.gz
    DEPENDS ${JOBBOARD_STAGE_DIR}/${file}
    VERBATIM)
  list(APPEND JOBBOARD_COMPRESSED ${JOBBOARD_STAGE_DIR}/${file}.gz)
endforeach()
add_custom_target(jobboard_docs ALL DEPENDS ${JOBBOARD_COMPRESSED})

if(JOBBOARD_BUILD_GUI)
  # Installed under the Debian-style lower-case name; the title derived from
  # it is the same "Jobboard" as from the build's JobBoard.
  install(PROGRAMS $<TARGET_FILE:jobboard> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME jobboard)
  install(FILES ${JOBBOARD_STAGE_DIR}/jobboard.service ${JOBBOARD_STAGE_DIR}/jobboard.timer
          DESTINATION lib/systemd/user)
  install(FILES ${JOBBOARD_STAGE_DIR}/jobboard.desktop DESTINATION ${JOBBOARD_XDG_DIR}/autostart)
  install(FILES ${JOBBOARD_STAGE_DIR}/jobboard.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(TARGETS jobdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET jobboard-web)
  # The web view, where it is built; its user unit is installed, not enabled
  # (systemctl --user enable --now jobboard-web).
  install(TARGETS jobboard-web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${JOBBOARD_STAGE_DIR}/jobboard-web.service DESTINATION lib/systemd/user)
  install(FILES ${JOBBOARD_STAGE_DIR}/jobboard-web.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/web.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jobboard/docs)
endif()
# CPACK_STRIP_FILES strips targets but not install(PROGRAMS), and leaves the
# compiler's .comment and .note sections, so both programs are stripped here.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program jobboard jobdb jobboard-web)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                --remove-section=.note \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()")
install(FILES ${JOBBOARD_STAGE_DIR}/jobdb.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${JOBBOARD_PACKAGING_DIR}/aliases.ini DESTINATION ${JOBBOARD_XDG_DIR}/jobboard)
install(FILES ${JOBBOARD_PACKAGING_DIR}/copyright ${JOBBOARD_STAGE_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jobboard)
# The user's documents: README.md with the two documents it points a wall PC's
# administrator to, kept in docs/ beside it so that its links to them hold.
# The developers' documents (the reader, the tests, the layout, the Windows
# build) stay in the source tree.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jobboard)
install(FILES ${CMAKE_SOURCE_DIR}/docs/running.md ${CMAKE_SOURCE_DIR}/docs/jobdb.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jobboard/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jobboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wall board of a memorial mason's active jobs")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "jobboard shows, on a wall screen, every active and uninvoiced job of the
business's job database (Paradox tables written by its order program) in
due-date order, each row coloured by how close its due date is. It
refreshes every five seconds, stays on top and closes itself after
midnight; a systemd user timer starts it again every morning.

jobdb reads the same tables from the command line; jobboard-web serves
the same rows to a browser.")
# Qt and the C++ run-time, worked out from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${JOBBOARD_STAGE_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE ${JOBBOARD_STAGE_DIR}/conffiles
     "${JOBBOARD_XDG_DIR}/jobboard/aliases.ini\n${JOBBOARD_XDG_DIR}/autostart/jobboard.desktop\n")
include(CPack)
