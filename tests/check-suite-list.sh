#!/bin/sh
# Compares the suites a test program holds (--gtest_list_tests) with the
# suites tests/CMakeLists.txt gives ctest entries to, so that a suite added
# or renamed in a test file cannot go unrun, nor an entry run no test.
# Usage: check-suite-list.sh "SuiteA SuiteB ..." program-and-arguments...
listed=$1
shift
out=$("$@" --gtest_list_tests) || {
  echo "check-suite-list: $* --gtest_list_tests failed" >&2
  exit 1
}
# Suite lines stand at the line start and end in a dot; parameterised suites
# carry their instantiation's name before a slash.
held=$(printf '%s\n' "$out" | tr -d '\r' | sed -n 's/^\([A-Za-z0-9_/]*\)\.$/\1/p' | sed 's,.*/,,' | sort -u)
[ -n "$held" ] || {
  echo "check-suite-list: $* listed no suite" >&2
  exit 1
}
status=0
for suite in $held; do
  case " $listed " in
  *" $suite "*) ;;
  *)
    echo "suite $suite is in the program but not in tests/CMakeLists.txt: add it there" >&2
    status=1
    ;;
  esac
done
for suite in $listed; do
  printf '%s\n' "$held" | grep -qx "$suite" || {
    echo "suite $suite is in tests/CMakeLists.txt but not in the program" >&2
    status=1
  }
done
[ $status -ne 0 ] || echo "check-suite-list: $(printf '%s\n' "$held" | wc -l) suites, all with an entry"
exit $status
