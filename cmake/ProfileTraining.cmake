# The training run of the profile-guided build (cmake/ProfileGuided.cmake):
# runs the instrumented rollwright-cli of TRAINING_DIR over a mix of tables,
# then copies the count files it wrote beside the engine's and the command
# line's objects to the same places in BUILD_DIR.
#
#   cmake -DCLI=... -DSOURCE_DIR=... -DTRAINING_DIR=... -DBUILD_DIR=... -DAWK=... \
#         -P ProfileTraining.cmake
#
# The mix: every example (calls, variables, includes, wrapping, agreement
# escapes), the benchmarks' hoard, vaults and dice rolls, and reading a large
# generated file with -n 0 and --parse-only. Fixed seeds and one process at a
# time, so the counts are the same on every build; each run is small, the
# whole training takes a few seconds.
cmake_minimum_required(VERSION 3.22)

# Counts add up over runs: start from none.
set(count_folders engine/CMakeFiles/rollwright_engine.dir cli/CMakeFiles/rollwright-cli.dir)
foreach(folder IN LISTS count_folders)
  file(GLOB stale ${TRAINING_DIR}/${folder}/*.gcda)
  if(stale)
    file(REMOVE ${stale})
  endif()
endforeach()

set(seed 20240601)
function(train)  # train(ARGS...): one run, its output discarded
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "training run failed (${status}): rollwright-cli ${ARGN}")
  elseif(NOT status EQUAL 0)
    message(WARNING "training run ended with status ${status}: rollwright-cli ${ARGN}")
  endif()
endfunction()

file(GLOB examples ${SOURCE_DIR}/examples/*.tbl)
foreach(example IN LISTS examples)
  train(-s ${seed} -n 300 ${example})
endforeach()
set(peers ${SOURCE_DIR}/bench/peers)
train(-s ${seed} ${peers}/first_line.tbl)
train(-s ${seed} -w 1000 -n 5000 ${peers}/hoard.tbl)
train(-s ${seed} -n 1000 ${peers}/vault.tbl)
train(-s ${seed} -n 20000 ${peers}/rolls_3d6.tbl)
train(-s ${seed} -n 20000 ${peers}/rolls_4d6k3.tbl)
execute_process(COMMAND ${AWK} -f ${peers}/parse_100k.awk OUTPUT_FILE ${TRAINING_DIR}/read.tbl
                COMMAND_ERROR_IS_FATAL ANY)
train(-n 0 ${TRAINING_DIR}/read.tbl)
train(--parse-only ${TRAINING_DIR}/read.tbl)
file(REMOVE ${TRAINING_DIR}/read.tbl)

# Each count file to the same object folder of the real build; a count file
# left from a source removed since would only be ignored, but goes all the
# same.
foreach(folder IN LISTS count_folders)
  file(GLOB old ${BUILD_DIR}/${folder}/*.gcda)
  if(old)
    file(REMOVE ${old})
  endif()
  file(GLOB counts ${TRAINING_DIR}/${folder}/*.gcda)
  file(COPY ${counts} DESTINATION ${BUILD_DIR}/${folder})
endforeach()
