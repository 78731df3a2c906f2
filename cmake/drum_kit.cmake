# The built-in drum kit: scripts/make-drum-kit synthesises its five WAV
# files into the build folder, and drum_kit.rc embeds them as the WAVE
# resources 113 to 117 of a Windows program.
#   tonavoq_drum_kit(TARGET): the target gets the resources (Windows);
#   TONAVOQ_DRUM_KIT_DIR names the folder of the WAV files.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(TONAVOQ_DRUM_KIT_DIR ${CMAKE_BINARY_DIR}/drum_kit)
set(TONAVOQ_DRUM_KIT_WAVS
  ${TONAVOQ_DRUM_KIT_DIR}/kick.wav ${TONAVOQ_DRUM_KIT_DIR}/snare.wav ${TONAVOQ_DRUM_KIT_DIR}/clap.wav
  ${TONAVOQ_DRUM_KIT_DIR}/hat-closed.wav ${TONAVOQ_DRUM_KIT_DIR}/hat-open.wav)
if(NOT TARGET drum_kit_wavs)
  add_custom_command(OUTPUT ${TONAVOQ_DRUM_KIT_WAVS}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-drum-kit ${TONAVOQ_DRUM_KIT_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-drum-kit
    COMMENT "Synthesising the built-in drum kit")
  add_custom_target(drum_kit_wavs DEPENDS ${TONAVOQ_DRUM_KIT_WAVS})
  if(WIN32)
    configure_file(${PROJECT_SOURCE_DIR}/src/sequencer/model/drum_kit.rc.in ${TONAVOQ_DRUM_KIT_DIR}/drum_kit.rc @ONLY)
  endif()
endif()

function(tonavoq_drum_kit target)
  add_dependencies(${target} drum_kit_wavs)
  if(WIN32)
    target_sources(${target} PRIVATE ${TONAVOQ_DRUM_KIT_DIR}/drum_kit.rc)
    set_source_files_properties(${TONAVOQ_DRUM_KIT_DIR}/drum_kit.rc PROPERTIES
      OBJECT_DEPENDS "${TONAVOQ_DRUM_KIT_WAVS}")
  endif()
endfunction()
