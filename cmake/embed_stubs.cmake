# Writes the C++ source that carries both stubs' bytes:
#   cmake -DMEROVIN=... -DPORADEX=... -DOUTPUT=... -P embed_stubs.cmake
function(stub_array name file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Lines of 24 bytes keep the generated file readable by editors.
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  set(${out} "const uint8_t k${name}Stub[] = {\n${bytes}\n};\nconst uint32_t k${name}StubBytes = sizeof k${name}Stub;\n" PARENT_SCOPE)
endfunction()

stub_array(Merovin ${MEROVIN} merovin)
stub_array(Poradex ${PORADEX} poradex)
set(text "// Generated from the built stubs by cmake/embed_stubs.cmake.\n#include \"sfx_programs.h\"\n\n${merovin}\n${poradex}")
# Rewritten only when it changes, so that what includes it is not rebuilt.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
