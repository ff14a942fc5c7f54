# Observes the demo station instantly with the simulator and checks that it
# was checked, saved and backed up. EMULATOR runs a cross-built QZVC, and
# DRIVE prefixes the paths it is given (Wine's Z: for the build machine's /).
file(REMOVE_RECURSE ${PROJECT_DIR})
file(MAKE_DIRECTORY ${PROJECT_DIR})
execute_process(
  COMMAND ${EMULATOR} ${QZVC} observe --project ${DRIVE}${PROJECT_DIR} --task ${DRIVE}${TASK} --sim demo
          --learn-from-scene --grade 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qzvc observe exited ${rc}\n${out}\n${err}")
endif()
foreach(expected "station DEMO: 4 set(s) observed" "check: passed" "@DEMO")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing '${expected}' in the output:\n${out}")
  endif()
endforeach()
file(GLOB pieces ${PROJECT_DIR}/SVYBAK/*/1_DEMO/DEMO.B*)
list(LENGTH pieces count)
if(NOT EXISTS ${PROJECT_DIR}/SURVEY/DEMO OR NOT EXISTS ${PROJECT_DIR}/COORDLIB.TXT OR count LESS 4)
  message(FATAL_ERROR "station file, coordinate library or backup pieces missing (pieces: ${pieces})")
endif()
