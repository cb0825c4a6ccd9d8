#!/bin/bash
# NEWS as the build reads it (cmake/news.cmake): versions newest first, the
# notes joined over their lines, a version without both notes or a line it
# cannot read stopping the build; and the changelog's dates.
#   bash news_test.sh path/to/kelmoro
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# read NEWS-TEXT: what cmake makes of it, or its error.
read_news() {
  printf '%s' "$1" > "$work/NEWS"
  cat > "$work/read.cmake" << EOF2
include($root/cmake/news.cmake)
kelmoro_read_news($work/NEWS)
foreach(v IN LISTS NEWS_VERSIONS)
  message("\${v} \${NEWS_DATE_\${v}} de=[\${NEWS_DE_\${v}}] en=[\${NEWS_EN_\${v}}]")
endforeach()
EOF2
  cmake -P "$work/read.cmake" 2>&1 | tr -s ' \n' ' '
}

got=$(read_news 'Heading of the file.

1.1.0 (2027-02-03)
  de: Neu: mehr Spaß
      für alle.
  en: New: more fun
      for all.

1.0.0 (2027-01-01)
  de: Die erste.
  en: The first.
')
want='1.1.0 2027-02-03 de=[Neu: mehr Spaß für alle.] en=[New: more fun for all.]
1.0.0 2027-01-01 de=[Die erste.] en=[The first.]'
[ "$got" = "$(tr -s ' \n' ' ' <<< "$want")" ] || fail "two versions read as: $got"

while IFS='|' read -r text error; do
  got=$(read_news "$(printf "$text")")
  grep -qF "$error" <<< "$got" || fail "NEWS '$text' gives no '$error': $got"
done << 'CASES'
1.0.0 (2027-01-01)\n  de: Nur deutsch.\n|version 1.0.0 needs a note in German (de:) and English (en:)
1.0.0 (2027-01-01)\n  en: English only.\n|version 1.0.0 needs a note in German (de:) and English (en:)
1.0.0 (2027-01-01)\n  de: Eins.\n  en: One.\nstray words\n|cannot read the line "stray words"
1.0 (2027-01-01)\n  de: Eins.\n  en: One.\n|cannot read the line "1.0 (2027-01-01)"
Only a heading.\n|no version in it
CASES

# Dates as the Debian changelog writes them, across leap days and centuries.
while read -r date want; do
  printf 'include(%s)\nkelmoro_rfc2822(%s d)\nmessage("${d}")\n' "$root/cmake/news.cmake" \
    "$date" > "$work/date.cmake"
  got=$(cmake -P "$work/date.cmake" 2>&1)
  [ "$got" = "$want" ] || fail "$date: '$got', want '$want'"
done << 'CASES'
2027-01-01 Fri, 01 Jan 2027 12:00:00 +0000
2024-02-29 Thu, 29 Feb 2024 12:00:00 +0000
2000-03-01 Wed, 01 Mar 2000 12:00:00 +0000
2100-12-31 Fri, 31 Dec 2100 12:00:00 +0000
CASES

[ "$failures" = 0 ] && echo "PASS: NEWS read, faults in it named, dates written"
exit "$failures"
