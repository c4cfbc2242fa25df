#!/usr/bin/env bash
# Times a real fetch: yulegrab getinput -f and getproblem -f through the real
# ELinks, interleaved with ELinks alone given the same arguments (`> F && sync F`),
# against the test suite's HTTPS stand-in of the site under its real host name.
# The rounds go on until both rows' intervals are narrower than 0.01×, or CAP seconds
# a row (bench/until.py): with a target of 1.02×, an interval as wide as the other rows'
# 0.02× would straddle it around any median above 1.01×.
#
#   unshare --mount --net bench/fetch.sh BIN WORK CAP
#
# Must run as root in private mount and network namespaces: it binds a trust
# store with a throw-away CA over /etc/ssl/certs and its own /etc/hosts, and
# the stand-in listens on port 443 of the namespace's loopback. Writes
# WORK/fetch.tsv (bench/spawn) and WORK/fetch.facts.
set -euo pipefail
bin=$1 work=$2 cap=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
site=$work/site
mkdir -p "$site" "$site/home/.config/elinks" "$site/ws"

ip link set lo up
"$root/tests/fixtures/make_certs.sh" "$site"
mount --bind "$site/certs" /etc/ssl/certs
printf '127.0.0.1 localhost\n127.0.0.1 adventofcode.com\n' >"$site/hosts"
mount --bind "$site/hosts" /etc/hosts

# An input of the usual size, and a page of the usual shape.
token=53616c7465645f5f$(printf '%0112x' 0 | tr 0 5)
python3 -c 'import random, sys
random.seed(5)
sys.stdout.write("".join(" ".join(str(random.randrange(10**6)) for _ in range(4)) + "\n" for _ in range(1000)))' >"$site/input"
{
  echo '<!DOCTYPE html><html><head><title>Day 5 - Advent of Code 2024</title></head><body><main>'
  echo '<article class="day-desc"><h2>--- Day 5: Print Queue ---</h2>'
  for i in $(seq 40); do
    echo "<p>Paragraph $i of the puzzle, with <code>code</code>, <em>emphasis</em> and a <a href=\"/2024/day/5/input\">link</a>.</p>"
  done
  echo '<pre><code>47|53
97|13
97|61</code></pre></article></main></body></html>'
} >"$site/page.html"

python3 "$root/tests/fixtures/aoc_https_server.py" --cert "$site/good.pem" --key "$site/good.key" \
  --year 2024 --unlocked 5 --session "$token" --input "$site/input" --page "$site/page.html" \
  --log "$site/server.log" --ready "$site/ready" >"$site/server.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 250); do
  [[ -e $site/ready ]] && break
  kill -0 "$server" 2>/dev/null || { cat "$site/server.out" >&2; exit 1; }
  sleep 0.02
done
[[ -e $site/ready ]] || { echo "bench/fetch.sh: the stand-in did not start" >&2; exit 1; }

# ELinks sends the session cookie from its cookies file, as for a user who logged in.
printf 'session\t%s\tadventofcode.com\t/\tadventofcode.com\t%s\t0\t0\n' \
  "$token" "$(date -d '+30 days' +%s)" >"$site/home/.config/elinks/cookies"
touch "$site/ws/go.mod"
env=(env -i PATH=/usr/bin:/bin HOME="$site/home" ELINKS_CONFDIR="$site/home/.config/elinks" LC_ALL=C
  XDG_CONFIG_HOME="$site/home/.config"
  XDG_CONFIG_DIRS="$site/none")
day=$site/ws/2024/day05
url=https://adventofcode.com/2024/day/5
# What yulegrab gives ELinks (src/cmd/fetch.cpp): certificate checks on, then the option and address.
eval_arg="set connection.ssl.cert_verify = 1"
elinks="elinks -eval '$eval_arg'"

cd "$site/ws"
"${env[@]}" "$bin" getinput -f -y 2024 -d 5
"${env[@]}" "$bin" getproblem -f -y 2024 -d 5
cmp -s "$site/input" "$day/input" || { echo "bench/fetch.sh: getinput did not store the input" >&2; exit 1; }
grep -q 'Print Queue' "$day/problem" || { echo "bench/fetch.sh: getproblem stored no page" >&2; exit 1; }
"${env[@]}" sh -c "$elinks -source $url/input" | cmp -s - "$site/input" ||
  { echo "bench/fetch.sh: elinks -source did not fetch the input" >&2; exit 1; }
"${env[@]}" sh -c "$elinks -dump $url" | cmp -s - "$day/problem" ||
  { echo "bench/fetch.sh: elinks -dump differs from what getproblem stored" >&2; exit 1; }

# One command a line for bench/spawn, its fields separated by tabs.
fetches=$work/fetch.list
list() { (IFS=$'\t' && printf '%s\n' "$*") >>"$fetches"; }
list fetch-input "$bin" getinput -f -y 2024 -d 5
list fetch-input-floor elinks -eval "$eval_arg" -source "$url/input" ">" "$day/elinks.input" "&&" sync "$day/elinks.input"
list fetch-problem "$bin" getproblem -f -y 2024 -d 5
list fetch-problem-floor elinks -eval "$eval_arg" -dump "$url" ">" "$day/elinks.problem" "&&" sync "$day/elinks.problem"
rounds=$("${env[@]}" python3 "$here/until.py" "$work/spawn" "$fetches" "$work/fetch.tsv" "$cap" 30 10 \
  fetch-input=fetch-input/fetch-input-floor:ratio:0.01 fetch-problem=fetch-problem/fetch-problem-floor:ratio:0.01)
printf 'fetch_rounds=%s\nfetch_input_bytes=%s\nfetch_problem_bytes=%s\nfetch_elinks=%s\n' "$rounds" "$(stat -c %s "$day/input")" \
  "$(stat -c %s "$day/problem")" "$(dpkg-query -W -f '${Version}' elinks 2>/dev/null || echo '?')" \
  >"$work/fetch.facts"
