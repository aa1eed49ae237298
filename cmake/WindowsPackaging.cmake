# Installation on Windows: a setup program (cpack -G NSIS64, with makensis
# from Debian's nsis package) and a ZIP of the same files, from a build with
# cmake/mingw-w64-x86_64.cmake. scripts/windows-installer-check.sh builds and
# tries both under wine.
#
# The programs go straight into the program folder ($PROGRAMFILES64\JobBoard):
# they are linked statically and need nothing beside them. The setup program
# also makes the Start-menu entry "Active Jobs", the maximised start at
# log-on, the scheduled task that starts the board every morning and, where
# none exists, the example alias file %PROGRAMDATA%\jobboard\aliases.ini
# (packaging/windows/JobBoard.nsh.in). Its Add/Remove Programs entry names
# the version, the vendor and the board's icon; the setup program shows that
# icon too and carries the version information the programs carry
# (cmake/WindowsResources.cmake).

set(JOBBOARD_WINDOWS_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/windows)
set(JOBBOARD_WINDOWS_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging/windows)

set(JOBBOARD_BOARD_EXE JobBoard.exe)
set(JOBBOARD_LINK_NAME "Active Jobs")
set(JOBBOARD_JOURNAL_LINK_NAME "Active Jobs journal")
set(JOBBOARD_TASK_NAME JobBoard)
set(JOBBOARD_START_AT "06:00")
set(JOBBOARD_ALIAS_EXAMPLE aliases-example.ini)

if(TARGET jobboard)
  install(TARGETS jobboard RUNTIME DESTINATION .)
else()
  message(STATUS "No board in this build: the Windows packages hold jobdb only, while the "
                 "shortcuts and the task the setup program makes still name ${JOBBOARD_BOARD_EXE}")
endif()
install(TARGETS jobdb RUNTIME DESTINATION .)
install(TARGETS jobboard-web RUNTIME DESTINATION .)
set(JOBBOARD_WEB_EXE jobboard-web.exe)
set(JOBBOARD_WEB_LINK_NAME "Active Jobs web view")

# The example alias file with Windows line ends, for Notepad's sake.
configure_file(${JOBBOARD_WINDOWS_PACKAGING_DIR}/aliases.ini
               ${JOBBOARD_WINDOWS_STAGE_DIR}/${JOBBOARD_ALIAS_EXAMPLE} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${JOBBOARD_WINDOWS_STAGE_DIR}/${JOBBOARD_ALIAS_EXAMPLE} DESTINATION .)

set(JOBBOARD_JOBDB_EXE jobdb.exe)
configure_file(${JOBBOARD_WINDOWS_PACKAGING_DIR}/JobBoard.nsh.in ${JOBBOARD_WINDOWS_STAGE_DIR}/JobBoard.nsh @ONLY)
configure_file(${JOBBOARD_WINDOWS_PACKAGING_DIR}/DataFolderPage.nsh.in ${JOBBOARD_WINDOWS_STAGE_DIR}/DataFolderPage.nsh @ONLY)

set(CPACK_GENERATOR "NSIS64;ZIP")
# The NSIS text below goes into CPack's script as it is written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME JobBoard)
set(CPACK_PACKAGE_VENDOR ${JOBBOARD_VENDOR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wall board of a memorial mason's active jobs")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME JobBoard-${PROJECT_VERSION}-win64)
# Without a version in the folder's or the registry key's name, so a new
# version installs over the old one and keeps a single Add/Remove Programs entry.
set(CPACK_PACKAGE_INSTALL_DIRECTORY JobBoard)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY JobBoard)
# The licence page shows the same terms as the Debian package (else CPack
# would show CMake's own licence).
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/copyright)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME JobBoard)
set(CPACK_NSIS_DISPLAY_NAME "JobBoard (Active Jobs)")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# DisplayIcon: the board's icon, the first in its program file.
set(CPACK_NSIS_INSTALLED_ICON_NAME ${JOBBOARD_BOARD_EXE})
if(TARGET jobboard)
  # Drawn when the board is built, which cpack's install step comes after.
  set(CPACK_NSIS_MUI_ICON ${JOBBOARD_BOARD_ICON})
  set(CPACK_NSIS_MUI_UNIICON ${JOBBOARD_BOARD_ICON})
endif()
# The setup program's pages drawn sharp on a screen scaled above 100 %, like
# the programs it installs.
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
# A 64-bit setup program: it runs where the 64-bit programs do, and wine64
# runs it without a 32-bit wine.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
  !include \"${JOBBOARD_WINDOWS_STAGE_DIR}/JobBoard.nsh\"
  !include \"${JOBBOARD_WINDOWS_STAGE_DIR}/DataFolderPage.nsh\"")
# The "Job database" page goes where CPack's script lists its pages after the
# files are installed: this is the slot of the finish page's title, which is
# not set here otherwise.
set(CPACK_NSIS_INSTALLER_FINISH_TITLE_CODE "!insertmacro JobBoardDataPage")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro JobBoardStop")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "!insertmacro JobBoardMenuEntry")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "!insertmacro JobBoardMenuEntryRemove")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro JobBoardInstall")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro JobBoardUninstall")

include(CPack)
