# `cmake --install`: the libraries, the headers a game's code includes, the
# eightworlds command and the CMake package (find_package(EightWorlds)), and
# `cpack -G DEB` (`make package`) for a Debian package of the same files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(EW_INSTALLED_LIBRARIES
    ew_host ew_io ew_prefs ew_physics ew_json ew_ad_network ew_project ew_savefile ew_engine ew_draw ew_platform_sdl
    ew_scenario ew_progress ew_scores ew_menus ew_player ew_ads ew_effects ew_sample ew_app ew_main)
# EightWorlds::host, EightWorlds::engine, EightWorlds::main, ...
foreach(lib ${EW_INSTALLED_LIBRARIES})
  string(REGEX REPLACE "^ew_" "" exported ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${exported})
endforeach()

install(TARGETS ${EW_INSTALLED_LIBRARIES} EXPORT EightWorldsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS eightworlds RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The seam for scripts, and the engine and scenario headers the other
# targets' headers include, under include/eightworlds/ as in the source tree.
set(EW_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/eightworlds)
foreach(dir host engine scenario)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${dir} DESTINATION ${EW_INCLUDE_DIR}
          FILES_MATCHING PATTERN "*.h"
          # the physics library's own, on Bullet's headers
          PATTERN "overlap_scene.h" EXCLUDE PATTERN "bullet_math.h" EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/eightworlds_main.h DESTINATION ${EW_INCLUDE_DIR}/app)

set(EW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/EightWorlds)
install(EXPORT EightWorldsTargets NAMESPACE EightWorlds:: DESTINATION ${EW_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/EightWorldsConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/EightWorldsConfig.cmake INSTALL_DESTINATION ${EW_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/EightWorldsConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/EightWorldsConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/EightWorldsConfigVersion.cmake
        DESTINATION ${EW_CMAKE_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eightworlds)
set(CPACK_PACKAGE_CONTACT "Eight Worlds developers <eightworlds@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Eight Worlds: a compact game engine, its command line and its CMake package")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A game built against the package links the static libraries with these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfmt-dev, nlohmann-json3-dev, libglm-dev, libsqlite3-dev, libcli11-dev, libbullet-dev, libsdl2-dev, libsdl2-ttf-dev, libpng-dev, fonts-dejavu-core")
include(CPack)
