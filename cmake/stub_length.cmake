# Decides the stub length recorded in the string table: the shipped value
# when the linked stub fits it, else the linked size rounded up to 512.
# Today's stubs are longer than the shipped lengths; that is no fault of a
# build, so it is not warned of. The Wine resource check compares the
# recorded length with each stub's size.
file(SIZE ${STUB} linked)
if(linked LESS_EQUAL SHIPPED)
  set(length ${SHIPPED})
else()
  math(EXPR length "(${linked} + 511) / 512 * 512")
endif()
set(text "#define SFX_STUB_LENGTH_TEXT \"${length}\"\n")
# Rewritten only when it changes, so that what includes it is not rebuilt.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
