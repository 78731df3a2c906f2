# Per-sample code: the sources whose 32-bit object code scripts/x87-scan
# checks for x87 instructions (scripts/test runs it on the i686 build).
# Paths below src/, one a line; globs are allowed. Add the files of every
# voice, channel, effect or mixer loop that runs once per sample.
set(TONAVOQ_PER_SAMPLE_CODE
  # Engine: effects and their building blocks.
  engine/amp_model.cpp
  engine/bit_crusher.cpp
  engine/chorus.cpp
  engine/comp_detector.cpp
  engine/compressor.cpp
  engine/delay.cpp
  engine/eq_band.cpp
  engine/filter_effect.cpp
  engine/guitar_amp.cpp
  engine/halfband_oversampler.cpp
  engine/phaser.cpp
  engine/reverb.cpp
  engine/reverb_lines.cpp
  # Engine: the block pass, channels, cables, sample reads and conversions.
  engine/audio_file_read.cpp
  engine/audio_sample_codec.cpp
  engine/cable_mix.cpp
  engine/channel_dsp.cpp
  engine/comp_block.cpp
  engine/comp_output_stage.cpp
  engine/engine_callback.cpp
  engine/pcm16_stereo.cpp
  engine/project_block.cpp
  # Instruments: voices, their controls and the synthesizer's block.
  instruments/curve_value.cpp
  instruments/mod_source.cpp
  instruments/sample_sound_render.cpp
  instruments/synth_block.cpp
  instruments/synth_voice_render.cpp
  instruments/voice_control.cpp
  instruments/voice_pool.cpp
  # Processors: the multi effect's chain, the plug-in host's block.
  processors/multieffect/multi_effect_block.cpp
  processors/vst/vst_plugin_block.cpp
  # Setup: the browser's preview mixed into the output.
  setup/preview/preview_player_render.cpp
  # The bridge's sample conversions and buffer switch.
  bridge/sample_conversion.cpp
  bridge/win/asio_buffer_switch.cpp
)

# Where the build compiles the list's files (globs expanded): two lists of
# equal length, each use's target and the file's absolute path. A file no
# target builds is an error when `all_built` is set.
function(tonavoq_per_sample_uses targets_out files_out all_built)
  set(wanted)
  foreach(pattern ${TONAVOQ_PER_SAMPLE_CODE})
    file(GLOB found ${PROJECT_SOURCE_DIR}/src/${pattern})
    if(NOT found)
      message(FATAL_ERROR "cmake/per_sample_code.cmake: '${pattern}' matches no file below src/")
    endif()
    list(APPEND wanted ${found})
  endforeach()
  list(REMOVE_DUPLICATES wanted)

  # Every target of every directory of the build.
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${t})
  endwhile()

  set(use_targets)
  set(use_files)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${target} SOURCES)
    get_target_property(srcdir ${target} SOURCE_DIR)
    foreach(src ${srcs})
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${srcdir})
      if(abs IN_LIST wanted)
        list(APPEND use_targets ${target})
        list(APPEND use_files ${abs})
      endif()
    endforeach()
  endforeach()
  if(all_built)
    foreach(abs ${wanted})
      if(NOT abs IN_LIST use_files)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
        message(FATAL_ERROR "cmake/per_sample_code.cmake: ${rel} is built by no target")
      endif()
    endforeach()
  endif()
  set(${targets_out} ${use_targets} PARENT_SCOPE)
  set(${files_out} ${use_files} PARENT_SCOPE)
endfunction()

# Writes the object files of those sources to `output` at generate time, one
# a line (a target's several objects on one line, separated by ';'). Every
# target of the build that compiles one of them counts; the target
# per_sample_objects builds them all.
function(tonavoq_write_per_sample_objects output)
  tonavoq_per_sample_uses(targets files ON)
  set(lines)
  add_custom_target(per_sample_objects)
  foreach(target abs IN ZIP_LISTS targets files)
    add_dependencies(per_sample_objects ${target})
    # Objects sit in <target>.dir/ under the source's path relative to the
    # target's folder (sources of other folders are not expected).
    get_target_property(srcdir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${srcdir} ${abs})
    string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" rel_re "${rel}")
    list(APPEND lines "$<FILTER:$<TARGET_OBJECTS:${target}>,INCLUDE,\\.dir/(\\./)?${rel_re}\\.o(bj)?$>")
  endforeach()
  string(REPLACE ";" "\n" content "${lines}")
  file(GENERATE OUTPUT ${output} CONTENT "${content}\n")
endfunction()

# The per-sample code is built at -O3 in every optimized build (the program
# ships RelWithDebInfo, -O2): the sample voice runs 6-9 % faster. Set where
# each source's target is made, since a source's options are seen only in
# that folder. Each stays its own object in a unity build too: its options
# are its own, and the x87 scan reads its object.
function(tonavoq_optimize_per_sample_code)
  tonavoq_per_sample_uses(targets files OFF)
  foreach(target abs IN ZIP_LISTS targets files)
    get_target_property(srcdir ${target} SOURCE_DIR)
    set_source_files_properties(${abs} DIRECTORY ${srcdir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
      continue()
    endif()
    set_source_files_properties(${abs} DIRECTORY ${srcdir} PROPERTIES COMPILE_OPTIONS -O3)
  endforeach()
endfunction()
