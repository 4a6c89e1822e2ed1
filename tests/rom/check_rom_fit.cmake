# Closes images of chosen sizes with the open ROM's padding: code that fills the 16 KB exactly
# must give a 16384-byte image, one byte more must stop the assembly, and the embedding tool
# must refuse an image of the wrong size.
#   cmake -DPASMO=... -DEMBED=... -DROM_DIR=... -DWORK_DIR=... -P check_rom_fit.cmake
file(MAKE_DIRECTORY ${WORK_DIR})

function(assemble name body result output)
  file(WRITE ${WORK_DIR}/${name}.asm "        org 0\n${body}")
  file(REMOVE ${WORK_DIR}/${name}.bin)
  execute_process(COMMAND ${PASMO} -I ${ROM_DIR} ${name}.asm ${name}.bin
                  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

assemble(fits "        ds 4000h, 0C9h\n        include image_end.asm\n" rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "16384 bytes of code did not assemble: ${out}")
endif()
file(SIZE ${WORK_DIR}/fits.bin size)
if(NOT size EQUAL 16384)
  message(FATAL_ERROR "16384 bytes of code gave an image of ${size} bytes, wanted 16384")
endif()

assemble(short "        ds 100, 0C9h\n        include image_end.asm\n" rc out)
file(SIZE ${WORK_DIR}/short.bin size)
if(NOT rc EQUAL 0 OR NOT size EQUAL 16384)
  message(FATAL_ERROR "100 bytes of code gave ${size} bytes (pasmo said ${rc}: ${out}), wanted 16384")
endif()

assemble(overflow "        ds 4001h, 0C9h\n        include image_end.asm\n" rc out)
if(rc EQUAL 0)
  message(FATAL_ERROR "16385 bytes of code assembled; the build must fail")
endif()
if(NOT out MATCHES "larger than 16384 bytes")
  message(FATAL_ERROR "the overflow failed without naming the size: ${out}")
endif()

assemble(unpadded "        ds 4001h, 0C9h\n" rc out)
execute_process(COMMAND ${EMBED} ${WORK_DIR}/unpadded.bin ${ROM_DIR}/open_font.txt ${WORK_DIR}/out.cpp
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "16385 bytes, not 16384")
  message(FATAL_ERROR "pelmo_rom_embed took a 16385-byte image (exit ${rc}: ${err})")
endif()
