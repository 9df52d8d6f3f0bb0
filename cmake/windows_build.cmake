# Flags of the Windows build. The stubs are overhead on every archive a user
# ships: small code, no exceptions or RTTI, and (for the stubs alone, see
# programs/) no C runtime. No -fdata-sections: with it, mingw's compiler
# places zero-initialised objects in .data, stored in the file, not in .bss.
enable_language(RC)
add_compile_options(-Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
                    -fno-unwind-tables -fno-stack-protector -ffunction-sections
                    -fno-threadsafe-statics -fno-ident
                    -Wall -Wextra)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
# Nothing beyond what each target names.
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
