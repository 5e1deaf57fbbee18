# The Phosphor icon font (regular weight, MIT) comes from its npm package and is embedded in the
# program. Fetched once into the build tree; LYRABOX_PHOSPHOR_TTF may point at a local copy instead.
set(LYRABOX_PHOSPHOR_VERSION 2.1.2)
set(LYRABOX_PHOSPHOR_TTF "" CACHE FILEPATH "Path to Phosphor.ttf (regular); fetched from npm when empty")
set(_ph_dir ${CMAKE_BINARY_DIR}/_deps/phosphor)
if(NOT LYRABOX_PHOSPHOR_TTF)
  set(_ph_ttf ${_ph_dir}/package/src/regular/Phosphor.ttf)
  if(NOT EXISTS ${_ph_ttf})
    file(MAKE_DIRECTORY ${_ph_dir})
    find_program(NPM npm REQUIRED)
    execute_process(COMMAND ${NPM} pack @phosphor-icons/web@${LYRABOX_PHOSPHOR_VERSION} --silent
                    WORKING_DIRECTORY ${_ph_dir} RESULT_VARIABLE _ph_rc OUTPUT_VARIABLE _ph_tgz
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _ph_rc EQUAL 0)
      message(FATAL_ERROR "npm pack @phosphor-icons/web failed (${_ph_rc}); set LYRABOX_PHOSPHOR_TTF")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${_ph_dir}/${_ph_tgz} DESTINATION ${_ph_dir}
         PATTERNS package/src/regular/Phosphor.ttf package/LICENSE)
  endif()
  set(LYRABOX_PHOSPHOR_TTF ${_ph_ttf} CACHE FILEPATH "" FORCE)
endif()
file(SIZE ${LYRABOX_PHOSPHOR_TTF} LYRABOX_PHOSPHOR_SIZE)
