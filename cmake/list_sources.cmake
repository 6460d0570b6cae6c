# The files of the list type's folder `dir` that end in one of the given
# extensions, found anew at every build (CONFIGURE_DEPENDS), so that a file
# added, removed or renamed after the first build is seen; without the
# replay programs listcheck-deep writes, which a student may keep in the
# folder and which are no part of the list type (their first line says
# what they are).
#   listcheck_list_files(OUT DIR EXTENSION...)
function(listcheck_list_files out dir)
  set(globs "")
  foreach(extension IN LISTS ARGN)
    list(APPEND globs "${dir}/*.${extension}")
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${globs})
  set(files "")
  foreach(file IN LISTS found)
    file(STRINGS "${file}" first LIMIT_COUNT 1)
    if(NOT first MATCHES "^// A replay program written by listcheck-deep")
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
