#!/usr/bin/env bash
# listcheck-deep built with list/: every program agrees with the model, the
# same options give the same words, and a wrong command line gives status 2.
#   deep_test.sh LISTCHECK_DEEP
set -uo pipefail
deep=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

out=$("$deep")
status=$?
echo "$out"
[ "$status" = 0 ] || fail "exit status $status, want 0"
[[ $out == *"mind a(z) 20000 véletlen program"*"egyezett a modellel"* ]] ||
  fail "no agreement line"
[ "$("$deep" --seed 9 --programs 50)" = "$("$deep" --seed 9 --programs 50)" ] ||
  fail "two runs with the same seed said different things"
[[ $("$deep" --seed 9 --programs 50) == *"mind a(z) 50 "*"kezdőérték: 9"* ]] ||
  fail "--seed and --programs were not taken"

for wrong in "--seed" "--seed x" "--programs 0" "--programs -1" "--steps 3" \
  "extra" "--seed 1 --programs"; do
  # shellcheck disable=SC2086 # the words of each wrong line are its own
  usage=$("$deep" $wrong 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "'$wrong': exit status $status, want 2"
  [[ $usage == "használat: listcheck-deep"* ]] || fail "'$wrong': no usage line"
done
[ "$failed" = 0 ] && echo "ok (listcheck-deep)"
exit "$failed"
