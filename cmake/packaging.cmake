# `make package`: a self-extracting installer for one user
# (lumora-desktop-<version>-linux-<cpu>.sh). It installs under ~/.local/opt/lumora-desktop,
# links ~/.local/bin/lumora_desktop, and is what the updater downloads and runs with --passive.
# It refuses to install while a library the program needs is missing, naming its package.
get_filename_component(lumora_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(TARGET lumora_desktop)
  install(TARGETS lumora_desktop RUNTIME DESTINATION bin)
  # The packages this build's libraries come from, for the installer's check.
  install(CODE "set(LUMORA_INSTALL_ROOT \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
                include(\"${lumora_source_root}/cmake/required_packages.cmake\")")
endif()
# The window's own icons, for the desktop entry and the menus that list it.
foreach(icon IN ITEMS "32x32:32x32" "128x128:128x128" "128x128@2x:256x256")
  string(REPLACE ":" ";" parts "${icon}")
  list(GET parts 0 file)
  list(GET parts 1 size)
  if(EXISTS "${lumora_source_root}/icons/${file}.png")
    install(FILES "${lumora_source_root}/icons/${file}.png"
            DESTINATION share/icons/hicolor/${size}/apps RENAME lumora-desktop.png)
  endif()
endforeach()

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" lumora_cpu)
set(CPACK_GENERATOR "STGZ")
set(CPACK_PACKAGE_NAME "lumora-desktop")
set(CPACK_PACKAGE_VENDOR "${LUMORA_PRODUCT_NAME}")
set(CPACK_PACKAGE_VERSION "${LUMORA_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LumoraAI 桌面安装版")
set(CPACK_PACKAGE_FILE_NAME "lumora-desktop-${LUMORA_VERSION}-linux-${lumora_cpu}")
set(CPACK_STGZ_HEADER_FILE "${lumora_source_root}/src/updater/linux_installer_header.sh.in")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
