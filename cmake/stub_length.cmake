# Decides the stub length recorded in the string table: the shipped value
# when the linked stub fits it, else the linked size rounded up to 512.
file(SIZE ${STUB} linked)
if(linked LESS_EQUAL SHIPPED)
  set(length ${SHIPPED})
else()
  math(EXPR length "(${linked} + 511) / 512 * 512")
  message(WARNING "${NAME}: the linked stub has ${linked} bytes, more than the shipped length "
                  "${SHIPPED}; recording ${length} instead")
endif()
set(text "#define SFX_STUB_LENGTH_TEXT \"${length}\"\n")
# Rewritten only when it changes, so that what includes it is not rebuilt.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
