# Install layout, the completion scripts rendered from their templates and the
# manual page generated from the command records:
#
#   cmake --install <build> [--prefix P]
#
# The Debian package (debian/) installs the same files with dh_auto_install,
# with the zsh function in Debian's directory; debhelper compresses the page
# and adds the copyright and changelog from debian/.

include(GNUInstallDirs)

set(YULEGRAB_ZSH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/zsh/site-functions" CACHE STRING
    "Where `cmake --install` puts the zsh completion function (relative to the prefix); \
upstream zsh searches share/zsh/site-functions, Debian's zsh share/zsh/vendor-completions")

set(YULEGRAB_GENERATED "${PROJECT_BINARY_DIR}/share")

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

# The page's date, the same in two builds of one source: SOURCE_DATE_EPOCH when
# the caller sets it (dpkg-buildpackage does, from debian/changelog), else the
# date of the newest changelog entry, else of the last commit.
set(YULEGRAB_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(YULEGRAB_SOURCE_DATE_EPOCH STREQUAL "")
  # The entry's trailer line: " -- Name <address>  Sun, 20 Dec 2026 00:00:00 +0000".
  file(STRINGS "${PROJECT_SOURCE_DIR}/debian/changelog" trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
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
  message(WARNING "No date in debian/changelog and no commit: "
                  "the manual page carries today's date")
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

install(TARGETS yulegrab RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${YULEGRAB_COMPLETION_bash}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES "${YULEGRAB_COMPLETION_zsh}" DESTINATION "${YULEGRAB_ZSH_COMPLETION_DIR}")
install(FILES "${YULEGRAB_COMPLETION_fish}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")
install(FILES "${YULEGRAB_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
