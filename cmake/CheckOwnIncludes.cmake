cmake_minimum_required(VERSION 3.25)
# Run by the build (cmake -DLIST=<file> -P CheckOwnIncludes.cmake): fails when
# a file of a library includes, by a quoted name, a file that the compiler
# would find beside the including file without the include roots, other than
# one of the library's own headers by its bare name.
include(${LIST})
set(failures "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(NOT EXISTS ${FOLDER}/${included})
      continue()
    endif()
    if(included MATCHES "/" OR NOT included IN_LIST OWN)
      string(APPEND failures "${file}: #include \"${included}\" is found beside the file, past the include roots\n")
    endif()
  endforeach()
endforeach()
if(failures)
  # One line per include as it stands (an error message would be wrapped at
  # the width of the terminal, wherever the long path puts the break).
  message(NOTICE "${failures}")
  message(FATAL_ERROR "Include it by its folder (\"runs/RunDriver.h\") through a library this one links.")
endif()
