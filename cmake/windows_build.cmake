# Flags of the Windows build. The stubs are overhead on every archive a user
# ships: small code, no exceptions or RTTI, and (for the stubs alone, see
# programs/) no C runtime. No -fdata-sections: with it, mingw's compiler
# places zero-initialised objects in .data, stored in the file, not in .bss.
enable_language(RC)
# What each flag below takes off the stubs as they are now built (code,
# read-only data and relocations, in Poradex / Merovin bytes):
# - The 32-bit Windows ABI keeps the stack 4-byte aligned, and nothing here
#   needs more without the compiler realigning it itself:
#   -mpreferred-stack-boundary=2 drops the padding and realignment that 16
#   bytes would ask of every call (-156 / -108).
# - With -malign-data=abi an array is aligned as its type asks, not to 32
#   bytes, so the messages no longer stand in padding (-96 / -96).
# - This compiler keeps a frame pointer at -Os unless told otherwise; the
#   stubs ship stripped, with nothing that walks their stack (-300 / -260).
# - At -Os GCC still inlines every function that has one caller; across the
#   stubs' files that piles the walk, the dialog and the header readers into
#   a few large functions that spill their registers. Kept as calls, they
#   are smaller (-388 / -44; the decoders' per-symbol steps are small
#   enough to be inlined anyway, except the -lh1- tree update).
# - A switch compiled as a branch chain needs neither a table in read-only
#   data nor a relocation for each of its cases (-fno-jump-tables); merging
#   the tails of blocks (-fno-tree-tail-merge) and hoisting code shared by
#   branches (-fno-code-hoisting) make these stubs' code longer, not
#   shorter, as docs/building.md measures.
add_compile_options(-fno-jump-tables -fno-tree-tail-merge -fno-code-hoisting)
add_compile_options(-Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
                    -fno-unwind-tables -fno-stack-protector -ffunction-sections
                    -fno-threadsafe-statics -fno-ident -mpreferred-stack-boundary=2
                    -malign-data=abi -fomit-frame-pointer -fno-inline-functions-called-once
                    -Wall -Wextra)
# The objects carry the compiler's intermediate form beside their code, so
# that the stubs are optimised across files at link (stub_program.cmake)
# while the other Windows programs link the code as it stands: the test
# programs' --wrap of the heap calls must see every call. The stubs lose
# 1,896 / 1,816 bytes by it (code -1,956 / -1,852, data -20 / -24; the
# inlined calls bring relocations, +80 / +60).
add_compile_options(-flto -ffat-lto-objects)
add_link_options(-fno-lto)
# No link time in the PE header: with it, each link gave another time
# stamp and so another checksum.
add_link_options(-Wl,--no-insert-timestamp)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
# Nothing beyond what each target names.
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
