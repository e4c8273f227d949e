# The Windows build (`make windows`): the host's core without its window, and the test
# runner host_tests.exe that runs under Wine. Included by the top-level CMakeLists.txt when
# cross-compiling with cmake/mingw-w64-x86_64.cmake.
#
# Only libraries with a Windows build in Debian's archive are used: the header-only ones
# (nlohmann/json, spdlog with fmt, cpp-httplib for the loopback test servers) from the
# host's include folder, GoogleTest from its source package, everything else from the
# Windows API. What stays out is listed in docs/windows.md.

set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -static")
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX
                        WIN32_LEAN_AND_MEAN SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

# Header-only libraries of the build machine, each linked in alone so the host's C library
# headers never mix with mingw's.
set(lumora_win_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${lumora_win_headers})
foreach(entry IN ITEMS nlohmann spdlog fmt httplib.h)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${lumora_win_headers}/${entry} SYMBOLIC)
endforeach()

set(lumora_src ${PROJECT_SOURCE_DIR}/src)
configure_file(${lumora_src}/lib/build_settings.hpp.in
               ${CMAKE_BINARY_DIR}/generated/lib/build_settings.hpp @ONLY)

add_library(lumora_desktop_core STATIC
  ${lumora_src}/bundle/content_type.cpp
  ${lumora_src}/bundle/page_script.cpp
  ${lumora_src}/bundle/serve.cpp
  ${lumora_src}/ai_proxy/commands.cpp
  ${lumora_src}/ai_proxy/exchange.cpp
  ${lumora_src}/ai_proxy/settings.cpp
  ${lumora_src}/ai_proxy/text.cpp
  ${lumora_src}/lib/app_config.cpp
  ${lumora_src}/lib/app_state.cpp
  ${lumora_src}/lib/cached_credential_store.cpp
  ${lumora_src}/lib/command_registry.cpp
  ${lumora_src}/lib/command_table.cpp
  ${lumora_src}/lib/local_media.cpp
  ${lumora_src}/lib/logging.cpp
  ${lumora_src}/lib/menu_model.cpp
  ${lumora_src}/lib/path_service.cpp
  ${lumora_src}/lib/url_policy.cpp
  ${lumora_src}/lib/utf8.cpp
  ${lumora_src}/tray/handlers.cpp
  ${lumora_src}/video_edit/color_filter.cpp
  ${lumora_src}/video_edit/commands.cpp
  ${lumora_src}/video_edit/compose_job.cpp
  ${lumora_src}/video_edit/compose_request.cpp
  ${lumora_src}/video_edit/filter_graph.cpp
  ${lumora_src}/video_edit/locate.cpp
  ${lumora_src}/video_edit/progress.cpp
  ${lumora_src}/video_edit/running.cpp
  ${lumora_src}/video_edit/text.cpp
  ${lumora_src}/updater/manifest.cpp
  ${lumora_src}/updater/version.cpp
  ${lumora_src}/platform/windows/command_line.cpp
  ${lumora_src}/platform/windows/credential_store_wincred.cpp
  ${lumora_src}/platform/windows/ffmpeg_places.cpp
  ${lumora_src}/platform/windows/http_client_winhttp.cpp
  ${lumora_src}/lib/http_client_common.cpp
  ${lumora_src}/platform/windows/installer_launch.cpp
  ${lumora_src}/platform/windows/process.cpp
  ${lumora_src}/platform/windows/single_instance.cpp
  ${lumora_src}/platform/single_instance.cpp
)
target_include_directories(lumora_desktop_core PUBLIC ${lumora_src} ${CMAKE_BINARY_DIR}/generated)
target_include_directories(lumora_desktop_core SYSTEM PUBLIC ${lumora_win_headers})
target_link_libraries(lumora_desktop_core PUBLIC shell32 ole32 advapi32 ws2_32 winhttp)

# GoogleTest built from Debian's source package for this target.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(lumora_tests ${PROJECT_SOURCE_DIR}/tests)
add_executable(host_tests
  ${lumora_tests}/ai_proxy/exchange_test.cpp
  ${lumora_tests}/ai_proxy/payload_test.cpp
  ${lumora_tests}/ai_proxy/settings_test.cpp
  ${lumora_tests}/host/app_state_test.cpp
  ${lumora_tests}/host/cached_credential_store_test.cpp
  ${lumora_tests}/host/command_registry_test.cpp
  ${lumora_tests}/host/bundle_keys_test.cpp
  ${lumora_tests}/video_edit/graph_test.cpp
  ${lumora_tests}/video_edit/request_test.cpp
  ${lumora_tests}/updater/version_test.cpp
  ${lumora_tests}/updater/manifest_test.cpp
  ${lumora_tests}/windows/ai_commands_test.cpp
  ${lumora_tests}/windows/credential_store_test.cpp
  ${lumora_tests}/windows/http_client_test.cpp
  ${lumora_tests}/windows/installer_test.cpp
  ${lumora_tests}/windows/process_test.cpp
  ${lumora_tests}/windows/single_instance_test.cpp
  ${lumora_tests}/windows/locate_test.cpp
)
target_include_directories(host_tests PRIVATE ${lumora_tests}/windows ${lumora_tests})
target_link_libraries(host_tests PRIVATE lumora_desktop_core GTest::gtest_main)

# The child program the tests start (and plant as ffmpeg.exe and where.exe).
add_executable(child_helper ${lumora_tests}/windows/child_helper.cpp)
target_link_options(child_helper PRIVATE -municode)
add_dependencies(host_tests child_helper)

# A later start of the application for the single-instance tests.
add_executable(instance_helper ${lumora_tests}/windows/instance_helper.cpp)
target_link_libraries(instance_helper PRIVATE lumora_desktop_core)
target_link_options(instance_helper PRIVATE -municode)
add_dependencies(host_tests instance_helper)
