# Install layout, the completion scripts rendered from their templates, the
# manual page generated from the command records, and the Debian package.
#
#   cmake --install <build> [--prefix P]   the layout for any prefix (upstream paths)
#   cpack -G DEB                            (in a build directory) the Debian package
#
# The Debian package takes its files from the components "runtime" and "debian";
# "debian" is left out of a plain `cmake --install`, and "upstream" out of the
# package, so one build directory serves both layouts.

include(GNUInstallDirs)

set(YULEGRAB_ZSH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/zsh/site-functions" CACHE STRING
    "Where `cmake --install` puts the zsh completion function (relative to the prefix); \
upstream zsh searches share/zsh/site-functions, Debian's zsh share/zsh/vendor-completions")
set(YULEGRAB_DEB_MAINTAINER "The yulegrab developers <yulegrab@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(YULEGRAB_GENERATED "${PROJECT_BINARY_DIR}/share")

# Runs a command with its standard output sent to a file, which appears only
# once the command has succeeded: a failed run must fail the build, not leave
# an empty script behind that the next build takes as up to date.
set(YULEGRAB_RUN_TO_FILE "${PROJECT_BINARY_DIR}/cmake/run_to_file.cmake")
file(WRITE "${YULEGRAB_RUN_TO_FILE}" [=[
set(input_args)
if(DEFINED IN)
  set(input_args INPUT_FILE "${IN}")
endif()
execute_process(COMMAND ${CMD} ${input_args} OUTPUT_FILE "${OUT}.tmp" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "${CMD} failed: ${rc}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
]=])

# The completion scripts, filled in from the same templates as the program's
# `completion` command fills them, with descriptions.
set(YULEGRAB_COMPLETION_FILES)
foreach(shell_file_template "bash;yulegrab;bash.sh" "zsh;_yulegrab;zsh.zsh"
                            "fish;yulegrab.fish;fish.fish")
  list(GET shell_file_template 0 shell)
  list(GET shell_file_template 1 file)
  list(GET shell_file_template 2 template)
  set(template "${PROJECT_SOURCE_DIR}/src/cli/scripts/${template}")
  set(out "${YULEGRAB_GENERATED}/completions/${shell}/${file}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${YULEGRAB_GENERATED}/completions/${shell}"
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=yulegrab "-DIN=${template}" "-DOUT=${out}"
            -P "${PROJECT_SOURCE_DIR}/cmake/render_script.cmake"
    DEPENDS "${template}" "${PROJECT_SOURCE_DIR}/cmake/render_script.cmake"
    COMMENT "Writing the ${shell} completion script"
    VERBATIM)
  list(APPEND YULEGRAB_COMPLETION_FILES "${out}")
  set(YULEGRAB_COMPLETION_${shell} "${out}")
endforeach()
add_custom_target(yulegrab_completions ALL DEPENDS ${YULEGRAB_COMPLETION_FILES})

# The manual page, from the same command records as --help.
add_executable(yulegrab_manpage
  "${PROJECT_SOURCE_DIR}/tools/manpage/description.cpp"
  "${PROJECT_SOURCE_DIR}/tools/manpage/diagnostics.cpp"
  "${PROJECT_SOURCE_DIR}/tools/manpage/main.cpp"
  "${PROJECT_SOURCE_DIR}/tools/manpage/page.cpp"
  "${PROJECT_SOURCE_DIR}/tools/manpage/program_text.cpp"
  "${PROJECT_SOURCE_DIR}/tools/manpage/roff.cpp")
target_include_directories(yulegrab_manpage PRIVATE "${PROJECT_SOURCE_DIR}/tools")
target_link_libraries(yulegrab_manpage PRIVATE yulegrab_lib)

# One date for the page and for the times of the package's files, so that two
# builds of one source give the same bytes: SOURCE_DATE_EPOCH when the caller
# sets it, else the date of the newest changelog entry, else of the last commit.
set(YULEGRAB_DEB_CHANGELOG_SOURCE "${PROJECT_SOURCE_DIR}/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${YULEGRAB_DEB_CHANGELOG_SOURCE}")
set(YULEGRAB_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(YULEGRAB_SOURCE_DATE_EPOCH STREQUAL "")
  # The entry's trailer line: " -- Name <address>  Sun, 20 Dec 2026 00:00:00 +0000".
  file(STRINGS "${YULEGRAB_DEB_CHANGELOG_SOURCE}" trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" trailer_date "${trailer}")
  if(NOT trailer_date STREQUAL "")
    execute_process(COMMAND date -u -d "${trailer_date}" +%s
                    OUTPUT_VARIABLE YULEGRAB_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(NOT YULEGRAB_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE YULEGRAB_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(YULEGRAB_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${YULEGRAB_SOURCE_DATE_EPOCH}")  # what string(TIMESTAMP) reads
  string(TIMESTAMP YULEGRAB_MAN_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  message(WARNING "No date in packaging/changelog and no commit: "
                  "the manual page and the package carry today's date")
  set(YULEGRAB_SOURCE_DATE_EPOCH "")
  string(TIMESTAMP YULEGRAB_MAN_DATE "%Y-%m-%d" UTC)
endif()
set(YULEGRAB_MAN_PAGE "${YULEGRAB_GENERATED}/man/man1/yulegrab.1")
# Make does not rerun a command whose arguments alone changed; this file changes with them.
set(man_stamp "${PROJECT_BINARY_DIR}/cmake/man_page_version_date")
file(CONFIGURE OUTPUT "${man_stamp}" CONTENT "${PROJECT_VERSION} ${YULEGRAB_MAN_DATE}\n")
add_custom_command(
  OUTPUT "${YULEGRAB_MAN_PAGE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${YULEGRAB_GENERATED}/man/man1"
  COMMAND yulegrab_manpage --version "${PROJECT_VERSION}" --date "${YULEGRAB_MAN_DATE}"
          --output "${YULEGRAB_MAN_PAGE}"
  DEPENDS yulegrab_manpage "${man_stamp}"
  COMMENT "Writing the manual page"
  VERBATIM)
add_custom_target(yulegrab_man ALL DEPENDS "${YULEGRAB_MAN_PAGE}")

# Debian wants the page and the changelog compressed, without a time stamp
# in the gzip header (gzip -n) so that rebuilds give the same bytes.
find_program(YULEGRAB_GZIP gzip)
set(YULEGRAB_DEB_FILES)
if(YULEGRAB_GZIP)
  foreach(pair "${YULEGRAB_MAN_PAGE};${YULEGRAB_MAN_PAGE}.gz"
               "${YULEGRAB_DEB_CHANGELOG_SOURCE};${YULEGRAB_GENERATED}/doc/changelog.gz")
    list(GET pair 0 in)
    list(GET pair 1 out)
    get_filename_component(out_dir "${out}" DIRECTORY)
    get_filename_component(out_name "${out}" NAME)
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
      COMMAND ${CMAKE_COMMAND} "-DCMD=${YULEGRAB_GZIP};-9n;-c" "-DIN=${in}" "-DOUT=${out}"
              -P "${YULEGRAB_RUN_TO_FILE}"
      DEPENDS "${in}" "${YULEGRAB_RUN_TO_FILE}"
      COMMENT "Compressing ${out_name}"
      VERBATIM)
    list(APPEND YULEGRAB_DEB_FILES "${out}")
  endforeach()
  add_custom_target(yulegrab_deb_files ALL DEPENDS ${YULEGRAB_DEB_FILES})
else()
  message(STATUS "gzip not found: `cpack -G DEB` will not be able to build the package")
endif()

# Installed by `cmake --install` and by the package alike.
install(TARGETS yulegrab RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
install(FILES "${YULEGRAB_COMPLETION_bash}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" COMPONENT runtime)
install(FILES "${YULEGRAB_COMPLETION_fish}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d" COMPONENT runtime)

# The upstream layout only.
install(FILES "${YULEGRAB_COMPLETION_zsh}"
        DESTINATION "${YULEGRAB_ZSH_COMPLETION_DIR}" COMPONENT upstream)
install(FILES "${YULEGRAB_MAN_PAGE}"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT upstream)

# The Debian layout only: the directory Debian's zsh searches, the compressed
# page and the files that every package carries in /usr/share/doc.
install(FILES "${YULEGRAB_COMPLETION_zsh}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions"
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${YULEGRAB_MAN_PAGE}.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
              "${YULEGRAB_GENERATED}/doc/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/yulegrab" COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package. It is built by upstream from its own source, which makes
# it a native package in Debian's terms: the version has no Debian revision
# and the changelog is changelog.gz (lintian's wrong-name-for-changelog-of-
# native-package otherwise), in Debian's changelog format, newest entry first.
file(STRINGS "${YULEGRAB_DEB_CHANGELOG_SOURCE}" changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^yulegrab \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog does not begin with an entry for "
                  "${PROJECT_VERSION}; add one before building the package")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yulegrab)
set(CPACK_PACKAGE_VENDOR "The yulegrab developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fetch Advent of Code puzzle inputs and texts through ELinks")
set(CPACK_PACKAGE_DESCRIPTION
    "yulegrab saves a day's Advent of Code puzzle input and a plain-text\n"
    "rendering of its puzzle page into a workspace of solutions, prints the\n"
    "day's directory and the session token, and completes its commands in\n"
    "bash, zsh and fish. It does no networking of its own: it runs the ELinks\n"
    "text-mode browser, whose cookie store holds the user's login.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME yulegrab)
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # yulegrab_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YULEGRAB_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# ELinks checks the site's certificate against the system store, which ca-certificates fills.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "elinks, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # adds libc6 (needs dpkg-shlibdeps, from dpkg-dev)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack stamps the archive members with SOURCE_DATE_EPOCH when it is set; give
# it the date chosen above unless the caller of cpack sets one.
if(NOT YULEGRAB_SOURCE_DATE_EPOCH STREQUAL "")
  set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cmake/cpack_date.cmake")
  file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" @ONLY CONTENT [=[
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "@YULEGRAB_SOURCE_DATE_EPOCH@")
endif()
]=])
endif()
include(CPack)
