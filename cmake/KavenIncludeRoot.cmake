# The layers, as the compiler sees them. Every library gets an include root
# of its own in the build tree, holding only links to its own headers under
# the name of its folder (build/include/kaven_runs/runs/RunDriver.h ->
# src/runs/RunDriver.h). The root is a usage requirement of the library, so a
# target sees exactly the headers of the libraries it links, directly or
# through their dependencies, and an include against the layers does not
# compile: a logic library that reaches for its ui subfolder, or a lower
# layer that reaches up, finds no such file.
#
# The include lines stay as they are ("runs/RunDriver.h"). What the compiler
# could still find without the roots is the folder of the including file
# itself; each library's files are therefore checked on every build for an
# include that names a file beside or below them other than, by its bare
# name, one of the library's own headers or of a library of the same folder
# that it links ("ui/TrackWindow.h" from src/runs, "../link/X.h" fail).
#
# A library that shares its folder with others (src/widgets, src/shell, sim,
# packaging) is declared PART: it owns the headers of its sources and those
# it names in HEADERS; any other library owns every header of its folder.
#
# Where the file system makes no links, the headers are copied, and an edit
# of one configures the build again so the copy follows.
set(KAVEN_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckOwnIncludes.cmake)

function(kaven_include_root name)
  cmake_parse_arguments(ARG "PART" "" "SOURCES;HEADERS;DEPS" ${ARGN})
  set(folder "")
  set(files "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
               NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(GET path PARENT_PATH dir)
    if(folder STREQUAL "")
      set(folder ${dir})
    elseif(NOT dir STREQUAL folder)
      message(FATAL_ERROR "${name}: every source of a library stands in one folder (${dir}, ${folder})")
    endif()
    list(APPEND files ${path})
  endforeach()

  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${folder} NORMALIZE inside_project)
  set(src_root ${PROJECT_SOURCE_DIR}/src)
  cmake_path(IS_PREFIX src_root ${folder} NORMALIZE inside_src)
  if(inside_src)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${src_root} OUTPUT_VARIABLE prefix)
  elseif(inside_project)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE prefix)
  else()
    message(FATAL_ERROR "${name}: ${folder} is outside the project")
  endif()

  # A folder's headers belong to one library, or each library of the folder
  # says which are its own.
  get_property(owner GLOBAL PROPERTY KAVEN_FOLDER_OWNER_${folder})
  get_property(whole GLOBAL PROPERTY KAVEN_FOLDER_WHOLE_${folder})
  if(owner AND (NOT ARG_PART OR whole))
    message(FATAL_ERROR "${name} shares ${folder} with ${owner}: declare each of them PART")
  endif()
  set_property(GLOBAL PROPERTY KAVEN_FOLDER_OWNER_${folder} ${name})
  if(NOT ARG_PART)
    set_property(GLOBAL PROPERTY KAVEN_FOLDER_WHOLE_${folder} TRUE)
  endif()

  set(headers "")
  if(ARG_PART)
    foreach(path IN LISTS files)
      cmake_path(REPLACE_EXTENSION path LAST_ONLY .h OUTPUT_VARIABLE header)
      if(EXISTS ${header})
        list(APPEND headers ${header})
      endif()
    endforeach()
    foreach(header IN LISTS ARG_HEADERS)
      if(NOT EXISTS ${folder}/${header})
        message(FATAL_ERROR "${name}: no header ${folder}/${header}")
      endif()
      list(APPEND headers ${folder}/${header})
    endforeach()
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  endif()
  list(REMOVE_DUPLICATES headers)

  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(linked ${root}/${prefix})
  file(MAKE_DIRECTORY ${linked})
  # A header that left the library leaves its root too.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  set(wanted "")
  set(names "")
  foreach(header IN LISTS headers)
    cmake_path(GET header FILENAME file_name)
    list(APPEND wanted ${linked}/${file_name})
    list(APPEND names ${file_name})
  endforeach()
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    cmake_path(GET header FILENAME file_name)
    set(link ${linked}/${file_name})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} target)
      if(target STREQUAL header)
        continue()
      endif()
    endif()
    file(REMOVE ${link})
    file(CREATE_LINK ${header} ${link} SYMBOLIC COPY_ON_ERROR)
    if(NOT IS_SYMLINK ${link})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
  set_property(GLOBAL PROPERTY KAVEN_OWN_HEADERS_${name} "${names}")
  set_property(GLOBAL PROPERTY KAVEN_FOLDER_OF_${name} "${folder}")

  # By its bare name a file may include its library's own headers and those
  # of a library of the same folder that it links.
  set(allowed ${names})
  foreach(dep IN LISTS ARG_DEPS)
    get_property(dep_folder GLOBAL PROPERTY KAVEN_FOLDER_OF_${dep})
    if(dep_folder STREQUAL folder)
      get_property(dep_names GLOBAL PROPERTY KAVEN_OWN_HEADERS_${dep})
      list(APPEND allowed ${dep_names})
    endif()
  endforeach()

  # The check of the library's own files, run whenever one of them changes.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_own_includes.cmake)
  set(checked ${files} ${headers})
  file(WRITE ${list_file}
    "set(FOLDER [[${folder}]])\nset(OWN [[${allowed}]])\nset(FILES [[${checked}]])\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_own_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -P ${KAVEN_INCLUDE_CHECK}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${list_file} ${KAVEN_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_own_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_own_includes)
endfunction()
