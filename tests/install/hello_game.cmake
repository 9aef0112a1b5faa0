# Installs the engine from the build into an empty prefix, builds a copy of
# examples/hello-game against it with only that prefix to find it by, and
# plays the example's scenario. Run with cmake -P; see tests/CMakeLists.txt.
#   BUILD: the engine's build tree   SOURCE: the engine's source tree
#   FLAGS: compiler flags the engine was built with
foreach(var BUILD SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "hello_game.cmake needs -D${var}=...")
  endif()
endforeach()

# Outside the source tree, which holds the build tree.
set(tmp $ENV{TMPDIR})
if(NOT tmp)
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(WORK ${tmp}/eightworlds-install-${tag})
set(prefix ${WORK}/prefix)
set(game ${WORK}/hello-game)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " shown)
    message(FATAL_ERROR "failed (${code}): ${shown}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# Nothing installed may lead back into the source or build tree.
file(GLOB_RECURSE package_files ${prefix}/*.cmake)
foreach(f ${package_files})
  file(READ ${f} text)
  foreach(tree ${SOURCE} ${BUILD})
    string(FIND "${text}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${f} names ${tree}")
    endif()
  endforeach()
endforeach()

file(COPY ${SOURCE}/examples/hello-game/ DESTINATION ${game})
run(${CMAKE_COMMAND} -S ${game} -B ${game}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${FLAGS}"
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
run(${CMAKE_COMMAND} --build ${game}/build)
file(READ ${game}/build/compile_commands.json commands)
string(FIND "${commands}" "${SOURCE}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the example's build reaches into ${SOURCE}")
endif()

# Every installed header compiles with what the package's targets give.
set(headers ${WORK}/headers)
file(GLOB_RECURSE installed RELATIVE ${prefix}/include/eightworlds ${prefix}/include/eightworlds/*.h)
list(SORT installed)
list(TRANSFORM installed REPLACE "(.+)" "#include \"\\1\"\n")
file(WRITE ${headers}/all.cpp ${installed})
file(WRITE ${headers}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Headers LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(EightWorlds REQUIRED)
add_library(headers OBJECT all.cpp)
target_link_libraries(headers PRIVATE EightWorlds::main)
")
run(${CMAKE_COMMAND} -S ${headers} -B ${headers}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${headers}/build)

# The installed command does not know the game's class; the game's own
# command does, and plays its scenario.
execute_process(COMMAND ${prefix}/bin/eightworlds check ${game}/project.json OUTPUT_VARIABLE problems RESULT_VARIABLE code)
if(code EQUAL 0 OR NOT problems MATCHES "unknown class `Greeter`")
  message(FATAL_ERROR "the installed eightworlds command should refuse the class Greeter (${code}): ${problems}")
endif()
run(${game}/build/hello-game check ${game}/project.json)
execute_process(COMMAND ${game}/build/hello-game test ${game}/scenarios OUTPUT_VARIABLE out RESULT_VARIABLE code)
message("${out}")
if(NOT code EQUAL 0 OR NOT out MATCHES "PASS greets on its first frame and on command\n1 passed, 0 failed")
  message(FATAL_ERROR "the hello game's scenario did not pass (${code})")
endif()
file(REMOVE_RECURSE ${WORK})
