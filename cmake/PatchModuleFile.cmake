# Compiles one file of an installed JUCE module with a patch, and the rest of the module
# from where it is installed.
#
# quelmont_patch_module_file (
#     MODULE          <the installed module's folder>
#     FILE            <the file to patch, relative to MODULE>
#     SHA256          <SHA-256 of the FILE the patch was made for>
#     PATCH           <the patch, with paths from MODULE's parent and one leading folder (-p1)>
#     CHECK           <what to check before the patch is renewed for another FILE>
#     SOURCES         <the module sources a target compiles>
#     DESTINATION     <build folder that holds the patched copies>
#     OUTPUT_VARIABLE <variable set to SOURCES, each source that includes FILE replaced by a copy>)
#
# Only FILE and the sources that include it are copied, into DESTINATION/<module name>/. In
# the copies, each quoted include that the compiler finds next to the installed file is
# written as that file's full path (for FILE, the patched copy's), so the copies compile
# as the installed sources would and no other file of the module is copied: an update of
# the module reaches the build as it does for JUCE's own sources. The configure depends
# on the patch and on every file it reads, and stops when FILE is not the one the patch
# was made for. A copy is written only when its text changed, so configuring again
# rebuilds nothing.
function (quelmont_patch_module_file)
    cmake_parse_arguments (PARSE_ARGV 0 arg "" "MODULE;FILE;SHA256;PATCH;CHECK;DESTINATION;OUTPUT_VARIABLE" "SOURCES")

    cmake_path (SET module NORMALIZE "${arg_MODULE}")
    cmake_path (GET module FILENAME module_name)
    set (installed_file "${module}/${arg_FILE}")
    set (copy_folder "${arg_DESTINATION}/${module_name}")
    set (patched_file "${copy_folder}/${arg_FILE}")

    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_PATCH}" "${installed_file}" ${arg_SOURCES})

    file (SHA256 "${installed_file}" sha256)

    if (NOT sha256 STREQUAL arg_SHA256)
        message (FATAL_ERROR
            "${installed_file} is not the source that ${arg_PATCH} was made for (SHA-256 ${sha256}, "
            "expected ${arg_SHA256}). Check whether ${arg_CHECK}, then renew the patch and its SHA-256, "
            "or drop both.")
    endif()

    find_program (QUELMONT_PATCH_PROGRAM patch)

    if (NOT QUELMONT_PATCH_PROGRAM)
        message (FATAL_ERROR "The program 'patch' is needed to build ${installed_file} (Debian package 'patch').")
    endif()

    # The patch is applied to a scratch copy of the one file.
    set (scratch "${arg_DESTINATION}.scratch")
    file (REMOVE_RECURSE "${scratch}")
    cmake_path (GET arg_FILE PARENT_PATH file_folder)
    file (COPY "${installed_file}" DESTINATION "${scratch}/${module_name}/${file_folder}")

    execute_process (
        COMMAND "${QUELMONT_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${arg_PATCH}"
        WORKING_DIRECTORY "${scratch}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)

    if (NOT patch_result EQUAL 0)
        message (FATAL_ERROR "${arg_PATCH} does not apply to ${installed_file}:\n${patch_output}")
    endif()

    set (copies "${patched_file}")
    _quelmont_copy_with_installed_includes ("${scratch}/${module_name}/${arg_FILE}" "${installed_file}"
                                            "${installed_file}" "${patched_file}" "${patched_file}")
    file (REMOVE_RECURSE "${scratch}")

    # The sources that include FILE are compiled from copies that include the patched one.
    set (sources)
    set (includers_found FALSE)

    foreach (source IN LISTS arg_SOURCES)
        _quelmont_includes_file ("${source}" "${installed_file}" includes)

        if (NOT includes)
            list (APPEND sources "${source}")
            continue()
        endif()

        cmake_path (IS_PREFIX module "${source}" NORMALIZE inside_module)

        if (NOT inside_module)
            message (FATAL_ERROR "${source} includes ${installed_file} but lies outside ${module}.")
        endif()

        file (RELATIVE_PATH relative_source "${module}" "${source}")
        set (copy "${copy_folder}/${relative_source}")
        _quelmont_copy_with_installed_includes ("${source}" "${source}" "${installed_file}" "${patched_file}" "${copy}")
        list (APPEND copies "${copy}")
        list (APPEND sources "${copy}")
        set (includers_found TRUE)
    endforeach()

    if (NOT includers_found)
        message (FATAL_ERROR "None of the sources of ${module} includes ${arg_FILE}, so the patch "
                             "${arg_PATCH} would not be built: ${arg_SOURCES}")
    endif()

    _quelmont_remove_all_but ("${arg_DESTINATION}" "${copies}")
    set (${arg_OUTPUT_VARIABLE} "${sources}" PARENT_SCOPE)
endfunction()

# The quoted includes in `text`, each with the file it names in `folder` (where the
# compiler looks first), or "-" where no such file exists.
function (_quelmont_quoted_includes text folder out_directives out_files)
    string (REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" directives "${text}")
    list (REMOVE_DUPLICATES directives)
    set (files)

    foreach (directive IN LISTS directives)
        string (REGEX REPLACE ".*\"([^\"]+)\"" "\\1" included "${directive}")
        cmake_path (ABSOLUTE_PATH included BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE resolved)

        if (NOT EXISTS "${resolved}" OR IS_DIRECTORY "${resolved}")
            set (resolved "-")
        endif()

        list (APPEND files "${resolved}")
    endforeach()

    set (${out_directives} "${directives}" PARENT_SCOPE)
    set (${out_files} "${files}" PARENT_SCOPE)
endfunction()

function (_quelmont_includes_file source file out_var)
    file (READ "${source}" text)
    cmake_path (GET source PARENT_PATH folder)
    _quelmont_quoted_includes ("${text}" "${folder}" directives files)

    if (file IN_LIST files)
        set (${out_var} TRUE PARENT_SCOPE)
    else()
        set (${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Writes the text of `text_source` to `copy`, its includes resolved as they are from
# `installed_source`, with `installed_file` replaced by `patched_file`.
function (_quelmont_copy_with_installed_includes text_source installed_source installed_file patched_file copy)
    file (READ "${text_source}" text)
    cmake_path (GET installed_source PARENT_PATH folder)
    _quelmont_quoted_includes ("${text}" "${folder}" directives files)

    foreach (directive resolved IN ZIP_LISTS directives files)
        if (resolved STREQUAL "-")
            continue()
        endif()

        if (resolved STREQUAL installed_file)
            set (resolved "${patched_file}")
        endif()

        string (REPLACE "${directive}" "#include \"${resolved}\"" text "${text}")
    endforeach()

    if (EXISTS "${copy}")
        file (READ "${copy}" previous_text)

        if (previous_text STREQUAL text)
            return()
        endif()
    endif()

    file (WRITE "${copy}" "${text}")
endfunction()

# Leaves in `folder` only `files` and the folders holding them.
function (_quelmont_remove_all_but folder files)
    file (GLOB_RECURSE present LIST_DIRECTORIES TRUE "${folder}/*")

    foreach (path IN LISTS present)
        set (holds_a_file FALSE)

        foreach (file IN LISTS files)
            cmake_path (IS_PREFIX path "${file}" NORMALIZE holds_a_file)

            if (holds_a_file)
                break()
            endif()
        endforeach()

        if (NOT holds_a_file)
            file (REMOVE_RECURSE "${path}")
        endif()
    endforeach()
endfunction()
