# Builds the demo game's pack (run with cmake -P): copies the data sources
# into a staging folder without their generator scripts, compiles the dumps
# of the sources present there with the engine's own compilers, and writes
# the staging folder as game.pack (through a temporary file, so a failed run
# never leaves a half-written pack behind).
# Variables: SOURCE, STAGE, PACK and the tool paths TEXTURE_COMPILER,
# ALPHA_COMPILER, CLIP_COMPILER, SOUND_COMPILER, STRING_COMPILER,
# QUEST_COMPILER, PACK_WRITER.

function(run_tool)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "demo pack: '${ARGN}' failed (${result})")
  endif()
endfunction()

file(REMOVE_RECURSE "${STAGE}")
file(COPY "${SOURCE}/" DESTINATION "${STAGE}"
  PATTERN "*.sh" EXCLUDE PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)

if(EXISTS "${STAGE}/properties/resources.xml")
  run_tool("${TEXTURE_COMPILER}" "${STAGE}")
  run_tool("${ALPHA_COMPILER}" "${STAGE}")
endif()
file(GLOB clip_sources "${STAGE}/clips/*.xml")
if(EXISTS "${STAGE}/properties/clips.xml" OR clip_sources)
  run_tool("${CLIP_COMPILER}" "${STAGE}")
endif()
if(EXISTS "${STAGE}/properties/sounds.xml")
  run_tool("${SOUND_COMPILER}" "${STAGE}/properties/sounds.xml" "${STAGE}/properties/sounds.bindump")
endif()
if(EXISTS "${STAGE}/properties/strings.xml")
  run_tool("${STRING_COMPILER}" "${STAGE}/properties/strings.xml" "${STAGE}/properties/strings.bindump")
endif()

if(EXISTS "${STAGE}/properties/quest.xml")
  run_tool("${QUEST_COMPILER}" "${STAGE}")
endif()

run_tool("${PACK_WRITER}" "${STAGE}" "${PACK}.tmp")
file(RENAME "${PACK}.tmp" "${PACK}")
