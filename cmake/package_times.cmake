# Run by CPack once a package's files are staged, before they are archived:
# gives each file and folder the source date (SOURCE_DATE_EPOCH, which
# CPackSourceDate.cmake set) as its time, so that the archive holds no time
# of the build.
find_program(SFX_TOUCH touch REQUIRED)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "package_times.cmake: no SOURCE_DATE_EPOCH")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(APPEND staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(COMMAND ${SFX_TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "package_times.cmake: could not set the times of the staged files")
endif()
