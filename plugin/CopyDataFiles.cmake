# Copies the measurement data files (psy*.bin) from SOURCE_DIR into TARGET_DIR; missing files
# are left out, so a build without generated data still yields a plug-in (that passes audio
# through).
file(GLOB data_files "${SOURCE_DIR}/psy*.bin")
file(MAKE_DIRECTORY "${TARGET_DIR}")
foreach(f ${data_files})
    get_filename_component(name "${f}" NAME)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${f}" "${TARGET_DIR}/${name}")
endforeach()
