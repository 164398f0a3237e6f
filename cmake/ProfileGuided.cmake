# The profile-guided build of the engine and rollwright-cli
# (ROLLWRIGHT_PROFILE_GUIDED): an instrumented copy of rollwright-cli runs a
# fixed set of tables (cmake/ProfileTraining.cmake), and the real engine
# library and command line are compiled with the counts that run wrote.
#
# Why: with the counts gcc knows which branches a table run takes, which
# calls are worth inlining and which code never runs (moved out of the way).
# The desktop program, the tests and the benchmarks link the same engine.
#
# How: the instrumented copy is a second build of this source tree in
# profile-training/ (the option off, -fprofile-generate), so that its objects
# have the same paths relative to their build folder as ours: gcc names the
# counts of a file-local function after the object's path, and counts under
# another name are not found. Its run writes one count file beside each
# object; the training step copies them to the same place in this build, where
# plain -fprofile-use looks for them and ccache finds them and adds them to its
# hash. Every object of the engine and the command line depends on the
# training's stamp: editing an engine source rebuilds the instrumented copy,
# trains again and recompiles the real objects; with no change, only the
# instrumented build's own (empty) check runs. Fixed seeds and one thread make
# the counts, and so the binaries, the same on every build.
include(ExternalProject)

set(training_dir ${CMAKE_BINARY_DIR}/profile-training)
set(training_cli ${training_dir}/bin/rollwright-cli${CMAKE_EXECUTABLE_SUFFIX})
ExternalProject_Add(rollwright-instrumented
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${training_dir}
  CMAKE_CACHE_ARGS
    -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}
    -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
    -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER}
    "-DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS} -fprofile-generate -fprofile-update=single"
    -DCMAKE_CXX_FLAGS_RELEASE:STRING=${CMAKE_CXX_FLAGS_RELEASE}
    "-DCMAKE_EXE_LINKER_FLAGS:STRING=${CMAKE_EXE_LINKER_FLAGS} -fprofile-generate"
    -DROLLWRIGHT_PROFILE_GUIDED:BOOL=OFF
    -DROLLWRIGHT_BUILD_APP:BOOL=OFF
    -DROLLWRIGHT_BUILD_TESTS:BOOL=OFF
    -DROLLWRIGHT_BUILD_BENCH:BOOL=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${training_dir} --target rollwright-cli
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${training_cli}
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL ON)

find_program(ROLLWRIGHT_AWK NAMES awk gawk mawk REQUIRED)
file(GLOB training_tables CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/*.tbl ${PROJECT_SOURCE_DIR}/examples/includes/*.tbl
     ${PROJECT_SOURCE_DIR}/bench/peers/*.tbl)
set(trained_stamp ${training_dir}/trained.stamp)
add_custom_command(
  OUTPUT ${trained_stamp}
  COMMAND ${CMAKE_COMMAND} -DCLI=${training_cli} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DTRAINING_DIR=${training_dir} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DAWK=${ROLLWRIGHT_AWK}
          -P ${CMAKE_CURRENT_LIST_DIR}/ProfileTraining.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${trained_stamp}
  DEPENDS ${training_cli} ${CMAKE_CURRENT_LIST_DIR}/ProfileTraining.cmake ${training_tables}
          ${PROJECT_SOURCE_DIR}/bench/peers/parse_100k.awk
  COMMENT "Training the profile-guided build: running the instrumented rollwright-cli"
  VERBATIM)
add_custom_target(rollwright-profile-training DEPENDS ${trained_stamp})
add_dependencies(rollwright-profile-training rollwright-instrumented)

# The real engine and command line, compiled with the counts. Code the
# training never reaches is optimised as without counts
# (-fprofile-partial-training) rather than for size, and compiles without a
# warning for its missing counts. ccache (4.7) refuses to cache a command
# with -fprofile-partial-training, an option it does not know, so the option
# reaches the compiler through a specs file instead, whose contents ccache
# adds to its hash.
set(partial_training_specs ${training_dir}/partial-training.specs)
file(WRITE ${partial_training_specs} "*cc1plus:\n+ -fprofile-partial-training\n\n")
foreach(target rollwright_engine rollwright-cli)
  target_compile_options(${target} PRIVATE -fprofile-use -specs=${partial_training_specs} -Wno-missing-profile)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set_property(SOURCE ${sources} DIRECTORY ${source_dir} APPEND PROPERTY OBJECT_DEPENDS ${trained_stamp})
  add_dependencies(${target} rollwright-profile-training)
endforeach()
