# The tests' labels, each given by a pattern of test names. The configure
# step runs this file for the shell tests, and ctest runs it for the
# GoogleTest tests once it has discovered them, whose names are known only then.
#   root  needs root, for private mount and network namespaces or to run the
#         program as another user (without root these skip themselves). The
#         package build leaves them out (debian/rules): a build must not
#         depend on running as root, even where it does.
#   pwsh  drives PowerShell, which is not in Debian.
#   slow  takes seconds by design: a grace period waited out, the real ELinks
#         in namespaces, shells driven through many completions, compilers
#         run, the GoogleTest programs run again without root (shell.labels).
#         `ctest -LE slow` leaves them out of a quick loop.
#   once  checks what no compiler or sanitizer can change: the source tree,
#         the C++ format, the scripts' and the page's lint, tools/check's installer, the
#         install layout, the labels, the README's error example, both compilers run
#         on a probe of their own. A tools/check run with the package stage
#         runs them there only.
# One test or one suite a rule, so that tests/shell/labels.sh can tell a rule
# that no longer names anything (a renamed test) from one that does.
set(yulegrab_label_rules
  root "^RealElinksTest[.]"
  root "^WriteFailureTest[.]"
  root "^FileSystemFaultTest[.]DiskFullWithoutForceLeavesNoFile$"
  root "^FileSystemFaultTest[.]NoInodeForATemporaryFile$"
  root "^FileSystemFaultTest[.]ReadOnlyMountedYearDirectory$"
  root "^WorkspaceTest[.]RootDirectlyUnderTheFileSystemRootIsFound$"
  root "^WorkspaceTest[.]UnsearchableDirectoryCountsAsFound$"
  root "^WorkspaceTest[.]ParentThatCannotBeEnteredStopsWithTheChdirMessage$"
  pwsh "^shell[.]completion_powershell$"
  pwsh "^shell[.]readme_powershell$"
  slow "^InterruptTest[.]"
  slow "^RealElinksTest[.]"
  slow "^TerminalTest[.]"
  slow "^CaptureOutputTest[.]AChildStillRunningAtTheLimitIsStoppedAndReaped$"
  slow "^CaptureOutputTest[.]TimeSpentStoppedDoesNotCount$"
  slow "^shell[.]completion_bash$"
  slow "^shell[.]completion_powershell$"
  slow "^shell[.]readme_powershell$"
  slow "^shell[.]status_nodiscard$"
  slow "^shell[.]buildflags$"
  slow "^shell[.]labels$"
  once "^shell[.]check_install$"
  once "^shell[.]completion_lint$"
  once "^shell[.]format$"
  once "^shell[.]include_graph$"
  once "^shell[.]install$"
  once "^shell[.]labels$"
  once "^shell[.]manpage$"
  once "^shell[.]readme$"
  once "^shell[.]status_nodiscard$"
  once "^shell[.]unicode_table$")

function(yulegrab_label_tests)
  list(LENGTH yulegrab_label_rules count)
  math(EXPR last "${count} - 1")
  foreach(test IN LISTS ARGN)
    set(labels)
    foreach(i RANGE 0 ${last} 2)
      math(EXPR next "${i} + 1")
      list(GET yulegrab_label_rules ${i} label)
      list(GET yulegrab_label_rules ${next} pattern)
      if(test MATCHES "${pattern}")
        list(APPEND labels ${label})
      endif()
    endforeach()
    if(labels)
      list(REMOVE_DUPLICATES labels)
      set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()

# At configure time, the shell tests; at test time, the discovered lists.
yulegrab_label_tests(${shell_tests} ${cli_tests_TESTS} ${platform_tests_TESTS}
                     ${cmd_tests_TESTS} ${helpers_tests_TESTS} ${e2e_tests_TESTS})
