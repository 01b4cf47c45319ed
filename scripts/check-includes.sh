#!/bin/bash
# Checks that the plugin's includes run one way:
#   plugin/ -> commands/ -> window/ -> storage/ -> host/
# A module is a .cpp with its .h. Prints every include against that order and
# every module caught in an include circle; exits 0 when there is neither.
# Usage: scripts/check-includes.sh [SRC_DIR]   (default: src/ beside scripts/)
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}
cd "$src"

# "module included-module" per line, both without their extension.
edges=$(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' --include='*.cpp' --include='*.h' . |
  sed -E 's#^\./([^:]+)\.(cpp|h):[^"]*"([^"]+)\.[a-z]+".*#\1 \3#' | awk '$1 != $2' | sort -u)

awk '
  BEGIN {
    split("plugin commands window storage host", order, " ")
    for (i in order) rank[order[i]] = i
  }
  {
    from = $1; to = $2
    split(from, a, "/"); split(to, b, "/")
    if ((a[1] in rank) && (b[1] in rank) && rank[b[1]] < rank[a[1]]) {
      print "against the order: " from " -> " to
      problems++
    }
    modules[from] = 1; modules[to] = 1
    out[from] = out[from] " " to
  }
  END {
    # Takes away, again and again, the modules that include nothing left;
    # what remains is in a circle or leads into one.
    do {
      removed = 0
      for (m in modules) {
        n = split(out[m], targets, " ")
        left = 0
        for (i = 1; i <= n; i++) if (targets[i] in modules) left++
        if (left == 0) { delete modules[m]; removed = 1 }
      }
    } while (removed)
    for (m in modules) { print "in or into an include circle: " m; problems++ }
    if (problems) exit 1
    print "includes: one way, no circle"
  }
' <<<"$edges"
