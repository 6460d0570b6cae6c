# find_package(listcheck): checks for a list type of one's own, the way a
# test framework is consumed.
#
#   find_package(listcheck REQUIRED)
#   listcheck_add_checks(mylist_checks ${CMAKE_CURRENT_SOURCE_DIR}/mylist)
#   enable_testing()
#
# listcheck_add_checks(NAME FOLDER) adds the target NAME, which builds the
# bench and the deep check against the list type in FOLDER (a header and
# its sources, as -DLISTCHECK_LIST_DIR takes it), and the tests NAME.axioms
# (all four axioms hold) and NAME.deep (every program agrees with the
# rules). The builds live in a tree of their own below the caller's.

include(ExternalProject)

function(listcheck_add_checks name folder)
  # The kit's sources are the folder above this file.
  get_filename_component(kit "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  get_filename_component(folder "${folder}" ABSOLUTE)
  set(build "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  ExternalProject_Add(${name}
    SOURCE_DIR "${kit}"
    BINARY_DIR "${build}"
    CMAKE_ARGS "-DLISTCHECK_LIST_DIR=${folder}" -DLISTCHECK_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
      --target listcheck listcheck-deep
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
  add_test(NAME ${name}.axioms
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${build}/checker/listcheck"
      -P "${kit}/cmake/all_axioms_hold.cmake")
  add_test(NAME ${name}.deep COMMAND "${build}/deep/listcheck-deep")
endfunction()
