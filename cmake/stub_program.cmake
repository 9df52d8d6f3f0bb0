# The stub programs. Each is linked twice: once with the shipped stub length
# in its string table, to learn the linked size, and once with the length
# the stub will really have, after which it is padded to exactly that size.
# After each link the PE headers move up over the linker's DOS program
# (pe_headers.py), which saves the stubs a file-alignment step.

find_program(SFX_PYTHON python3 REQUIRED)
find_program(SFX_TRUNCATE truncate REQUIRED)

function(sfx_add_icon)
  set(icon ${CMAKE_BINARY_DIR}/resources/sfx_icon.ico)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${SFX_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_icon.py)
  add_custom_target(sfx_icon DEPENDS ${icon})
endfunction()

# The stubs carry no C runtime: their entry is SfxEntry and they import
# from kernel32 and user32 alone.
# They are optimised as one program at link (-flto), for size (-Os) as
# their objects were. Their sections are laid out by stub_sections.ld.
set(SFX_STUB_SECTIONS ${PROJECT_SOURCE_DIR}/cmake/stub_sections.ld)
set(SFX_STUB_LINK_OPTIONS -nostdlib -nostartfiles -Wl,-e,_SfxEntry -mwindows -s
    -Wl,--gc-sections -static -flto -Os -Wl,-T,${SFX_STUB_SECTIONS})
set(SFX_STUB_LIBRARIES -lkernel32 -luser32 -lgcc)

# The stubs' code pushes the arguments of its calls, as the system's own
# 32-bit code does, where GCC's default for this target stores them into an
# area each prologue reserves: far fewer bytes a call. GCC keeps the stored
# form while it probes large stack frames (a probe must cover the arguments
# too), so the stubs' code does without probes: each of its functions, what
# it pushes included, must use less stack than one page, so that none can
# step over the guard page below the stack into unmapped memory. The
# compiler refuses any function that might use more, or that allocates on
# the stack at run time, when it compiles the objects (which the other
# Windows programs link as they are) and again after inlining across files
# at the stubs' link.
set(SFX_STUB_STACK_LIMIT -Werror=stack-usage=4000)
set(SFX_STUB_CODE_OPTIONS -mno-stack-arg-probe -mno-accumulate-outgoing-args ${SFX_STUB_STACK_LIMIT})
list(APPEND SFX_STUB_LINK_OPTIONS ${SFX_STUB_STACK_LIMIT})

# The stub targets and every library they link, however deep.
function(sfx_stub_code_options)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue target)
    if(TARGET ${target} AND NOT target IN_LIST seen)
      list(APPEND seen ${target})
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SFX_STUB_CODE_OPTIONS}>)
      get_target_property(linked ${target} LINK_LIBRARIES)
      if(linked)
        list(APPEND queue ${linked})
      endif()
    endif()
  endwhile()
endfunction()

# sfx_add_stub(Merovin merovin merovin_hooks 27136)
function(sfx_add_stub name folder hooks shipped_length)
  set(source_dir ${PROJECT_SOURCE_DIR}/programs/${folder})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  set(entry ${source_dir}/${folder}_main.cpp ${PROJECT_SOURCE_DIR}/shell/crt_win32.cpp)
  # The calls of memset and its kind that the compiler makes itself are
  # resolved after link-time optimisation, so their definitions must be
  # plain code already.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/shell/crt_win32.cpp PROPERTIES COMPILE_OPTIONS -fno-lto)
  set(rc_includes ${source_dir} ${PROJECT_SOURCE_DIR}/shell ${CMAKE_BINARY_DIR}/resources)
  set(rc_options --codepage=65001)

  # Pass 1: the shipped length.
  file(MAKE_DIRECTORY ${work}/shipped ${work}/final)
  file(WRITE ${work}/shipped/stub_length.h "#define SFX_STUB_LENGTH_TEXT \"${shipped_length}\"\n")
  file(WRITE ${work}/shipped/stub.rc "#include \"${source_dir}/${folder}.rc\"\n")
  file(WRITE ${work}/final/stub.rc "#include \"${source_dir}/${folder}.rc\"\n")

  add_executable(${name}_unsized WIN32 ${entry} ${work}/shipped/stub.rc)
  target_include_directories(${name}_unsized PRIVATE ${work}/shipped ${rc_includes})
  target_compile_options(${name}_unsized PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_options}>)
  target_link_options(${name}_unsized PRIVATE ${SFX_STUB_LINK_OPTIONS})
  target_link_libraries(${name}_unsized PRIVATE sfx_windows ${hooks} sfx_core ${SFX_STUB_LIBRARIES})
  set_target_properties(${name}_unsized PROPERTIES LINK_DEPENDS "${SFX_STUB_SECTIONS};${PROJECT_SOURCE_DIR}/cmake/pe_headers.py")
  add_dependencies(${name}_unsized sfx_icon)
  add_custom_command(TARGET ${name}_unsized POST_BUILD
    COMMAND ${SFX_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/pe_headers.py $<TARGET_FILE:${name}_unsized>)
  set_source_files_properties(${work}/shipped/stub.rc PROPERTIES
    OBJECT_DEPENDS "${source_dir}/${folder}.rc;${PROJECT_SOURCE_DIR}/shell/sfx_dialogs.rc;${PROJECT_SOURCE_DIR}/shell/control_ids.h;${PROJECT_SOURCE_DIR}/shell/sfx.manifest;${CMAKE_BINARY_DIR}/resources/sfx_icon.ico")

  # The length the stub will have.
  add_custom_command(OUTPUT ${work}/final/stub_length.h
    COMMAND ${CMAKE_COMMAND} -DSTUB=$<TARGET_FILE:${name}_unsized> -DSHIPPED=${shipped_length}
            -DOUTPUT=${work}/final/stub_length.h
            -P ${PROJECT_SOURCE_DIR}/cmake/stub_length.cmake
    DEPENDS ${name}_unsized ${PROJECT_SOURCE_DIR}/cmake/stub_length.cmake)

  # Pass 2: the real length, then the padding.
  add_executable(${name} WIN32 ${entry} ${work}/final/stub.rc)
  target_include_directories(${name} PRIVATE ${work}/final ${rc_includes})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_options}>)
  target_link_options(${name} PRIVATE ${SFX_STUB_LINK_OPTIONS})
  target_link_libraries(${name} PRIVATE sfx_windows ${hooks} sfx_core ${SFX_STUB_LIBRARIES})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS "${SFX_STUB_SECTIONS};${PROJECT_SOURCE_DIR}/cmake/pe_headers.py")
  set_source_files_properties(${work}/final/stub.rc PROPERTIES
    OBJECT_DEPENDS "${work}/final/stub_length.h;${source_dir}/${folder}.rc;${PROJECT_SOURCE_DIR}/shell/sfx_dialogs.rc;${PROJECT_SOURCE_DIR}/shell/control_ids.h;${PROJECT_SOURCE_DIR}/shell/sfx.manifest;${CMAKE_BINARY_DIR}/resources/sfx_icon.ico")
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  sfx_stub_code_options(${name}_unsized ${name})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${SFX_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/pe_headers.py $<TARGET_FILE:${name}>
    COMMAND ${CMAKE_COMMAND} -DSTUB=$<TARGET_FILE:${name}> -DHEADER=${work}/final/stub_length.h
            -DTRUNCATE=${SFX_TRUNCATE} -P ${PROJECT_SOURCE_DIR}/cmake/stub_pad.cmake)
endfunction()
