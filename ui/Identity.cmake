# The program's Windows identity and the manual shipped beside it.

# Icon, manifest and version information. A separate object library, since
# the resource compiler takes none of the C++ compile options.
add_library(QuellspurResources OBJECT Quellspur.rc)
target_include_directories(QuellspurResources PRIVATE ${CMAKE_SOURCE_DIR})
set_property(SOURCE Quellspur.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/Version.h ${CMAKE_CURRENT_SOURCE_DIR}/Quellspur.ico
             ${CMAKE_CURRENT_SOURCE_DIR}/Quellspur.manifest)
target_sources(Quellspur PRIVATE $<TARGET_OBJECTS:QuellspurResources>)

# The manual is written in UTF-8; it ships as Shift-JIS with CR LF, the form
# that Notepad on a Japanese Windows opens. It is made beside the program,
# where the Help menu looks for it.
get_target_property(QS_PROGRAM_DIR Quellspur RUNTIME_OUTPUT_DIRECTORY)
if(NOT QS_PROGRAM_DIR)
  set(QS_PROGRAM_DIR ${CMAKE_BINARY_DIR})
endif()
set(QS_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/Quellspur.utf8.txt)
set(QS_MANUAL ${QS_PROGRAM_DIR}/Quellspur.txt)
add_custom_command(
  OUTPUT ${QS_MANUAL}
  COMMAND sh -c "iconv -f UTF-8 -t CP932 \"$1\" | sed 's/$/\\r/' > \"$2.tmp\" && mv \"$2.tmp\" \"$2\""
          sh ${QS_MANUAL_SOURCE} ${QS_MANUAL}
  DEPENDS ${QS_MANUAL_SOURCE}
  COMMENT "Converting the manual to Shift-JIS with CR LF"
  VERBATIM)
add_custom_target(QuellspurManual DEPENDS ${QS_MANUAL})
add_dependencies(Quellspur QuellspurManual)
