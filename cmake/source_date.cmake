# SFX_SOURCE_DATE_EPOCH: the moment every recorded time of a build stands
# for. SOURCE_DATE_EPOCH when the environment sets it; otherwise the time of
# the last commit of SFX_SOURCE_DIR, so that two builds of one commit agree
# without being told; 0 outside a git checkout. Included by CPack at each
# run (CPackSourceDate.cmake), so a tree configured before the last commit
# still takes that commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SFX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_program(SFX_GIT git)
  set(SFX_SOURCE_DATE_EPOCH 0)
  if(SFX_GIT)
    execute_process(COMMAND ${SFX_GIT} -C ${SFX_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE git_failed)
    if(NOT git_failed AND commit_time MATCHES "^[0-9]+$")
      set(SFX_SOURCE_DATE_EPOCH ${commit_time})
    endif()
  endif()
endif()
if(NOT SFX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${SFX_SOURCE_DATE_EPOCH}', not a count of seconds")
endif()
