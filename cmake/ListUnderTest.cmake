# The list type that listcheck and listcheck-deep check: the one in list/,
# or the one in the folder LISTCHECK_LIST_DIR, which holds a header and its
# sources and nothing written for this project:
#   cmake -S . -B build/mine -DLISTCHECK_LIST_DIR=path/to/their/list
# The header is the folder's only header, or its list.h
# (LISTCHECK_LIST_HEADER names another); the sources are its .cc, .cpp and
# .cxx files. The namespace of List and ElementText is found by trying the
# global one and each namespace the header opens (LISTCHECK_LIST_NAMESPACE
# names it instead).
#
# Makes the target list_under_test, which brings the implementation and the
# generated header checker/list_under_test.h (checker::UnderTest).

include(CheckCXXSourceCompiles)

set(LISTCHECK_LIST_DIR "" CACHE PATH
  "A folder with a list type to check instead of list/")
set(LISTCHECK_LIST_HEADER "" CACHE STRING
  "The header of the list type in LISTCHECK_LIST_DIR (default: found)")
set(LISTCHECK_LIST_NAMESPACE "" CACHE STRING
  "The namespace of the list type in LISTCHECK_LIST_DIR (default: found)")

# Sets `out` to true when `code` compiles against the header `header` in
# `dir`.
function(listcheck_compiles out dir header code)
  set(CMAKE_REQUIRED_INCLUDES ${dir})
  set(CMAKE_REQUIRED_QUIET ON)
  string(MAKE_C_IDENTIFIER "listcheck_probe_${dir}_${header}_${code}" probe)
  check_cxx_source_compiles("#include \"${header}\"\n${code}\nint main() {}"
    ${probe})
  set(${out} ${${probe}} PARENT_SCOPE)
endfunction()

# Sets `out` to the qualifier of names in `namespace`: "::name::", or "::"
# for the global namespace ("" or "::").
function(listcheck_qualifier out namespace)
  if(namespace STREQUAL "" OR namespace STREQUAL "::")
    set(${out} "::" PARENT_SCOPE)
  else()
    set(${out} "::${namespace}::" PARENT_SCOPE)
  endif()
endfunction()

function(listcheck_list_under_test)
  set(generated ${PROJECT_BINARY_DIR}/generated)
  add_library(list_under_test INTERFACE)
  target_include_directories(list_under_test INTERFACE ${generated})

  if(NOT LISTCHECK_LIST_DIR)
    set(LISTCHECK_LIST_HEADER_NAME "list/list.h")
    set(LISTCHECK_LIST_HEADER_INCLUDE "list/list.h")
    set(LISTCHECK_LIST_NAMESPACE list)
    set(has_empty_list TRUE)
    target_link_libraries(list_under_test INTERFACE list)
  else()
    get_filename_component(dir "${LISTCHECK_LIST_DIR}" ABSOLUTE)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "LISTCHECK_LIST_DIR: ${dir} is not a folder")
    endif()
    set(header "${LISTCHECK_LIST_HEADER}")
    if(NOT header)
      file(GLOB headers RELATIVE "${dir}" "${dir}/*.h" "${dir}/*.hh"
        "${dir}/*.hpp")
      list(LENGTH headers count)
      if(count EQUAL 1)
        set(header ${headers})
      elseif(EXISTS "${dir}/list.h")
        set(header list.h)
      else()
        message(FATAL_ERROR "LISTCHECK_LIST_DIR: ${dir} has ${count} headers "
          "(${headers}) and no list.h; name one with -DLISTCHECK_LIST_HEADER=")
      endif()
    endif()
    if(NOT EXISTS "${dir}/${header}")
      message(FATAL_ERROR "LISTCHECK_LIST_HEADER: no ${dir}/${header}")
    endif()

    set(namespace "${LISTCHECK_LIST_NAMESPACE}")
    if(NOT namespace)
      file(READ "${dir}/${header}" text)
      string(REGEX MATCHALL "namespace[ \t\r\n]+[A-Za-z_][A-Za-z0-9_:]*" opened
        "${text}")
      set(candidates "::")
      foreach(match IN LISTS opened)
        string(REGEX REPLACE "^namespace[ \t\r\n]+" "" name "${match}")
        list(APPEND candidates ${name})
      endforeach()
      set(namespace "")
      foreach(candidate IN LISTS candidates)
        listcheck_qualifier(qualifier "${candidate}")
        listcheck_compiles(found "${dir}" "${header}"
          "using L = ${qualifier}List; using T = ${qualifier}ElementText;")
        if(found)
          set(namespace ${candidate})
          break()
        endif()
      endforeach()
      if(NOT namespace)
        message(FATAL_ERROR "${dir}/${header} declares no List and "
          "ElementText in the global namespace or in a namespace it opens; "
          "name the namespace with -DLISTCHECK_LIST_NAMESPACE=")
      endif()
    endif()
    if(namespace STREQUAL "::")
      set(LISTCHECK_LIST_NAMESPACE "")
    else()
      set(LISTCHECK_LIST_NAMESPACE ${namespace})
    endif()
    set(LISTCHECK_LIST_HEADER_NAME "${header} of ${dir}")
    set(LISTCHECK_LIST_HEADER_INCLUDE "${header}")
    listcheck_qualifier(qualifier "${LISTCHECK_LIST_NAMESPACE}")
    listcheck_compiles(has_empty_list "${dir}" "${header}"
      "const ${qualifier}List& empty = ${qualifier}EmptyList;")

    file(GLOB sources "${dir}/*.cc" "${dir}/*.cpp" "${dir}/*.cxx")
    if(sources)
      add_library(their_list STATIC ${sources})
      target_include_directories(their_list PUBLIC "${dir}")
      target_link_libraries(list_under_test INTERFACE their_list)
    else()
      target_include_directories(list_under_test INTERFACE "${dir}")
    endif()
  endif()

  listcheck_qualifier(LISTCHECK_LIST_QUALIFIER "${LISTCHECK_LIST_NAMESPACE}")
  if(LISTCHECK_LIST_NAMESPACE)
    set(LISTCHECK_LIST_NAMESPACE_TEXT "namespace ${LISTCHECK_LIST_NAMESPACE}")
  else()
    set(LISTCHECK_LIST_NAMESPACE_TEXT "the global namespace")
  endif()
  if(has_empty_list)
    set(LISTCHECK_EMPTY_LIST "${LISTCHECK_LIST_QUALIFIER}EmptyList")
    set(LISTCHECK_EMPTY_LIST_TEXT "EmptyList")
  else()
    set(LISTCHECK_EMPTY_LIST "List{}")
    set(LISTCHECK_EMPTY_LIST_TEXT "List{}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/checker/list_under_test.h.in
    ${generated}/checker/list_under_test.h @ONLY)
endfunction()
